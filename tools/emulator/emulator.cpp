// The emulator's server thread: a loopback TCP listener serving one connection after another, or
// a pseudo-terminal, each through a LinkSession in front of the one register.
#include "emulator/emulator.h"

#include <chrono>

#include "emulator/link_session.h"
#include "platform/pty.h"
#include "platform/tcp_socket.h"

namespace emulator {

// Each call is forwarded to platform::DefaultClock() at the moment it is made. The emulator uses
// this clock when the options supply none.
class Emulator::FollowDefaultClock final : public platform::Clock {
public:
    platform::LocalTime Now() override { return platform::DefaultClock().Now(); }
    std::uint64_t TickMs() override { return platform::DefaultClock().TickMs(); }
    void SleepMs(std::uint32_t ms) override { platform::DefaultClock().SleepMs(ms); }
};

// socketsStarted records a successful SocketLibraryStart, so Stop makes exactly one matching
// SocketLibraryStop.
struct Emulator::Link {
    platform::LoopbackListener listener;
    platform::PseudoTerminal pty;
    bool socketsStarted = false;
};

namespace {

// This adapts a connected socket to ByteStream. A negative timeout is passed on as 0.
class TcpStream final : public ByteStream {
public:
    explicit TcpStream(platform::TcpSocket &s) : s_(s) {}
    long Read(void *buf, std::size_t n, int timeoutMs) override {
        return s_.ReceiveWithin(buf, n, static_cast<std::uint32_t>(timeoutMs < 0 ? 0 : timeoutMs));
    }
    bool Write(const void *buf, std::size_t n) override { return s_.SendAll(buf, n); }
    bool InputPending() override { return s_.Readable() > 0; }

private:
    platform::TcpSocket &s_;
};

// This adapts the pseudo-terminal to ByteStream, passing timeouts on unchanged.
class PtyStream final : public ByteStream {
public:
    explicit PtyStream(platform::PseudoTerminal &p) : p_(p) {}
    long Read(void *buf, std::size_t n, int timeoutMs) override { return p_.Read(buf, n, timeoutMs); }
    bool Write(const void *buf, std::size_t n) override { return p_.Write(buf, n); }
    bool InputPending() override { return p_.InputPending(); }

private:
    platform::PseudoTerminal &p_;
};

}  // namespace

// clock_ uses options_.clock when one is given and otherwise the forwarding clock owned by
// followClock_. The registrar is handed the clock, tape, journal and log, so those members must
// outlive it.
Emulator::Emulator(EmulatorOptions options)
    : options_(std::move(options)), followClock_(std::make_unique<FollowDefaultClock>()),
      clock_(options_.clock ? options_.clock : followClock_.get()), link_(std::make_unique<Link>()) {
    registrar_ = std::make_unique<VirtualRegistrar>(options_.registrar, *clock_, tape_, journal_, log_);
    registrar_->Printer() = options_.printer;
    for (const Fault &f : options_.faults) faults_.Add(f);
}

Emulator::~Emulator() { Stop(); }

// Calling Start while already running returns true and changes nothing. The steps run in a fixed
// order: model check, output files, the registrar's restore (under lock_), then the transport
// (under streamLock_). Any failure returns false before the server thread exists, with the reason
// in *error when error is not null.
bool Emulator::Start(std::string *error) {
    if (running_) return true;
    if (!FindModel(options_.registrar.model)) {
        if (error) *error = "unknown model " + std::to_string(options_.registrar.model) + " (known: " + ModelCodes() + ")";
        return false;
    }
    if (!OpenOutputs(error)) return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!registrar_->Restore(error)) return false;
    }
    const bool tcp = options_.transport == EmulatorOptions::Transport::Tcp;
    {
        std::lock_guard<std::mutex> guard(streamLock_);
        if (!(tcp ? OpenListener(error) : OpenPty(error))) return false;
    }
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, tcp] {
        if (tcp) ServeTcp();
        else ServePty();
    });
    return true;
}

// A log path of "-" opens no file and writes the log to standard error instead.
bool Emulator::OpenOutputs(std::string *error) {
    if (!tape_.Open(options_.tapePath, true, error) || !journal_.Open(options_.journalPath, true, error) ||
        !log_.Open(options_.logPath == "-" ? std::string() : options_.logPath, true, error))
        return false;
    if (options_.logPath == "-") log_.UseStream(stderr);
    return true;
}

// A failed Listen stops the socket library again at once, so each start is balanced. The listen
// backlog is 8. port_ takes the port the listener reports rather than the one requested.
bool Emulator::OpenListener(std::string *error) {
    if (!platform::SocketLibraryStart()) {
        if (error) *error = "cannot start the socket library";
        return false;
    }
    std::string why;
    if (!link_->listener.Listen(options_.port, 8, &why)) {
        platform::SocketLibraryStop();
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " + why;
        return false;
    }
    link_->socketsStarted = true;
    port_ = link_->listener.Port();
    log_.Add("listening on 127.0.0.1:" + std::to_string(port_));
    return true;
}

