// Link protocol v3 end to end: TCOMProtocol3 over a real pseudo-terminal and TSocketProtocol3
// over a real loopback connection, each against the scripted registrar. Every case runs on
// both lines unless it is about one of them.
#include <gtest/gtest.h>

#include <atomic>

#include "link/frame_codec.h"
#include "link_fixture.h"
#include "link_test_util.h"
#include "test_clock.h"

namespace {

using linkpeer::Answer;
using linkpeer::AsyncReply;
using linkpeer::Bytes;
using linkpeer::Reply;
using linktest::Hex;
using linktest::LinkTest;
using linktest::Via;

Answer Send(std::vector<std::string> chunks, bool close = false) { return Answer{std::move(chunks), close}; }
Answer Cleared() { return Send({Reply(Bytes("A3"))}); }
Answer Silent() { return Answer{}; }
// A task taken (A1) and answered with the given asynchronous body.
Answer Answered(const std::string &asyncBody) { return Send({Reply(Bytes("A1")), AsyncReply(asyncBody)}); }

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
    START_PEER(linkpeer::Script({Send({Reply(Bytes("A1")), Reply(Bytes("A2")), Reply(Bytes("A8")), Reply(Bytes("A3"))}),
                                 Answered(Bytes("A6 00 55 00"))}));
    ASSERT_EQ(Run(Bytes("11")), 0);
    const std::vector<std::string> expected = {"-> C4",    "<- A1", "<- A2", "<- A8", "<- A3",
                                               "-> C1 01 01 ** ** 11", "<- A1", "<- A6 00 55 00"};
    EXPECT_EQ(log.Messages(Caption()), expected);
}

TEST_P(LinkTest, ClearBufferEndsAfterAnA5AndTheCommandGoesOn) {
    linktest::ProtocolLogFile log;
    START_PEER(linkpeer::Script({Send({Reply(Bytes("A5"))}), Answered(Bytes("A6 00 55 00 07"))}));
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 00 07");
    const auto lines = log.Messages(Caption());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "<- A5");
    EXPECT_EQ(lines[2], "-> C1 01 01 ** ** 11");
}

TEST_P(LinkTest, ErrorReplyTypesEndTheTaskWithoutAnAnswer) {
    struct Case {
        const char *reply;
        std::int32_t code;
    } cases[] = {{"A4", 3782}, {"A5", 3787}, {"B1", 3783}, {"B2", 3784}, {"B3", 3785}, {"B4", 3786}};
    START_PEER(linkpeer::InstantRegistrar());
    for (const auto &c : cases) {
        // An answer frame follows the error reply: the link must not take it.
        peer.SetResponder(linkpeer::Script({Cleared(), Send({Reply(Bytes(c.reply)), AsyncReply(Bytes("A6 00 55 00"))})}));
        EXPECT_EQ(Run(Bytes("11")), c.code) << c.reply;
        EXPECT_TRUE(response.empty());
        peer.SetResponder(linkpeer::InstantRegistrar());
        EXPECT_EQ(Run(Bytes("11")), 0) << "the next command starts afresh";
    }
}

TEST_P(LinkTest, AsynchronousAnswerRules) {
    struct Case {
        const char *answer;
        bool waitResponse;
        std::int32_t code;
        const char *response;
    } cases[] = {
        {"A6 00 55 00", true, 0, "55 00"},      {"A6 00 55 00", false, 0, "55 00"},
        {"A7 00 55 00", false, 1014, ""},       {"A7 00 55 00", true, 1014, ""},
        {"A7 00 55 01", true, 0, "55 01"},      {"A7 00 55 01", false, 1014, ""},
        {"A6 00", true, 0, ""},                 {"A6", true, 1014, ""},
        {"A7 00 55", true, 1014, ""},
    };
    START_PEER(linkpeer::InstantRegistrar());
    for (const auto &c : cases) {
        peer.SetResponder(linkpeer::Script({Cleared(), Answered(Bytes(c.answer))}));
        EXPECT_EQ(Run(Bytes("11"), {}, 0, c.waitResponse), c.code) << c.answer << " " << c.waitResponse;
        EXPECT_EQ(Hex(response), c.response) << c.answer;
    }
}

TEST_P(LinkTest, FramesOfOtherIdsAreLoggedAndSkipped) {
    linktest::ProtocolLogFile log;
    START_PEER(linkpeer::Script({Cleared(), Send({Reply(Bytes("A1")), Reply(Bytes("A6 00 11 11")),
                                                  Reply(Bytes("A6 00 22"), 0x02), AsyncReply(Bytes("A6 00 55 00 33"))})}));
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 00 33");
    const auto lines = log.Messages(Caption());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "<- A6 00 11 11");
    EXPECT_EQ(lines[5], "<- A6 00 22");
}

TEST_P(LinkTest, FirstReplyIsNeverTheAnswer) {
    // A first reply with id F0 and an A6 body is still only the first reply.
    START_PEER(linkpeer::Script({Cleared(), Send({AsyncReply(Bytes("A6 00 55 01")), AsyncReply(Bytes("A6 00 55 02"))})}));
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 02");
}

TEST_P(LinkTest, StuffedAnswersArriveUnstuffed) {
    START_PEER(linkpeer::Script({Cleared(), Answered(Bytes("A6 00 55 00 FE FD 10 FD"))}));
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 00 FE FD 10 FD");
}

