// The v3 command exchange (linkv3::RunCommand) over the in-process line: frames, reply types,
// answers, broken frames, waits on the test clock and faults of the line. The same exchange runs
// under the serial and the TCP link; protocol_test.cpp keeps the cases that need the real lines.
#include <gtest/gtest.h>

#include "link/exchange_v3.h"
#include "link/frame_codec.h"
#include "link_fixture.h"
#include "link_test_util.h"
#include "support/link_peer/inprocess_line.h"
#include "test_clock.h"

namespace {

using namespace linktest;

class Exchange : public ::testing::Test {
protected:
    std::int32_t Run(const std::string &cmd, const std::string &data = {}, std::uint32_t timeout = 0,
                     bool waitResponse = true) {
        response = "stale";
        return linkv3::RunCommand(line, OLESTR("TCOMProtocol3"), response,
                                  linkv3::Command{pwd, cmd, data, timeout, waitResponse});
    }
    void Script(std::vector<Answer> answers) { line.SetResponder(linkpeer::Script(std::move(answers))); }

    test_support::TestClock clock;
    linkpeer::InProcessLine line{clock, linkpeer::InstantRegistrar()};
    std::string pwd = Bytes("00 30");
    std::string response;
};

TEST_F(Exchange, FramesOnTheWireByteForByte) {
    ASSERT_EQ(Run(Bytes("FE FD 10")), 0);
    EXPECT_EQ(Hex(response), "55 00");
    const std::string task = Bytes("C1 01 01 00 30 FE FD 10");
    EXPECT_EQ(line.Wire(), Bytes("FE 01 00 01 C4 F6") + linkv3::Build(task));
    ASSERT_EQ(line.Received().size(), 2u);
    EXPECT_EQ(line.Received()[1].body, task);
    EXPECT_EQ(clock.Elapsed(), 0u) << "an instant registrar costs no wait";
}

TEST_F(Exchange, ClearBufferReadsOnWhileRepliesAreInterim) {
    linktest::ProtocolLogFile log;
    Script(InterimRepliesThenAnswer());
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(log.Messages("TCOMProtocol3"), kInterimRepliesLog);
}

TEST_F(Exchange, ClearBufferEndsAfterAnA5AndTheCommandGoesOn) {
    Script({Send({Reply(Bytes("A5"))}), Answered(Bytes("A6 00 55 00 07"))});
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 00 07");
}

TEST_F(Exchange, ErrorReplyTypesEndTheTaskWithoutAnAnswer) {
    struct Case {
        const char *reply;
        std::int32_t code;
    } cases[] = {{"A4", 3782}, {"A5", 3787}, {"B1", 3783}, {"B2", 3784}, {"B3", 3785}, {"B4", 3786}};
    const std::string answer = AsyncReply(Bytes("A6 00 55 00"));
    for (const auto &c : cases) {
        // An answer frame follows the error reply: the exchange must not take it.
        Script({Cleared(), Send({Reply(Bytes(c.reply)), answer})});
        EXPECT_EQ(Run(Bytes("11")), c.code) << c.reply;
        EXPECT_TRUE(response.empty());
        EXPECT_EQ(line.Unread(), answer.size()) << c.reply;
        // On a line that is not purged the stale frame is read as the next clear-buffer reply.
        Script({Answered(Bytes("A6 00 55 01"))});
        EXPECT_EQ(Run(Bytes("11")), 0) << c.reply;
        EXPECT_EQ(Hex(response), "55 01");
        EXPECT_EQ(line.Unread(), 0u);
    }
}

TEST_F(Exchange, AsynchronousAnswerRules) {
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
    for (const auto &c : cases) {
        Script({Cleared(), Answered(Bytes(c.answer))});
        EXPECT_EQ(Run(Bytes("11"), {}, 0, c.waitResponse), c.code) << c.answer << " " << c.waitResponse;
        EXPECT_EQ(Hex(response), c.response) << c.answer;
    }
}

TEST_F(Exchange, FramesOfOtherIdsAreLoggedAndSkipped) {
    linktest::ProtocolLogFile log;
    Script({Cleared(), Send({Reply(Bytes("A1")), Reply(Bytes("A6 00 11 11")), Reply(Bytes("A6 00 22"), 0x02),
                             AsyncReply(Bytes("A6 00 55 00 33"))})});
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 00 33");
    const auto lines = log.Messages("TCOMProtocol3");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "<- A6 00 11 11");
    EXPECT_EQ(lines[5], "<- A6 00 22");
}

TEST_F(Exchange, FirstReplyIsNeverTheAnswer) {
    // A first reply with id F0 and an A6 body is still only the first reply.
    Script({Cleared(), Send({AsyncReply(Bytes("A6 00 55 01")), AsyncReply(Bytes("A6 00 55 02"))})});
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 02");
}

TEST_F(Exchange, StuffedAnswersArriveUnstuffed) {
    Script({Cleared(), Answered(Bytes("A6 00 55 00 FE FD 10 FD"))});
    ASSERT_EQ(Run(Bytes("11")), 0);
    EXPECT_EQ(Hex(response), "55 00 FE FD 10 FD");
}

