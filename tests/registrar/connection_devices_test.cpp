// TComDevice over a real pseudo-terminal and TSocketDevice over a real loopback connection,
// against the scripted registrar of tests/support/link_peer: enabling with the initialisation
// (SetParams), a failed initialisation closing the port, the end-of-session byte written only on
// an open port, the access password in every task, and commands after connecting.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/uCommManager.h"
#include "platform/serial_names.h"
#include "registrar/uDevice.h"
#include "registrar_fake/scripted_device.h"
#include "support/link_peer/link_peer.h"
#include "test_answers.h"

namespace {

constexpr std::int32_t kPort = 44;
constexpr std::size_t kTaskHeader = 5;  // C1, flags, TId, two password bytes

// A registrar of the given model and line-length setting that accepts every command.
linkpeer::Responder Registrar(std::uint8_t model, const char *lineSetting = "48") {
    const std::string clearDone = linkpeer::Reply(linkpeer::Bytes("A3"));
    const std::string devType = registrar_fake::HexBytes(registrar_test::DevTypeAnswer(model));
    const std::string lineLen = registrar_fake::HexBytes(std::string("55 00 ") + lineSetting);
    return [=](const linkpeer::Frame &f) {
        linkpeer::Answer a;
        if (f.body.empty()) return a;
        if (static_cast<std::uint8_t>(f.body[0]) == 0xC4) a.chunks.push_back(clearDone);
        if (static_cast<std::uint8_t>(f.body[0]) != 0xC1 || f.body.size() <= kTaskHeader) return a;
        const auto command = static_cast<std::uint8_t>(f.body[kTaskHeader]);
        const std::string answer = command == 0xA5 ? devType : command == 0x46 ? lineLen : std::string("\x55\x00", 2);
        a.chunks.push_back(linkpeer::Reply(linkpeer::Bytes("A1")) +
                           linkpeer::AsyncReply(linkpeer::Bytes("A6 00") + answer));
        return a;
    };
}

// The command payloads of the tasks the registrar received, as hex.
std::vector<std::string> Tasks(const linkpeer::Peer &peer) {
    std::vector<std::string> out;
    for (const linkpeer::Frame &f : peer.Received())
        if (!f.body.empty() && static_cast<std::uint8_t>(f.body[0]) == 0xC1)
            out.push_back(registrar_fake::ToHex(f.body.substr(kTaskHeader)));
    return out;
}

// The peer reads on its own thread: give it a moment to see the last bytes written.
bool WireEndsWith(const linkpeer::Peer &peer, char last) {
    for (int i = 0; i < 200; ++i) {
        const std::string wire = peer.Wire();
        if (!wire.empty() && wire.back() == last) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const std::vector<std::string> kSetParamsCommands = {"A5", "48", "48", "56 04 00 00 00 30", "46 02 00 01 37", "47",
                                                     "48", "48"};

class ComDeviceTest : public ::testing::Test {
protected:
    void Start(linkpeer::Responder responder) {
        if (!peer.StartPty(std::move(responder))) GTEST_SKIP() << "no pseudo-terminals here";
        ASSERT_TRUE(platform::SetSerialDevicePath(kPort, peer.DevicePath()));
    }
    void TearDown() override {
        peer.Stop();
        platform::SetSerialDevicePath(kPort, "");
    }
    linkpeer::Peer peer;
};

#define START_PEER(responder)                         \
    do {                                              \
        Start(responder);                             \
        if (IsSkipped() || HasFatalFailure()) return; \
    } while (0)

TEST_F(ComDeviceTest, EnableOpensThePortAndInitialisesTheRegistrar) {
    START_PEER(Registrar(67, "48"));
    TComDevice device;
    device.SetConnectPwd("1234");
    ASSERT_EQ(device.Enable(kPort, 115200), 0);
    EXPECT_TRUE(device.ComPort().Opened());
    EXPECT_EQ(device.ComPort().BaudRateAsInt(), 115200);
    EXPECT_EQ(device.GetModel(), 67);
    EXPECT_EQ(device.GetLineLen(), 48);
    EXPECT_EQ(Tasks(peer), kSetParamsCommands);
    for (const linkpeer::Frame &f : peer.Received())
        if (static_cast<std::uint8_t>(f.body[0]) == 0xC1) {
            EXPECT_EQ(registrar_fake::ToHex(f.body.substr(3, 2)), "12 34");
        }

    EXPECT_EQ(device.OpenDrawer(), 0);
    EXPECT_EQ(Tasks(peer).back(), "80");

    device.Disable();
    EXPECT_FALSE(device.ComPort().Opened());
    EXPECT_TRUE(WireEndsWith(peer, '\x04'));
}

TEST_F(ComDeviceTest, FailedInitialisationClosesThePortAgain) {
    START_PEER(Registrar(99));
    TComDevice device;
    EXPECT_EQ(device.Enable(kPort, 57600), 4010);
    EXPECT_FALSE(device.ComPort().Opened());
    const std::size_t wireBefore = peer.Wire().size();
    device.Disable();  // the port is closed: nothing is written
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(peer.Wire().size(), wireBefore);
}

TEST_F(ComDeviceTest, PortThatDoesNotExistGives1011) {
    TComDevice device;
    EXPECT_EQ(device.Enable(kPort + 1, 115200), 1011);
    EXPECT_FALSE(device.ComPort().Opened());
    device.Disable();
}

TEST_F(ComDeviceTest, DestroyingAnEnabledDeviceEndsTheSession) {
    START_PEER(Registrar(63, "32"));
    {
        TComDevice device;
        ASSERT_EQ(device.Enable(kPort, 115200), 0);
        EXPECT_EQ(device.GetLineLen(), 32);
    }
    EXPECT_TRUE(WireEndsWith(peer, '\x04'));
}

TEST(ComDeviceFields, PortAndSpeedAccessorsArePlainFields) {
    TComDevice device;
    device.SetPortNumber(7);
    device.SetBaudRate(9600);
    EXPECT_EQ(device.GetPortNumber(), 7);
    EXPECT_EQ(device.GetBaudRate(), 9600);
    EXPECT_EQ(device.GetTCPPort(), 0);  // not a TCP device
}

TEST(SocketDevice, EnableConnectsOnlyAndCommandsGoThroughTheConnection) {
    linkpeer::Peer peer;
    ASSERT_TRUE(peer.StartTcp(Registrar(81, "50")));
    TSocketDevice device;
    ASSERT_EQ(device.Enable("127.0.0.1", peer.Port()), 0);
    EXPECT_TRUE(Tasks(peer).empty());  // no initialisation of its own
    ASSERT_EQ(device.SetParams(), 0);
    EXPECT_EQ(device.GetLineLen(), 50);
    EXPECT_EQ(Tasks(peer), kSetParamsCommands);
    for (const linkpeer::Frame &f : peer.Received())
        if (static_cast<std::uint8_t>(f.body[0]) == 0xC1) {
            EXPECT_EQ(registrar_fake::ToHex(f.body.substr(3, 2)), "00 00");
        }

    device.Disable();
    EXPECT_NE(device.OpenDrawer(), 0);  // no connection any more
    peer.Stop();
}

TEST(SocketDevice, ConnectFailuresComeBackFromEnable) {
    TSocketDevice device;
    EXPECT_EQ(device.Enable("not an address", 7778), 4005);
    device.Disable();  // nothing to disconnect: no effect
    device.SetIPAddress("10.0.0.1");
    device.SetTCPPort(7778);
    EXPECT_EQ(device.GetIPAddress(), "10.0.0.1");
    EXPECT_EQ(device.GetTCPPort(), 7778);
    EXPECT_EQ(device.GetPortNumber(), 0);  // not a serial device
}

}  // namespace
