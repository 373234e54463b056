// TPortComboBox, the port selection box of the settings page, without its window: the entries
// (one per serial port of the computer, each with a state the probe found), the selection by COM
// number, and TOpenPortThread, the background thread that tries to open every listed port and
// marks it free or busy. The Win32 view (ui/win32) draws the entries and forwards the thread's
// notifications to its window; the command-line tools print them.
//
// Locking: the entries, their refill generation and the selection live behind one lock that the
// UI thread and every probe take. A probe copies the port numbers and the generation when it
// starts, opens each port outside the lock (an open can take seconds, the window must not wait
// for it), and writes a state only while the generation is still the one it copied: after a
// refill it stops without touching the new entries. Appending an entry keeps the generation, so a
// running probe goes on with the entries it copied, which stay where they were.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/port_list.h"
#include "platform/wide_string.h"

enum TPortState { psUnknown, psFree, psBusy };
enum TPortType { ptCOM };

// One entry of the box. PortNum holds every number the box accepts, 256 included.
struct TPortProp {
    std::uint16_t PortNum = 0;
    WideString PortName;
    TPortState PortState = psUnknown;
    WideString PortInterface;  // empty for COM ports
    std::string PortDevice;    // POSIX: the device path the probe opens; Windows: empty
};

// Where the entries come from and how a port is tried; tests give their own.
struct TPortSource {
    std::function<std::vector<platform::SerialPortEntry>()> List = platform::ListSerialPorts;
    std::function<bool(const platform::SerialPortEntry &)> Probe = platform::ProbeSerialPort;
};

// The circle drawn before an entry: fill and outline as 0x00BBGGRR colours.
struct TPortStateColours {
    std::uint32_t Fill;
    std::uint32_t Outline;
};
TPortStateColours PortStateColours(TPortState state);

constexpr std::int32_t kLowestPortNumber = 1;
constexpr std::int32_t kHighestPortNumber = 256;

// What the box and its probes share.
struct TPortEntries {
    mutable std::mutex Lock;
    std::vector<TPortProp> Items;
    std::uint64_t Generation = 0;  // changes on every refill
    int ItemIndex = -1;
};

class TOpenPortThread {
public:
    // Starts probing at once; Changed runs on the probe thread after each state it writes.
    TOpenPortThread(TPortEntries &entries, const TPortSource &source, std::function<void()> changed);
    // Sets the stop request and waits for the thread.
    ~TOpenPortThread();
    TOpenPortThread(const TOpenPortThread &) = delete;
    TOpenPortThread &operator=(const TOpenPortThread &) = delete;

    // True once every copied port is probed, or the probe gave up.
    bool Finished() const { return finished_; }
    // Waits for the thread without asking it to stop.
    void Wait();

private:
    void Execute();

    TPortEntries &entries_;
    TPortSource source_;
    std::function<void()> changed_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

class TPortComboBox {
public:
    // Fills the list. StatesChanged runs on the probe thread (the view posts itself a message).
    explicit TPortComboBox(TPortSource source = {}, std::function<void()> StatesChanged = {});
    ~TPortComboBox();
    TPortComboBox(const TPortComboBox &) = delete;
    TPortComboBox &operator=(const TPortComboBox &) = delete;

    // Stops a running probe and starts a new one.
    void CheckPorts();
    void StopProbe();
    // The box became visible: probes anew when CheckPortsOnCreate is set.
    void Shown();
    // Clears the entries and builds the list again (all psUnknown, nothing selected).
    void Fill();

    // The selected entry's number, or -1 when nothing is selected.
    std::int32_t PortNumber() const;
    // 1-256 only: selects the first entry with that number, appending "COM<n>" when none has it.
    void SetPortNumber(std::int32_t Value);
    WideString PortInterface() const;

    TPortType PortType() const { return FPortType; }
    void SetPortType(TPortType Value);
    bool CheckPortsOnCreate = true;

    int ItemIndex() const;
    void SetItemIndex(int Index);
    std::size_t Count() const;
    // A copy of the entries as they are now (the probe may change states afterwards).
    std::vector<TPortProp> Entries() const;
    // Waits until the running probe, if any, is done (tools and tests).
    void WaitProbe();
    bool Probing() const { return FThrOpenPort != nullptr && !FThrOpenPort->Finished(); }

private:
    TPortSource FSource;
    std::function<void()> FStatesChanged;
    TPortEntries FPortArray;
    TPortType FPortType = ptCOM;
    std::unique_ptr<TOpenPortThread> FThrOpenPort;
};
