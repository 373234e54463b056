// Link protocol v3 end to end: TCOMProtocol3 over a real pseudo-terminal and TSocketProtocol3
// over a real loopback connection, each against the scripted registrar in a thread of its own.
// Only what needs the real lines is here (the bytes on the wire, each class's caption and waits,
// broken frames and a closed connection on a line that is not purged); the exchange's rules are
// tested over the in-process line in exchange_test.cpp. Every case runs on both lines unless it
// is about one of them.
#include <gtest/gtest.h>

#include <atomic>

#include "link/frame_codec.h"
#include "link_fixture.h"
#include "link_test_util.h"
#include "test_clock.h"

namespace {

using namespace linktest;

TEST_P(LinkTest, FramesOnTheWireByteForByte) {
    START_PEER(linkpeer::InstantRegistrar());
    ASSERT_EQ(Run(Bytes("FE FD 10")), 0);
    EXPECT_EQ(Hex(response), "55 00");

    const std::string wire = peer.Wire();
    EXPECT_EQ(Hex(wire.substr(0, 6)), "FE 01 00 01 C4 F6");
    const std::string task = Bytes("C1 01 01 00 30 FE FD 10");
    EXPECT_EQ(wire.substr(6), linkv3::Build(task));
    EXPECT_NE(Hex(wire).find("FD EE FD ED 10"), std::string::npos);  // stuffed on the line
    const auto frames = peer.Received();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].id, 0x01);
    EXPECT_EQ(frames[1].body, task);

    // A body of 200 bytes (5 bytes of task header, one command byte, 194 data bytes).
    ASSERT_EQ(Run(Bytes("10"), std::string(194, '\x22')), 0);
    const std::string tail = peer.Wire().substr(wire.size() + 6);
    EXPECT_EQ(Hex(tail.substr(0, 4)), "FE 48 01 01");
}

TEST_P(LinkTest, ClearBufferReadsOnWhileRepliesAreInterim) {
    linktest::ProtocolLogFile log;
    START_PEER(linkpeer::Script(InterimRepliesThenAnswer()));
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(log.Messages(Caption()), kInterimRepliesLog);
}

TEST_P(LinkTest, BrokenFramesGiveTheirCodes) {
    linktest::ProtocolLogFile log;
    START_PEER(linkpeer::InstantRegistrar());
    for (const auto &c : BrokenFrames()) {
        peer.SetResponder(linkpeer::Script({Cleared(), Send({Reply(Bytes("A1")), c.bytes})}));
        EXPECT_EQ(Run(Bytes("11")), c.code) << c.what;
    }
    // A failed read is logged as an error line without bytes.
    const auto lines = log.Messages(Caption());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR! <-");
}

// The serial link awaits the first reply to the task for the command's time-out; the TCP link
// accepts the time-out but every wait is its 5000 ms receive time-out.
TEST_P(LinkTest, EachLinesWaitForTheFirstReply) {
    test_support::TestClock clock;
    clock.LetRealTimePass();  // so the peer's thread answers the clear-buffer request in time
    UseClock(&clock);
    // At least the wait passes from the start of the call; at most the wait passes from the
    // moment the task reaches the peer. Neither bound is moved by how long the clear-buffer
    // exchange or the peer's thread takes on a loaded machine.
    std::atomic<std::uint64_t> taskArrived{0};
    linkpeer::Responder clearedThenSilent = [&clock, &taskArrived](const linkpeer::Frame &f) {
        if (!f.body.empty() && static_cast<std::uint8_t>(f.body[0]) == 0xC4) return Cleared();
        taskArrived = clock.Elapsed();
        clock.LetRealTimePass(std::chrono::microseconds(0));  // nothing more to wait for
        return Silent();
    };
    START_PEER(clearedThenSilent);
    EXPECT_EQ(Run(Bytes("11"), {}, 2000), 1011);
    const std::uint64_t expected = GetParam() == Via::Pty ? 2000 : 5000;
    EXPECT_GT(clock.Elapsed(), expected);
    EXPECT_LE(clock.Elapsed() - taskArrived, expected + 5);
}

TEST_P(LinkTest, PeerThatClosesTheLine) {
    test_support::TestClock clock;
    clock.LetRealTimePass();
    UseClock(&clock);
    START_PEER(linkpeer::Script({Cleared(), Send({Reply(Bytes("A1")), Bytes("FE 05 00 F0 A6")}, true)}));
    EXPECT_EQ(Run(Bytes("11")), 1011);
    if (GetParam() == Via::Tcp) {
        // A closed connection is a failed read at once, not 0x00 bytes or a 5000 ms wait.
        EXPECT_LT(clock.Elapsed(), 5000u);
        EXPECT_EQ(Run(Bytes("11")), 1011);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LinkTest, ::testing::Values(Via::Pty, Via::Tcp), linktest::ViaName);

TEST(TCOMProtocol3, PortThatWillNotOpenGives1011) {
    TComPort port;
    port.SetPortNumber(250);
    TCOMProtocol3 com(&port);
    std::string response = "stale";
    EXPECT_EQ(com.RunCommand(response, "\x00\x30", "\x11", "", 0, true), 1011);
    EXPECT_TRUE(response.empty());
}

TEST(TSocketProtocol3, CommandWithoutAConnectionGives1011) {
    TSocketProtocol3 tcp;
    std::string response;
    EXPECT_EQ(tcp.RunCommand(response, "\x00\x30", "\x11", "", 0, true), 1011);
}

}  // namespace
