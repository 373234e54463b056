// Faults on demand, each seen from the host side of a real socket: silence, delays (through the
// clock), corrupted checksums, error replies to the add-task request, registrar errors, dropped
// answers, a connection closed after N frames, interim clear-buffer replies, and the printer's
// faults.
#include "emulator_test_support.h"

namespace emulator_test {
namespace {

using emulator::Fault;
using emulator::FaultKind;
using emulator::U8;

class FaultsTest : public EmulatorFixture {
protected:
    // A command of -1 binds the fault to no particular command, as the parsed "silent" case also
    // shows. count is the number of times the fault applies.
    Fault Make(FaultKind kind, int command = -1, int count = 1) {
        Fault f;
        f.kind = kind;
        f.command = command;
        f.count = count;
        return f;
    }
    // Sends a clear-buffer request and an add-task request for the command, returning the reply
    // to the clear-buffer request.
    std::optional<Frame> SendTask(const Bytes &command) {
        // Only the clear-buffer reply is read here. The frames that follow the add-task request
        // stay on the link, so each test reads them itself, including frames that Run would
        // swallow or wait on.
        client->SendBody(B({0xC4}));
        std::optional<Frame> clear = client->ReadFrame();
        client->SendBody(B({0xC1, 0x01, 0x01, 0x00, 0x00}) + command);
        return clear;
    }
};

TEST_F(FaultsTest, SilentLeavesEveryRequestUnansweredForItsCount) {
    // With count 2 the first two clear-buffer requests go unanswered. The link shows nothing in
    // that case, so the test waits for the emulator's log line before sending the third request.
    emu->AddFault(Make(FaultKind::Silent, -1, 2));
    client->SendBody(B({0xC4}));
    client->SendBody(B({0xC4}));
    ASSERT_TRUE(WaitForLog("fault: request left unanswered"));
    client->SendBody(B({0xC4}));
    std::optional<Frame> f = client->ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(Hex(f->body), "A3") << "the third request is answered, the first two were not";
    // ReadFrame(0) confirms that no late replies to the first two requests are still on the way.
    EXPECT_FALSE(client->ReadFrame(0));
}

TEST_F(FaultsTest, SilentForOneCommandLeavesOthersAlone) {
    // Bound to 0x45, the fault lets 0x48 through. The clear-buffer reply for the 0x45 task still
    // comes, since SendTask returns it. The next 0x45 completes because the fault's single use is
    // spent.
    emu->AddFault(Make(FaultKind::Silent, 0x45));
    EXPECT_TRUE(client->Run(B({0x48})).complete);
    ASSERT_TRUE(SendTask(B({0x45})));
    ASSERT_TRUE(WaitForLog("fault: request left unanswered"));
    EXPECT_FALSE(client->ReadFrame(0));
    EXPECT_TRUE(client->Run(B({0x45})).complete);
}

TEST_F(FaultsTest, DelayWaitsThroughTheClockBeforeTheAnswer) {
    Fault f = Make(FaultKind::Delay, 0x3F);
    f.ms = 4500;
    emu->AddFault(f);
    // Run still completes within its 3000 ms read timeout even though the delay is 4500 ms. The
    // fixture's clock records the wait in Sleeps rather than blocking.
    EXPECT_TRUE(client->Run(B({0x3F})).complete);
    ASSERT_EQ(clock.Sleeps().size(), 1u);
    EXPECT_EQ(clock.Sleeps()[0], 4500u);
    EXPECT_TRUE(client->Run(B({0x3F})).complete);
    EXPECT_EQ(clock.Sleeps().size(), 1u) << "a fault of count 1 applies once";
}

TEST_F(FaultsTest, CorruptChecksumOnACommandsAnswer) {
    emu->AddFault(Make(FaultKind::CorruptChecksum, 0x48));
    SendTask(B({0x48}));
    // The first reply A1 01 arrives intact. Only the answer frame carries the bad checksum, so the
    // next read fails with BadChecksum.
    std::optional<Frame> first = client->ReadFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(Hex(first->body), "A1 01");
    EXPECT_FALSE(client->ReadFrame());
    EXPECT_EQ(client->lastError, linkv3::DecodeError::BadChecksum);
    EXPECT_TRUE(client->Run(B({0x48})).complete);
}

TEST_F(FaultsTest, CorruptChecksumWithoutACommandHitsTheNextFrame) {
    emu->AddFault(Make(FaultKind::CorruptChecksum));
    // With no command bound, the very first frame out, the reply to 0xC4, is the damaged one.
    client->SendBody(B({0xC4}));
    EXPECT_FALSE(client->ReadFrame());
    EXPECT_EQ(client->lastError, linkv3::DecodeError::BadChecksum);
}

TEST_F(FaultsTest, TaskReplyCodesEndTheExchangeWithoutAnswerOrExecution) {
    for (int code : {0xA4, 0xA5, 0xB1, 0xB2, 0xB3, 0xB4}) {
        // A fresh count-1 fault is added on each pass. The first reply is the code itself, and the
        // mode stays 0 every time.
        Fault f = Make(FaultKind::TaskReply, 0x56);
        f.code = static_cast<std::uint8_t>(code);
        emu->AddFault(f);
        SendTask(EnterModeCmd(4, 30));
        std::optional<Frame> first = client->ReadFrame();
        ASSERT_TRUE(first);
        EXPECT_EQ(Hex(first->body), Hex(B({code})));
        EXPECT_EQ(emu->Mode(), 0) << "the task was not carried out";
    }
    EXPECT_FALSE(client->ReadFrame(0)) << "no answer frame follows an error reply";
}

TEST_F(FaultsTest, RegistrarErrorRefusesTheCommandWithoutCarryingItOut) {
    Fault f = Make(FaultKind::RegistrarError, 0x56);
    f.code = 0x8C;
    emu->AddFault(f);
    // The refusal comes back as a normal standard answer. Running the same command again succeeds
    // because the fault is spent.
    EXPECT_EQ(Hex(Run(EnterModeCmd(4, 30))), "55 8C");
    EXPECT_EQ(emu->Mode(), 0);
    Ok(EnterModeCmd(4, 30));
}

TEST_F(FaultsTest, ExtendedErrorIsReadBackFromRegister55) {
    Fault f = Make(FaultKind::RegistrarError, 0x92);
    f.code = 0xEE;
    f.extended = 202;
    emu->AddFault(f);
    EnterMode(1);
    // The 0xEE answer carries only the code. The extended value set on the fault is checked in
    // bytes 4 and 5 of the 6-byte answer to register 0x37.
    EXPECT_EQ(Hex(Run(B({0x92, 0x00, 0x01}))), "55 EE");
    Bytes r = Ok(RegisterCmd(0x37, 0, 0));
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(Hex(r.substr(4, 2)), "02 02");
}

TEST_F(FaultsTest, DropCarriesTheCommandOutButSendsNoAnswer) {
    emu->AddFault(Make(FaultKind::DropAnswer, 0x56));
    SendTask(EnterModeCmd(4, 30));
    std::optional<Frame> first = client->ReadFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(Hex(first->body), "A1 01");
    // Only the log shows the drop. Mode 4 afterwards proves the command was carried out anyway.
    ASSERT_TRUE(WaitForLog("dropped"));
    EXPECT_FALSE(client->ReadFrame(0));
    EXPECT_EQ(emu->Mode(), 4) << "the register did the work";
}

TEST_F(FaultsTest, CloseAfterFramesClosesOnTheNthFrameBeforeHandlingIt) {
    Fault f = Make(FaultKind::CloseAfterFrames);
    f.frames = 2;
    emu->AddFault(f);
    // The frame count here covers the clear-buffer request, which is answered, and then the
    // add-task request. The emulator closes the link on the add-task request before handling it,
    // so the mode stays 0.
    SendTask(EnterModeCmd(4, 30));  // frame 1 answered, frame 2 closes the connection
    EXPECT_FALSE(client->ReadFrame());
    // closed is set by a read error on the socket, not by the timeout.
    EXPECT_TRUE(client->closed);
    EXPECT_EQ(emu->Mode(), 0);
    Reconnect();
    EXPECT_TRUE(client->Run(B({0x48})).complete) << "the next connection is served";
}

TEST_F(FaultsTest, ClearInterimRepliesComeBeforeTheResult) {
    Fault f = Make(FaultKind::ClearInterim, -1, 1);
    f.code = 0xA2;
    emu->AddFault(f);
    client->SendBody(B({0xC4}));
    // A single clear-buffer request yields two frames: the interim code given on the fault, then
    // the usual A3.
    std::optional<Frame> a = client->ReadFrame(), b = client->ReadFrame();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Hex(a->body), "A2");
    EXPECT_EQ(Hex(b->body), "A3");
}

TEST_F(FaultsTest, FaultsFromTheOptionsApplyFromTheStart) {
    emulator::EmulatorOptions o;
    Fault f;
    std::string error;
    // count=all keeps the fault for every matching command, so both runs below are refused until
    // ClearFaults.
    ASSERT_TRUE(emulator::ParseFault("error:cmd=0x48,code=0x66,count=all", f, &error)) << error;
    o.faults.push_back(f);
    // Start restarts the emulator with these options and connects a new client.
    Start(o);
    EXPECT_EQ(Hex(Run(B({0x48}))), "55 66");
    EXPECT_EQ(Hex(Run(B({0x48}))), "55 66");
    emu->ClearFaults();
    EXPECT_EQ(Hex(Run(B({0x48}))), "55 00");
}

TEST_F(FaultsTest, PaperOutFailsPrintingAndSetsShortStateBit0) {
    emu->SetPaperOut(true);
    // Printing text with 0x4C and opening a receipt both fail with 0x67 while the paper is out.
    EXPECT_EQ(Error(B({0x4C}) + Printing("ТЕКСТ")), 0x67);
    EnterMode(1);
    EXPECT_EQ(Error(B({0x92, 0x00, 0x01})), 0x67);
    Bytes s = Run(B({0x45}));
    ASSERT_EQ(s.size(), 3u);
    // Paper out shows in two places: bit 0 of byte 2 of the 3-byte 0x45 answer, and bit 0x08 of
    // byte 9 of the 0x3F answer.
    EXPECT_EQ(U8(s[2]) & 0x01, 0x01);
    EXPECT_EQ(U8(Run(B({0x3F}))[9]) & 0x08, 0x08);
    EXPECT_EQ(Error(B({0x48})), 0) << "commands that print nothing still work";
    emu->SetPaperOut(false);
    // Clearing the fault restores both printing and the short-state bit.
    EXPECT_EQ(Error(B({0x4C}) + Printing("ТЕКСТ")), 0);
    EXPECT_EQ(U8(Run(B({0x45}))[2]) & 0x01, 0x00);
}

TEST_F(FaultsTest, PrinterFaultsGiveTheirErrorsAndFlags) {
    // Each case holds a pointer to an Emulator setter, so one loop body applies either fault to
    // the same emulator.
    struct Case {
        void (emulator::Emulator::*set)(bool);
        int error, flag;
    } cases[] = {{&emulator::Emulator::SetPrinterLinkLost, 0x68, 0x02}, {&emulator::Emulator::SetMechanicalFault, 0x69, 0x04}};
    for (const Case &c : cases) {
        (emu.get()->*c.set)(true);
        EXPECT_EQ(Error(B({0x75, 0x01})), c.error);
        // The check uses equality on the whole byte, so no other flag may be set. Each fault is
        // cleared before the next case, so flags don't pile up.
        EXPECT_EQ(U8(Run(B({0x45}))[2]), c.flag);
        (emu.get()->*c.set)(false);
    }
    emu->SetCoverOpen(true);
    EXPECT_EQ(U8(Run(B({0x45}))[2]), 0x08);
    // Cover open gives its own flag 0x08 in the 0x45 answer and bit 0x20 in byte 9 of the 0x3F
    // answer.
    EXPECT_EQ(U8(Run(B({0x3F}))[9]) & 0x20, 0x20);
}

// count=all parses to -1. code=178 is read as decimal, so it becomes 0xB2. clear-interim without a
// code defaults to 0xA2. For failing rows only a non-empty error text is checked, and their other
// fields are ignored.
TEST(FaultTextTest, ParsesTheCommandLineForm) {
    struct Case {
        const char *text;
        bool ok;
        FaultKind kind;
        int command, count, code;
    } cases[] = {
        {"silent", true, FaultKind::Silent, -1, 1, 0},
        {"silent:count=all", true, FaultKind::Silent, -1, -1, 0},
        {"error:cmd=0x4A,code=0x72", true, FaultKind::RegistrarError, 0x4A, 1, 0x72},
        {"task-reply:code=178,count=3", true, FaultKind::TaskReply, -1, 3, 0xB2},
        {"clear-interim", true, FaultKind::ClearInterim, -1, 1, 0xA2},
        {"drop:cmd=0x4A", true, FaultKind::DropAnswer, 0x4A, 1, 0},
        {"error:cmd=0x4A", false, FaultKind::Silent, 0, 0, 0},  // needs a code
        {"close-after", false, FaultKind::Silent, 0, 0, 0},     // needs frames
        {"melt", false, FaultKind::Silent, 0, 0, 0},
        {"delay:ms=abc", false, FaultKind::Silent, 0, 0, 0},
        {"silent:count=0", false, FaultKind::Silent, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Fault f;
        std::string error;
        // ASSERT stops at the first row whose success flag differs, so the field checks below only
        // run on rows that parsed as expected.
        ASSERT_EQ(emulator::ParseFault(c.text, f, &error), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.command, c.command) << c.text;
        EXPECT_EQ(f.count, c.count) << c.text;
        EXPECT_EQ(f.code, c.code) << c.text;
    }
}

}  // namespace
}  // namespace emulator_test