// The error message tells apart a system without pseudo-terminals from a failed open. ptyPath_
// keeps the slave path that clients are to open.
bool Emulator::OpenPty(std::string *error) {
    if (!link_->pty.Open()) {
        if (error) *error = platform::PseudoTerminalsAvailable() ? "cannot open a pseudo-terminal"
                                                                  : "this system has no pseudo-terminals";
        return false;
    }
    ptyPath_ = link_->pty.SlavePath();
    log_.Add("serving the pseudo-terminal " + ptyPath_);
    return true;
}

// stop_ is set first and the thread is joined before the listener and pty are closed, so the
// serving thread never uses a closed transport. The accept loop wakes every 20 ms to see stop_.
void Emulator::Stop() {
    if (!running_) return;
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard<std::mutex> guard(streamLock_);
        link_->listener.Close();
        link_->pty.Close();
    }
    if (link_->socketsStarted) platform::SocketLibraryStop();
    link_->socketsStarted = false;
    running_ = false;
    log_.Add("stopped");
}

// Connections are served one at a time: the next Accept happens only after Serve returns. The
// counter numbers each connection in the log.
void Emulator::ServeTcp() {
    while (!stop_) {
        platform::TcpSocket c;
        if (!link_->listener.Accept(c, 20)) continue;
        working_ = true;  // until the session's first read: the connection's bytes are on their way to it
        const int n = ++connections_;
        log_.Add("connection " + std::to_string(n) + " accepted");
        TcpStream stream(c);
        Serve(stream);
        c.Shutdown();
        c.Close();
        log_.Add("connection " + std::to_string(n) + " closed");
    }
}

// The same stream is reused by every session, because the pty outlives any one client.
void Emulator::ServePty() {
    PtyStream stream(link_->pty);
    // The pty never ends by itself: a serial driver opens and closes the slave as it likes.
    while (!stop_) {
        Serve(stream);
        if (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // pty error: pace retries
    }
}

// stream_ is published under streamLock_ so that RequestInHand can poll it from another thread. It
// is cleared after the session, together with working_.
void Emulator::Serve(ByteStream &stream) {
    {
        std::lock_guard<std::mutex> guard(streamLock_);
        stream_ = &stream;
    }
    LinkSession(stream, *registrar_, lock_, faults_, log_, *clock_, options_.verbose, working_).Run(stop_);
    working_ = false;
    std::lock_guard<std::mutex> guard(streamLock_);
    stream_ = nullptr;
}

// This reports work in hand or waiting: working_ is set, the current stream has unread bytes, or
// the listener has a connection not yet accepted.
bool Emulator::RequestInHand() const {
    if (working_) return true;
    std::lock_guard<std::mutex> guard(streamLock_);
    if (stream_ && stream_->InputPending()) return true;
    return link_->listener.ConnectionPending();
}

// A fault can be armed while the emulator is running, and each one armed this way is written to
// the log.
void Emulator::AddFault(const Fault &f) {
    faults_.Add(f);
    log_.Add("fault armed: " + DescribeFault(f));
}

void Emulator::ClearFaults() { faults_.Clear(); }
std::vector<Fault> Emulator::PendingFaults() const { return faults_.Pending(); }

// These setters take lock_, the mutex passed to each LinkSession, so a change never lands in the
// middle of a command being handled.
void Emulator::SetPaperOut(bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->Printer().paperOut = on;
}

void Emulator::SetPrinterLinkLost(bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->Printer().noLink = on;
}

void Emulator::SetMechanicalFault(bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->Printer().mechanical = on;
}

void Emulator::SetCoverOpen(bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->Printer().coverOpen = on;
}

void Emulator::SetDrawerOpen(bool open) {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->SetDrawerOpen(open);
}

void Emulator::SetFnStatus(int phase, int flags) {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->SetFnStatus(phase, flags);
}

void Emulator::MarkDocumentsSent() {
    std::lock_guard<std::mutex> guard(lock_);
    registrar_->MarkAllSent();
}

// These read the tape, journal and log without taking lock_.
std::vector<std::string> Emulator::Tape() const { return tape_.Lines(); }
std::vector<std::string> Emulator::Journal() const { return journal_.Lines(); }
std::vector<std::string> Emulator::Log() const { return log_.Lines(); }
void Emulator::ClearTape() { tape_.Clear(); }

// Reads of the register take lock_, so they see the state between commands.
RegisterState Emulator::State() const {
    std::lock_guard<std::mutex> guard(lock_);
    return registrar_->State();
}

int Emulator::Mode() const {
    std::lock_guard<std::mutex> guard(lock_);
    return registrar_->Mode();
}

bool Emulator::ReceiptOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return registrar_->ReceiptOpen();
}

DateTime Emulator::RegisterTime() const {
    std::lock_guard<std::mutex> guard(lock_);
    return registrar_->Now();
}

// f runs with lock_ held, so it must not call Emulator methods that take lock_ again: std::mutex
// is not recursive.
void Emulator::WithRegistrar(const std::function<void(VirtualRegistrar &)> &f) {
    std::lock_guard<std::mutex> guard(lock_);
    f(*registrar_);
}

}  // namespace emulator