TEST_P(LinkTest, BrokenFramesGiveTheirCodes) {
    const std::string goodAsync = AsyncReply(Bytes("A6 00 55 00"));
    std::string badCrc = goodAsync;
    badCrc.back() = static_cast<char>(badCrc.back() ^ 0x01);
    // Each case ends where the reader stops, so that nothing is left on a TCP line (which is
    // never purged) for the next command.
    struct Case {
        const char *what;
        std::string bytes;
        std::int32_t code;
    } cases[] = {
        {"bad stuffing pair", Bytes("FE 04 00 F0 A6 00 FD 10"), 1014},
        {"checksum", badCrc, 3781},
        {"first byte not FE", Bytes("00"), 1014},
        {"zero length", Bytes("FE 00 00"), 1014},
    };
    linktest::ProtocolLogFile log;
    START_PEER(linkpeer::InstantRegistrar());
    for (const auto &c : cases) {
        peer.SetResponder(linkpeer::Script({Cleared(), Send({Reply(Bytes("A1")), c.bytes})}));
        EXPECT_EQ(Run(Bytes("11")), c.code) << c.what;
    }
    // A failed read is logged as an error line without bytes.
    const auto lines = log.Messages(Caption());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR! <-");
}

TEST_P(LinkTest, BrokenClearBufferReplyGives1011) {
    START_PEER(linkpeer::Script({Send({Bytes("FE 01 00 01 A3 00")})}));  // bad checksum
    EXPECT_EQ(Run(Bytes("11")), 1011);
}

TEST_P(LinkTest, SilentPeerFailsTheClearBufferExchange) {
    linktest::FakeClock clock;
    UseClock(&clock);
    START_PEER(linkpeer::Script({Silent()}));
    EXPECT_EQ(Run(Bytes("11")), 1011);
    // The serial link waits 15000 ms for the reply, the TCP link its 5000 ms receive time-out.
    const std::uint64_t wait = GetParam() == Via::Pty ? 15000 : 5000;
    EXPECT_GT(clock.Elapsed(), wait);
    EXPECT_LE(clock.Elapsed(), wait + 5);
    EXPECT_EQ(peer.Received().size(), 1u);  // the add-task request was never sent
}

TEST_P(LinkTest, TheFirstReplyIsAwaitedForTheCommandsTimeout) {
    struct Case {
        std::uint32_t timeout;
        std::uint64_t serialWait;
    } cases[] = {{0, 15000}, {40000, 40000}, {2000, 2000}};
    linktest::FakeClock clock;
    UseClock(&clock);
    START_PEER(linkpeer::InstantRegistrar());
    for (const auto &c : cases) {
        // At least the wait passes from the start of the call; at most the wait passes from the
        // moment the task reaches the peer. Neither bound is moved by how long the clear-buffer
        // exchange or the peer's thread takes on a loaded machine.
        std::atomic<std::uint64_t> taskArrived{0};
        const std::uint64_t before = clock.Elapsed();
        peer.SetResponder([&clock, &taskArrived](const linkpeer::Frame &f) {
            if (!f.body.empty() && static_cast<std::uint8_t>(f.body[0]) == 0xC4) return Cleared();
            taskArrived = clock.Elapsed();
            return Silent();
        });
        EXPECT_EQ(Run(Bytes("11"), {}, c.timeout), 1011);
        // TCP accepts the time-out but every wait is its 5000 ms receive time-out.
        const std::uint64_t expected = GetParam() == Via::Pty ? c.serialWait : 5000;
        EXPECT_GT(clock.Elapsed() - before, expected) << c.timeout;
        EXPECT_LE(clock.Elapsed() - taskArrived, expected + 5) << c.timeout;
    }
}

TEST_P(LinkTest, LaterFramesAreAwaitedAtMost15000ms) {
    linktest::FakeClock clock;
    UseClock(&clock);
    START_PEER(linkpeer::Script({Cleared(), Send({Reply(Bytes("A1"))})}));
    EXPECT_EQ(Run(Bytes("11"), {}, 40000), 1011);
    const std::uint64_t expected = GetParam() == Via::Pty ? 15000 : 5000;
    EXPECT_GT(clock.Elapsed(), expected);
    // Not the command's 40000 ms: that is for the first reply only. (The margin leaves room for
    // the exchanges before the wait on a loaded machine.)
    EXPECT_LT(clock.Elapsed(), 40000u);
}

TEST_P(LinkTest, PeerThatClosesTheLine) {
    linktest::FakeClock clock;
    UseClock(&clock);
    START_PEER(linkpeer::Script({Cleared(), Send({Reply(Bytes("A1")), Bytes("FE 05 00 F0 A6")}, true)}));
    EXPECT_EQ(Run(Bytes("11")), 1011);
    if (GetParam() == Via::Tcp) {
        // A closed connection is a failed read at once, not 0x00 bytes or a 5000 ms wait.
        EXPECT_LT(clock.Elapsed(), 5000u);
        EXPECT_EQ(Run(Bytes("11")), 1011);
    }
}

TEST_P(LinkTest, PasswordOfOtherLengthsIsSentAsTwoBytes) {
    START_PEER(linkpeer::InstantRegistrar());
    pwd = Bytes("12");
    ASSERT_EQ(Run(Bytes("11")), 0);
    pwd = Bytes("12 34 56");
    ASSERT_EQ(Run(Bytes("11")), 0);
    const auto frames = peer.Received();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(Hex(frames[1].body), "C1 01 01 12 00 11");
    EXPECT_EQ(Hex(frames[3].body), "C1 01 01 12 34 11");
}

TEST_P(LinkTest, TaskTooLongForTheLengthBytesIsNotSent) {
    START_PEER(linkpeer::InstantRegistrar());
    EXPECT_EQ(Run(Bytes("11"), std::string(linkv3::kMaxBody, '\x01')), 1007);  // 5 + 1 + 32767 bytes
    EXPECT_EQ(peer.Received().size(), 1u);  // only the clear-buffer request went out
    EXPECT_EQ(Run(Bytes("11")), 0);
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
