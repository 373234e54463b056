// Test support for the emulator's own tests: a link client that speaks frames of
// link protocol v3 to the emulator over a real loopback socket or pseudo-terminal, small byte
// builders, and a fixture with a running emulator and a connected client.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "link/frame_codec.h"
#include "platform/tcp_socket.h"
#include "test_clock.h"

namespace emulator_test {

using emulator::Bytes;

Bytes B(std::initializer_list<int> bytes);
// Text in the registrar's printing character set.
Bytes Printing(const std::string &utf8);
Bytes Bcd(std::uint64_t v, std::size_t width);
std::string Hex(const Bytes &b);

struct Frame {
    std::uint8_t id = 0;
    Bytes body;
};

// The host side of the link.
class LinkClient {
public:
    static std::unique_ptr<LinkClient> Tcp(std::uint16_t port);
    static std::unique_ptr<LinkClient> Pty(const std::string &path);
    ~LinkClient();

    bool SendBody(const Bytes &body, std::uint8_t id = linkv3::kHostId);
    bool SendRaw(const Bytes &wire);
    // The next frame, or nothing after timeoutMs (or when the link is gone). A damaged frame is
    // returned with decodeError set.
    std::optional<Frame> ReadFrame(int timeoutMs = 3000);
    linkv3::DecodeError lastError = linkv3::DecodeError::None;
    Bytes received;  // every byte read off the link, as it came
    bool closed = false;

    // The whole exchange of one command: clear buffer, add task with the password, first reply,
    // then the answer frame. answer is the payload after A6 TId; empty when anything failed.
    struct Exchange {
        Frame clearReply, firstReply, answerFrame;
        Bytes answer;
        bool complete = false;
    };
    Exchange Run(const Bytes &command, const Bytes &password = B({0x00, 0x00}));

private:
    long Read(void *buf, std::size_t n, int timeoutMs);
    bool Write(const Bytes &b);
    platform::TcpSocket tcp_;
    int fd_ = -1;
    linkv3::Decoder decoder_;
    Bytes pending_;
};

// A running emulator on an ephemeral port with a fake clock (1 May 2024, 12:00:00) and a client.
class EmulatorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts (or restarts) the emulator with these options, fixed up to port 0 and the fake clock.
    void Start(emulator::EmulatorOptions options);
    void Reconnect();

    // The answer payload of a command (fails the test when the exchange does not complete).
    Bytes Run(const Bytes &command);
    // Asserts the answer 55 00 ... and returns it.
    Bytes Ok(const Bytes &command);
    // The error byte of a standard answer (0 on success).
    int Error(const Bytes &command);
    void EnterMode(int mode, int operatorNumber = 30);
    void ExitMode();
    // A sale of one item at price x quantity paid in cash, in mode 1; returns the close's error.
    int Sale(const std::string &name, std::uint64_t priceKopecks, std::uint64_t quantityMilli, std::uint64_t cashKopecks);
    // Waits (at most 5 s, returning as soon as it is there) for a log line containing text.
    bool WaitForLog(const std::string &text);
    bool TapeHas(const std::string &text) const;

    test_support::TestClock clock;
    std::unique_ptr<emulator::Emulator> emu;
    std::unique_ptr<LinkClient> client;
};

// Command builders written for the tests, from the command layouts.
Bytes EnterModeCmd(int mode, std::uint64_t password);
Bytes CompleteItemCmd(std::uint64_t price, std::uint64_t quantity, std::uint64_t sum, int tax, const std::string &name,
                      int sign = 0, std::uint64_t discount = 0);
Bytes RegisterItemCmd(const std::string &name, std::uint64_t price, std::uint64_t quantity, int tax, int department,
                      int sign = 0, std::uint64_t discount = 0, int kind = 2);
Bytes PayCmd(int type, std::uint64_t sum);
Bytes CloseCmd(int type, std::uint64_t sum);
Bytes ReadFieldCmd(int table, int row, int field);
Bytes WriteFieldCmd(int table, int row, int field, const Bytes &value);
Bytes RegisterCmd(int reg, int par1, int par2);
Bytes RequisiteCmd(int print, int tag, const Bytes &value);

}  // namespace emulator_test
