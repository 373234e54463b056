// The emulator's link, frames in and frames out over a real loopback socket and pseudo-terminal:
// the clear-buffer and add-task requests, their replies, the answer frame, the access password,
// damaged frames, and the register's state kept across connections.
#include <algorithm>

#include "emulator_test_support.h"

namespace emulator_test {
namespace {

using emulator::U8;

class TransportTest : public EmulatorFixture {};

TEST_F(TransportTest, ClearBufferIsAnsweredA3WithTheRequestsFrameId) {
    // The literal frame of a clear-buffer request: FE 01 00 01 C4 F6.
    ASSERT_TRUE(client->SendRaw(B({0xFE, 0x01, 0x00, 0x01, 0xC4, 0xF6})));
    std::optional<Frame> f = client->ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->id, 0x01);
    EXPECT_EQ(Hex(f->body), "A3");
}

TEST_F(TransportTest, AddTaskGivesFirstReplyThenAnAnswerFrameWithIdF0) {
    LinkClient::Exchange x = client->Run(B({0x48}));
    ASSERT_TRUE(x.complete);
    EXPECT_EQ(Hex(x.firstReply.body), "A1 01");
    EXPECT_EQ(x.answerFrame.id, 0xF0);
    EXPECT_EQ(Hex(x.answerFrame.body), "A6 01 55 00");
}

TEST_F(TransportTest, TaskIdIsEchoedInBothReplies) {
    ASSERT_TRUE(client->SendBody(B({0xC1, 0x01, 0x07, 0x00, 0x00, 0x48})));
    std::optional<Frame> first = client->ReadFrame(), answer = client->ReadFrame();
    ASSERT_TRUE(first && answer);
    EXPECT_EQ(Hex(first->body), "A1 07");
    EXPECT_EQ(Hex(answer->body), "A6 07 55 00");
}

TEST_F(TransportTest, WrongAccessPasswordIsRefusedWithError8C) {
    LinkClient::Exchange x = client->Run(B({0x48}), B({0x12, 0x34}));
    ASSERT_TRUE(x.complete);
    EXPECT_EQ(Hex(x.answer), "55 8C");
    // The identification carries its error in byte 0, in an answer of full length.
    x = client->Run(B({0xA5}), B({0x12, 0x34}));
    EXPECT_EQ(Hex(x.answer), "8C 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_TRUE(WaitForLog("wrong access password"));
}

TEST_F(TransportTest, ConfiguredAccessPasswordIsTheOneAccepted) {
    emulator::EmulatorOptions o;
    o.registrar.accessPassword = "1234";
    Start(o);
    EXPECT_EQ(Hex(client->Run(B({0x48}), B({0x12, 0x34})).answer), "55 00");
    EXPECT_EQ(Hex(client->Run(B({0x48}), B({0x00, 0x00})).answer), "55 8C");
}

TEST_F(TransportTest, MalformedRequestsAreAnsweredB4) {
    for (const Bytes &body : {B({0xC1, 0x01, 0x01, 0x00, 0x00}), B({0x77, 0x01}), B({0xC4, 0x00})}) {
        ASSERT_TRUE(client->SendBody(body));
        std::optional<Frame> f = client->ReadFrame();
        ASSERT_TRUE(f) << Hex(body);
        EXPECT_EQ(Hex(f->body), "B4") << Hex(body);
    }
}

TEST_F(TransportTest, FrameWithWrongChecksumIsDroppedAndTheLinkGoesOn) {
    ASSERT_TRUE(client->SendRaw(B({0xFE, 0x01, 0x00, 0x01, 0xC4, 0x00})));
    EXPECT_TRUE(WaitForLog("frame dropped: wrong checksum"));
    EXPECT_FALSE(client->ReadFrame(0));
    EXPECT_TRUE(client->Run(B({0x48})).complete);
}

TEST_F(TransportTest, FrameCutShortIsDroppedAtTheNextStartByte) {
    ASSERT_TRUE(client->SendRaw(B({0xFE, 0x05, 0x00, 0x01, 0xC1, 0x01}) + linkv3::Build(B({0xC4}))));
    std::optional<Frame> f = client->ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(Hex(f->body), "A3");
    EXPECT_TRUE(WaitForLog("cut short"));
}

TEST_F(TransportTest, StrayBytesBeforeAFrameAreSkipped) {
    ASSERT_TRUE(client->SendRaw(B({0x00, 0x13}) + linkv3::Build(B({0xC4}))));
    std::optional<Frame> f = client->ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(Hex(f->body), "A3");
}

TEST_F(TransportTest, BytesFEAndFDTravelStuffedBothWays) {
    // A request holding FD and FE (a printed line "¤■") arrives whole.
    const std::string request = linkv3::Build(B({0xC1, 0x01, 0x01, 0x00, 0x00, 0x4C, 0xFD, 0xFE}));
    ASSERT_NE(request.find("\xFD\xED\xFD\xEE"), std::string::npos);
    ASSERT_TRUE(client->SendRaw(request));
    ASSERT_TRUE(client->ReadFrame());
    std::optional<Frame> printed = client->ReadFrame();
    ASSERT_TRUE(printed);
    EXPECT_EQ(Hex(printed->body), "A6 01 55 00");
    EXPECT_TRUE(TapeHas("¤■"));
    // An answer holding FE (» in the table set) leaves the register stuffed.
    EnterMode(4);
    Ok(WriteFieldCmd(6, 1, 1, Printing("»")));
    client->received.clear();
    Bytes answer = Ok(ReadFieldCmd(6, 1, 1));
    EXPECT_EQ(U8(answer[2]), 0xFE);
    EXPECT_NE(client->received.find("\xFD\xEE"), std::string::npos);
    // Three frames came (clear-buffer reply, first reply, answer): only their start bytes are FE.
    EXPECT_EQ(std::count(client->received.begin(), client->received.end(), '\xFE'), 3);
}

TEST_F(TransportTest, StateIsKeptAcrossConnections) {
    EnterMode(1);
    Reconnect();
    Reconnect();
    Bytes state = Run(B({0x3F}));
    ASSERT_EQ(state.size(), 30u);
    EXPECT_EQ(U8(state[17]), 1) << "the mode survives a new connection";
    EXPECT_GE(emu->Connections(), 3);
}

TEST_F(TransportTest, PseudoTerminalCarriesTheSameExchange) {
    emulator::EmulatorOptions o;
    o.transport = emulator::EmulatorOptions::Transport::Pty;
    Start(o);
    ASSERT_FALSE(emu->PtyPath().empty());
    client = LinkClient::Pty(emu->PtyPath());
    ASSERT_TRUE(client);
    LinkClient::Exchange x = client->Run(B({0xA5}));
    ASSERT_TRUE(x.complete);
    EXPECT_EQ(U8(x.answer[0]), 0x00);
    EXPECT_EQ(U8(x.answer[3]), 67);
    // The serial driver closes and reopens the port between calls.
    client = LinkClient::Pty(emu->PtyPath());
    EXPECT_TRUE(client->Run(B({0x48})).complete);
}

TEST_F(TransportTest, StopEndsTheServerAndFreesThePort) {
    const std::uint16_t port = emu->Port();
    client.reset();
    emu->Stop();
    EXPECT_FALSE(emu->Running());
    EXPECT_FALSE(LinkClient::Tcp(port));
}

}  // namespace
}  // namespace emulator_test