TEST_F(Exchange, BrokenFramesGiveTheirCodes) {
    std::vector<BrokenFrame> cases = BrokenFrames();
    cases.push_back({"cut short", Bytes("FE 05 00 F0 A6"), 1011});
    linktest::ProtocolLogFile log;
    for (const auto &c : cases) {
        Script({Cleared(), Send({Reply(Bytes("A1")), c.bytes})});
        EXPECT_EQ(Run(Bytes("11")), c.code) << c.what;
    }
    // A failed read is logged as an error line without bytes.
    const auto lines = log.Messages("TCOMProtocol3");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR! <-");
}

TEST_F(Exchange, BrokenClearBufferReplyGives1011) {
    Script({Send({Bytes("FE 01 00 01 A3 00")})});  // bad checksum
    EXPECT_EQ(Run(Bytes("11")), 1011);
    EXPECT_EQ(line.Received().size(), 1u) << "no task after a failed clear-buffer exchange";
}

// Waits, observed on the test clock: the first reply to the clear-buffer request for 15000 ms,
// the first reply to the task for the command's time-out (0: 15000 ms), every later frame for
// 15000 ms whatever the time-out. Each wait gives up on the first look past its length.
TEST_F(Exchange, WaitsForEachFrame) {
    struct Case {
        const char *what;
        std::vector<Answer> script;
        std::uint32_t timeout;
        std::uint64_t waited;
        std::size_t framesSent;
    } cases[] = {
        {"silent registrar", {Silent()}, 0, 15005, 1},
        {"first reply, default", {Cleared(), Silent()}, 0, 15005, 2},
        {"first reply, 40000", {Cleared(), Silent()}, 40000, 40005, 2},
        {"first reply, 2000", {Cleared(), Silent()}, 2000, 2005, 2},
        {"answer frame", {Cleared(), Send({Reply(Bytes("A1"))})}, 40000, 15005, 2},
    };
    for (const auto &c : cases) {
        test_support::TestClock waits;
        linkpeer::InProcessLine silent(waits, linkpeer::Script(c.script));
        std::string out;
        EXPECT_EQ(linkv3::RunCommand(silent, OLESTR("T"), out, linkv3::Command{pwd, Bytes("11"), {}, c.timeout, true}),
                  1011)
            << c.what;
        EXPECT_EQ(waits.Elapsed(), c.waited) << c.what;
        EXPECT_EQ(silent.Received().size(), c.framesSent) << c.what;
    }
}

TEST_F(Exchange, PasswordOfOtherLengthsIsSentAsTwoBytes) {
    pwd = Bytes("12");
    ASSERT_EQ(Run(Bytes("11")), 0);
    pwd = Bytes("12 34 56");
    ASSERT_EQ(Run(Bytes("11")), 0);
    ASSERT_EQ(line.Received().size(), 4u);
    EXPECT_EQ(Hex(line.Received()[1].body), "C1 01 01 12 00 11");
    EXPECT_EQ(Hex(line.Received()[3].body), "C1 01 01 12 34 11");
}

TEST_F(Exchange, TaskTooLongForTheLengthBytesIsNotSent) {
    EXPECT_EQ(Run(Bytes("11"), std::string(linkv3::kMaxBody, '\x01')), 1007);  // 5 + 1 + 32767 bytes
    EXPECT_EQ(line.Received().size(), 1u);  // only the clear-buffer request went out
    EXPECT_EQ(Run(Bytes("11")), 0);
}

// Faults of the line itself, each ending the command with the link's code and no answer.
TEST_F(Exchange, FaultsOfTheLine) {
    struct Case {
        const char *what;
        linkpeer::LineFaults faults;
        std::int32_t code;
    } cases[] = {
        {"clear-buffer request not written", {.failWrite = 1}, 1011},
        {"task not written", {.failWrite = 2}, 1007},
        {"clear-buffer reply not read", {.failRead = 1}, 1011},
        {"length bytes of the first reply not read", {.failRead = 2}, 1011},
        {"length bytes of the answer not read", {.failRead = 12}, 1011},
        {"answer's start byte lost", {.dropByte = 12}, 1014},
        {"answer's body corrupted", {.corruptByte = 16}, 3781},
        {"answer's checksum corrupted", {.corruptByte = 20}, 3781},
        {"registrar stalls inside the answer", {.stallAfter = 16}, 1011},
    };
    for (const auto &c : cases) {
        test_support::TestClock own;
        linkpeer::InProcessLine faulty(own, linkpeer::InstantRegistrar());
        faulty.Faults() = c.faults;
        std::string out = "stale";
        EXPECT_EQ(linkv3::RunCommand(faulty, OLESTR("T"), out, linkv3::Command{pwd, Bytes("11"), {}, 0, true}), c.code)
            << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// A stall is waited out on the clock: the rest of the frame for one byte wait, no longer.
TEST_F(Exchange, StalledAnswerIsWaitedOutOnce) {
    line.Faults().stallAfter = 16;
    EXPECT_EQ(Run(Bytes("11")), 1011);
    EXPECT_EQ(clock.Elapsed(), linkpeer::InProcessLine::kByteWaitMs + 5);
}

}  // namespace
