// The virtual registrar as tests and tools start it: a register (VirtualRegistrar) behind a link
// server on its own thread, either a TCP server on 127.0.0.1 that accepts one connection after
// another and keeps the register's state across them, or a pseudo-terminal whose slave side a
// serial driver opens.
//
//   emulator::EmulatorOptions o;
//   o.port = 0;                                // an ephemeral port
//   emulator::Emulator emu(o);
//   std::string error;
//   if (!emu.Start(&error)) ...;
//   ... point the driver at 127.0.0.1:emu.Port() (or emu.PtyPath()) ...
//   emu.AddFault(...); emu.SetPaperOut(true);  // faults on demand
//   emu.Tape(); emu.Journal(); emu.State();    // what happened
//   emu.Stop();                                // also done by the destructor
//
// Every method may be called from any thread while the server runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulator/faults.h"
#include "emulator/outputs.h"
#include "emulator/registrar.h"
#include "platform/clock.h"

namespace emulator {

class ByteStream;

struct EmulatorOptions {
    enum class Transport { Tcp, Pty };
    Transport transport = Transport::Tcp;
    std::uint16_t port = 7778;  // TCP port on 127.0.0.1; 0 picks an ephemeral one
    RegistrarConfig registrar;
    std::string tapePath;     // the paper tape: "" in memory only, "-" stdout, else a file (appended)
    std::string journalPath;  // the fiscal journal (JSON lines): "" in memory only, else a file (appended)
    std::string logPath;      // the emulator's log: "" in memory only, "-" stderr, else a file (appended)
    bool verbose = false;     // log every frame (passwords masked)
    std::vector<Fault> faults;
    PrinterCondition printer;
    // The clock of the register and of delays; nullptr follows platform::DefaultClock() as it is
    // at each call. It is called from the emulator's thread.
    platform::Clock *clock = nullptr;
};

class Emulator {
public:
    explicit Emulator(EmulatorOptions options = {});
    ~Emulator();
    Emulator(const Emulator &) = delete;
    Emulator &operator=(const Emulator &) = delete;

    // Opens the outputs, restores the state file, opens the listener or the pseudo-terminal and
    // starts serving. False with *error when any of that fails.
    bool Start(std::string *error = nullptr);
    // Stops serving and closes the link (within a few tens of milliseconds); the outputs stay
    // readable.
    void Stop();
    bool Running() const { return running_; }

    std::uint16_t Port() const { return port_; }       // the TCP port actually listened on
    std::string PtyPath() const { return ptyPath_; }   // the slave device of the pty mode
    int Connections() const { return connections_; }   // TCP connections accepted so far
    // True while the link holds a request the register has not finished with: bytes or a
    // connection not yet taken off the link, or a request being decoded, executed or answered.
    // False while a delay fault holds an answer back and while the link is idle. For test clocks
    // that must not let a host's wait run out while the emulator is still at work.
    bool RequestInHand() const;

    // Faults on demand.
    void AddFault(const Fault &f);
    void ClearFaults();
    std::vector<Fault> PendingFaults() const;
    void SetPaperOut(bool on);
    void SetPrinterLinkLost(bool on);
    void SetMechanicalFault(bool on);
    void SetCoverOpen(bool on);
    void SetDrawerOpen(bool open);
    // The fiscal storage's phase (BCD byte 1 of 0xA4 0x30) and warning flags (byte 5).
    void SetFnStatus(int phase, int flags);
    // The data operator has received every document.
    void MarkDocumentsSent();

    // What happened.
    std::vector<std::string> Tape() const;
    std::vector<std::string> Journal() const;
    std::vector<std::string> Log() const;
    void ClearTape();
    RegisterState State() const;  // a copy
    int Mode() const;
    bool ReceiptOpen() const;
    DateTime RegisterTime() const;

    // Runs f on the register under its lock, for tests that need more than the above.
    void WithRegistrar(const std::function<void(VirtualRegistrar &)> &f);

private:
    class FollowDefaultClock;
    bool OpenOutputs(std::string *error);
    bool OpenListener(std::string *error);
    bool OpenPty(std::string *error);
    void ServeTcp();
    void ServePty();

    EmulatorOptions options_;
    std::unique_ptr<platform::Clock> followClock_;
    platform::Clock *clock_;
    PaperTape tape_;
    FiscalJournal journal_;
    EventLog log_;
    FaultPlan faults_;
    mutable std::mutex lock_;  // guards registrar_
    std::unique_ptr<VirtualRegistrar> registrar_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> working_{false};
    mutable std::mutex streamLock_;  // guards stream_ against RequestInHand
    ByteStream *stream_ = nullptr;  // the link being served, if any
    void Serve(ByteStream &stream);
    std::uint16_t port_ = 0;
    std::string ptyPath_;
    struct Link;
    std::unique_ptr<Link> link_;
};

}  // namespace emulator
