// The emulator tests' clock, link client, byte builders and fixture.
// POSIX only, like the emulator: the test client opens the pseudo-terminal itself.
#include "emulator_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "emulator/charset.h"
#include "emulator/datetime.h"

namespace emulator_test {

using emulator::C8;
using emulator::U8;

Bytes B(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(C8(b));
    return out;
}

Bytes Printing(const std::string &utf8) { return emulator::Utf8ToPrinting(utf8); }
Bytes Bcd(std::uint64_t v, std::size_t width) { return emulator::IntToBcd(v, width); }
std::string Hex(const Bytes &b) { return emulator::HexDump(b); }

std::unique_ptr<LinkClient> LinkClient::Tcp(std::uint16_t port) {
    auto c = std::unique_ptr<LinkClient>(new LinkClient());
    return platform::ConnectLoopback(c->tcp_, port, 3000) ? std::move(c) : nullptr;
}

std::unique_ptr<LinkClient> LinkClient::Pty(const std::string &path) {
    auto c = std::unique_ptr<LinkClient>(new LinkClient());
    c->fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (c->fd_ < 0) return nullptr;
    termios t{};
    tcgetattr(c->fd_, &t);
    cfmakeraw(&t);
    tcsetattr(c->fd_, TCSANOW, &t);
    return c;
}

LinkClient::~LinkClient() {
    if (fd_ >= 0) ::close(fd_);
}

// Read reports three outcomes: bytes read, 0 when nothing came before the timeout, and -1 on a
// read error. ReadFrame treats -1 as a closed link. With no pseudo-terminal open, the TCP socket
// does the read.
long LinkClient::Read(void *buf, std::size_t n, int timeoutMs) {
    if (fd_ < 0) return tcp_.ReceiveWithin(buf, n, static_cast<std::uint32_t>(timeoutMs));
    // A poll that times out or fails counts as no data (0), not as an error. This keeps a slow
    // peer apart from a broken one.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return 0;
    const ssize_t got = ::read(fd_, buf, n);
    return got < 0 ? -1 : static_cast<long>(got);
}

// On the pseudo-terminal a write counts as sent only when one write call takes the whole buffer. A
// partial write returns false.
bool LinkClient::Write(const Bytes &b) {
    if (fd_ < 0) return tcp_.SendAll(b.data(), b.size());
    return ::write(fd_, b.data(), b.size()) == static_cast<ssize_t>(b.size());
}

// SendBody wraps the body in a frame with the given id. SendRaw puts the bytes on the wire
// unchanged, so tests can send frames the encoder would never build.
bool LinkClient::SendBody(const Bytes &body, std::uint8_t id) { return Write(linkv3::Build(body, id)); }
bool LinkClient::SendRaw(const Bytes &wire) { return Write(wire); }

// The deadline is fixed once, so however many reads it takes, one call waits about timeoutMs at
// most. lastError is reset on every call, so it only describes this call.
std::optional<Frame> LinkClient::ReadFrame(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    lastError = linkv3::DecodeError::None;
    for (;;) {
        // Bytes left over after a decoded frame stay in pending_ for the next call. Two frames
        // that arrive in one read therefore come back one per call, in order.
        while (!pending_.empty()) {
            const std::uint8_t b = U8(pending_[0]);
            pending_.erase(0, 1);
            const linkv3::Decoder::Status s = decoder_.Feed(b);
            if (s == linkv3::Decoder::Status::Frame) return Frame{decoder_.Id(), decoder_.Body()};
            // A decode error returns nothing and leaves the reason in lastError.
            if (s == linkv3::Decoder::Status::Error) {
                lastError = decoder_.LastError();
                return std::nullopt;
            }
        }
        // Once the deadline has passed, left is clamped to 0 so Read only checks for data that is
        // already there. This is how ReadFrame(0) asks "did anything more arrive?" without
        // waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char buf[512];
        const long got = Read(buf, sizeof buf, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (got < 0) {
            closed = true;
            return std::nullopt;
        }
        // An empty read with time still left loops again; only an empty read after the deadline
        // gives up.
        if (got == 0 && left.count() <= 0) return std::nullopt;
        // pending_ holds only bytes not yet decoded, while received keeps the full wire history
        // for the test to inspect.
        pending_.append(buf, static_cast<std::size_t>(got));
        received.append(buf, static_cast<std::size_t>(got));
    }
}

// Every failed step returns at once with complete false. The replies read so far stay in x, so a
// test can see how far the exchange got.
LinkClient::Exchange LinkClient::Run(const Bytes &command, const Bytes &password) {
    Exchange x;
    if (!SendBody(B({0xC4}))) return x;
    std::optional<Frame> f = ReadFrame();
    if (!f) return x;
    x.clearReply = *f;
    if (!SendBody(B({0xC1, 0x01, 0x01}) + password + command)) return x;
    if (!(f = ReadFrame())) return x;
    x.firstReply = *f;
    if (!(f = ReadFrame())) return x;
    x.answerFrame = *f;
    // The answer is kept only from an async-id frame of at least 2 bytes that starts with 0xA6;
    // the first two bytes are dropped. For example a body A6 01 55 00 gives the answer 55 00.
    if (f->id == linkv3::kAsyncId && f->body.size() >= 2 && U8(f->body[0]) == 0xA6) {
        x.answer = f->body.substr(2);
        x.complete = true;
    }
    return x;
}

void EmulatorFixture::SetUp() {
    // The clock is set before Start, so the emulator reads the fixed time from its very first
    // command.
    clock.SetNow(platform::LocalTime{2024, 5, 1, 12, 0, 0, 0});
    Start(emulator::EmulatorOptions{});
}

void EmulatorFixture::TearDown() {
    // The client goes first, so the connection is closed before the emulator stops.
    client.reset();
    if (emu) emu->Stop();
}

void EmulatorFixture::Start(emulator::EmulatorOptions options) {
    // The old client and emulator are destroyed before the new one starts. For TCP the port is
    // forced to 0 so each start gets a free port. clock is declared before emu, so the emulator is
    // destroyed before the clock it points to.
    client.reset();
    emu.reset();
    if (options.transport == emulator::EmulatorOptions::Transport::Tcp) options.port = 0;
    options.clock = &clock;
    emu = std::make_unique<emulator::Emulator>(options);
    std::string error;
    // ASSERT_TRUE returns from Start when the emulator fails to start, so Reconnect is skipped.
    // With the pty transport no client is connected here at all.
    ASSERT_TRUE(emu->Start(&error)) << error;
    if (options.transport == emulator::EmulatorOptions::Transport::Tcp) Reconnect();
}

void EmulatorFixture::Reconnect() {
    client.reset();
    // emu->Port() gives the port actually bound, since the emulator was started on port 0.
    client = LinkClient::Tcp(emu->Port());
    ASSERT_TRUE(client) << "no connection to the emulator";
}

Bytes EmulatorFixture::Run(const Bytes &command) {
    LinkClient::Exchange x = client->Run(command);
    // EXPECT, not ASSERT: the test goes on with an empty answer. The message names the command by
    // its first byte.
    EXPECT_TRUE(x.complete) << "command " << Hex(command.substr(0, 1)) << " got no answer";
    return x.answer;
}

Bytes EmulatorFixture::Ok(const Bytes &command) {
    Bytes a = Run(command);
    // With an answer shorter than 2 bytes, substr(0, 2) just returns fewer bytes, so the
    // comparison below fails without throwing.
    EXPECT_GE(a.size(), 2u);
    EXPECT_EQ(Hex(a.substr(0, 2)), "55 00") << "command " << Hex(command.substr(0, 1));
    return a;
}

int EmulatorFixture::Error(const Bytes &command) {
    Bytes a = Run(command);
    // -1 stands for "no usable standard answer": no exchange, fewer than 2 bytes, or a first byte
    // other than 0x55.
    if (a.size() < 2 || U8(a[0]) != 0x55) return -1;
    return U8(a[1]);
}

void EmulatorFixture::EnterMode(int mode, int operatorNumber) {
    // Sends the same 0x48 that ExitMode sends before entering the mode. The operator number is
    // passed to EnterModeCmd as its password.
    Ok(B({0x48}));
    Ok(EnterModeCmd(mode, static_cast<std::uint64_t>(operatorNumber)));
}

void EmulatorFixture::ExitMode() { Ok(B({0x48})); }

int EmulatorFixture::Sale(const std::string &name, std::uint64_t price, std::uint64_t quantity, std::uint64_t cash) {
    EnterMode(1);
    Ok(B({0x92, 0x00, 0x01}));
    // The line sum comes from emulator::LineAmount, so it matches price times quantity as the
    // emulator computes it.
    Ok(CompleteItemCmd(price, quantity, emulator::LineAmount(static_cast<std::int64_t>(price), static_cast<std::int64_t>(quantity)), 1, name));
    if (cash) Ok(PayCmd(1, cash));
    // The close uses sum 0 and depends on the payment already made. ExitMode runs even when the
    // close fails, and its Ok may then add a second failure.
    const int e = Error(CloseCmd(1, 0));
    ExitMode();
    return e;
}

bool EmulatorFixture::WaitForLog(const std::string &text) {
    // 500 rounds of 10 ms give the 5 s limit. Each round rescans the whole log.
    for (int i = 0; i < 500; ++i) {
        for (const std::string &l : emu->Log())
            if (l.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool EmulatorFixture::TapeHas(const std::string &text) const {
    for (const std::string &l : emu->Tape())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Layout: 0x56, the mode byte, then the password as 4 BCD bytes.
Bytes EnterModeCmd(int mode, std::uint64_t password) { return B({0x56, mode}) + Bcd(password, 4); }

Bytes CompleteItemCmd(std::uint64_t price, std::uint64_t quantity, std::uint64_t sum, int tax, const std::string &name,
                      int sign, std::uint64_t discount) {
    // The BCD widths are price 7, quantity 5, sum 7 and tax 1. After these come a zeroed 7-byte
    // field, the fixed one-byte fields 1, 1 and 4, the sign, a 7-byte discount and two zero bytes.
    // The name takes the rest of the frame.
    return B({0xEB, 0x02}) + Bcd(price, 7) + Bcd(quantity, 5) + Bcd(sum, 7) + Bcd(static_cast<std::uint64_t>(tax), 1) +
           Bcd(0, 7) + Bcd(1, 1) + Bcd(1, 1) + Bcd(4, 1) + Bcd(static_cast<std::uint64_t>(sign), 1) + Bcd(discount, 7) +
           B({0x00, 0x00}) + Printing(name);
}

Bytes RegisterItemCmd(const std::string &name, std::uint64_t price, std::uint64_t quantity, int tax, int department,
                      int sign, std::uint64_t discount, int kind) {
    Bytes n = Printing(name);
    // resize pads the name to exactly 64 bytes and also cuts longer names down to 64.
    n.resize(64, '\0');
    // The byte after the quantity is 1 only for kind 2. The frame ends with 16 zero bytes and one
    // more zero.
    return B({0xE6, kind}) + n + Bcd(price, 6) + Bcd(quantity, 5) + B({kind == 2 ? 0x01 : 0x00, sign}) + Bcd(discount, 6) +
           B({tax, department}) + Bytes(16, '\0') + B({0x00});
}

// Pay and close share one layout: command, 0x00, type as 1 BCD byte, sum as 5 BCD bytes.
Bytes PayCmd(int type, std::uint64_t sum) { return B({0x99, 0x00}) + Bcd(static_cast<std::uint64_t>(type), 1) + Bcd(sum, 5); }
Bytes CloseCmd(int type, std::uint64_t sum) { return B({0x4A, 0x00}) + Bcd(static_cast<std::uint64_t>(type), 1) + Bcd(sum, 5); }
// A zero byte sits between the table and the row in both field commands.
Bytes ReadFieldCmd(int table, int row, int field) { return B({0x46, table, 0x00, row, field}); }
Bytes WriteFieldCmd(int table, int row, int field, const Bytes &value) { return B({0x50, table, 0x00, row, field}) + value; }
Bytes RegisterCmd(int reg, int par1, int par2) { return B({0x91, reg, par1, par2}); }

Bytes RequisiteCmd(int print, int tag, const Bytes &value) {
    const int len = static_cast<int>(value.size());
    // Tag and length are each written low byte first. For example tag 1021 (0x03FD) becomes FD 03,
    // and a 6-byte value gives length 06 00.
    return B({0xE8, print, 0x01, 0x00, tag & 0xFF, tag >> 8, len & 0xFF, len >> 8}) + value;
}

}  // namespace emulator_test
