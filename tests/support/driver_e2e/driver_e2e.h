// The end-to-end fixture every driver test uses: a driver object created as the host creates it
// (CreateDriverObject) and called only through IDispatch::Invoke (host_call), the emulator started
// in-process on an ephemeral loopback TCP port or on a pseudo-terminal, a test host around the
// driver (equipment manager, a temporary devices folder), and a test clock installed as the
// default clock, so the link's 5 s and 15 s answer time-outs and the driver's pauses pass in a
// fraction of a second while the emulator still gets real time to answer.
//
//   driver_e2e::TDriverSession s(driver_e2e::TLink::Tcp);
//   ASSERT_TRUE(s.Start()) << s.Error();        // emulator up, Init, Open, SetSettings, Enable
//   PublicCall pc = s.Call(OLESTR("PrintReceipt"), ReceiptInData(...));
//   s.Emu().Journal(); s.Emu().Tape();          // what the registrar did
//
// Not a GoogleTest fixture, so benchmarks use it too.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/uDriver.h"
#include "emulator/emulator.h"
#include "emulator/json.h"
#include "eqmanager/eq_manager.h"
#include "eqmanager/test_host.h"
#include "host_call/host_call.h"
#include "platform/clock.h"

namespace driver_e2e {

enum class TLink { Tcp, Pty };

// The default clock of an end-to-end test. The wall clock is fixed (2026.12.13 10:30:00, so log
// files have known names). The tick moves only in SleepMs, by exactly what was asked, and a sleep
// of ms really sleeps ms / kSpeedUp: the link's 5 s and 15 s waits for an answer that never comes
// take some 100 and 300 real milliseconds. While the emulator has a request in hand (the busy
// probe says so) a sleep lasts up to its full real length, so the tick never runs ahead of real
// time while the emulator works: however loaded the machine, the driver gives up on an answer
// only when the emulator did not send it (a fault) or really took the whole wait. Thread-safe:
// the emulator reads it too.
class TE2EClock : public platform::Clock {
public:
    platform::LocalTime Now() override { return platform::LocalTime{2026, 12, 13, 10, 30, 0, 0}; }
    std::uint64_t TickMs() override { return tick_; }
    void SleepMs(std::uint32_t ms) override;
    // Milliseconds slept on this clock since it was made.
    std::uint64_t SleptMs() const { return slept_; }
    // Set before any thread sleeps on the clock; asked from every thread that sleeps.
    void SetBusyProbe(std::function<bool()> probe) { busy_ = std::move(probe); }

private:
    static constexpr std::uint64_t kSpeedUp = 50;
    std::atomic<std::uint64_t> tick_{1000000};
    std::atomic<std::uint64_t> slept_{0};
    std::function<bool()> busy_;
};

class TDriverSession {
public:
    explicit TDriverSession(TLink link, emulator::EmulatorOptions options = {});
    ~TDriverSession();
    TDriverSession(const TDriverSession &) = delete;
    TDriverSession &operator=(const TDriverSession &) = delete;

    // The emulator up, then Init, Open, SetSettings (the link's settings, then extra) and Enable.
    // False with Error() when a step fails.
    bool Start(const TSettingPairs &extra = {});
    const std::string &Error() const { return error_; }
    // Only the emulator up (and, on a pseudo-terminal, the serial port pointed at it).
    bool StartEmulator();

    // The host's calls, by name through Invoke.
    bool Init();
    bool Open();
    bool Close();
    PublicCall SetSettings(const TSettingPairs &pairs);
    PublicCall Enable() { return Call(OLESTR("Enable")); }
    PublicCall Disable() { return Call(OLESTR("Disable")); }
    PublicCall Call(WideStringView name, const Variant &inData = Variant());
    // The settings that point the driver at the emulator over this session's link.
    TSettingPairs LinkSettings() const;

    TDriver *Driver() const { return driver_; }
    emulator::Emulator &Emu() { return *emu_; }
    TLink Link() const { return link_; }
    TE2EClock &Clock() { return clock_; }
    std::filesystem::path DeviceDir() const { return devices_.Path() / "dev1"; }
    // Every log file the driver wrote under the devices folder, read and joined.
    std::string AllLogs() const { return test_host::ReadAllFiles(devices_.Path()); }

    // The system clock for every wait from now on (benchmarks): the link waits by its event wait.
    void UseSystemClock();

    // Releases the driver as the host does (the last release disables it).
    void ReleaseDriver();

private:
    TLink link_;
    TE2EClock clock_;
    test_host::TTempFolder devices_{"e2e"};
    std::unique_ptr<emulator::Emulator> emu_;
    TTestEqManager *eqm_ = nullptr;
    TDriver *driver_ = nullptr;
    std::string error_;
    std::int32_t portNumber_ = 0;
};

// A successful public call: S_OK and True.
bool Succeeded(const PublicCall &pc);
// The result code of a failed public call ([code, text] in OutData), 0 for a success.
std::int32_t ResultCode(const PublicCall &pc);
WideString ResultText(const PublicCall &pc);

// The journal's documents as JSON, and those of one type ("receipt", "correction", ...).
std::vector<emulator::Json> JournalDocuments(emulator::Emulator &emu, const std::string &type = "");

// The commands of every task the emulator received, in order, as hex text from the command code on
// ("56 04 ** ** ** **"; password bytes masked). Needs the emulator's verbose log.
std::vector<std::string> TaskCommands(emulator::Emulator &emu);

// Emulator options for tests: the verbose log on, so TaskCommands sees every task.
emulator::EmulatorOptions TestOptions();

// Host text from UTF-8.
WideString W(const char *utf8);

}  // namespace driver_e2e
