// TSocketProtocol3's connection operations over real loopback sockets: the address rules, the
// port's low 16 bits, the connect bound and the result codes, and that every failure leaves no
// socket open and the socket library stopped.
#include <gtest/gtest.h>

#include <cstring>

#include "link/uSocketProtocol3.h"
#include "platform/tcp_socket.h"
#include "test_clock.h"

namespace {

// Counts of open sockets and socket-library starts, compared before and after.
struct Resources {
    int sockets = platform::TcpSocket::OpenCount();
    int starts = platform::SocketLibraryStartCount();
    bool operator==(const Resources &) const = default;
};

class SocketConnect : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::SocketLibraryStart());  // for the listener
        ASSERT_TRUE(listener.Listen(0));
    }
    void TearDown() override {
        listener.Close();
        platform::SocketLibraryStop();
    }
    // A port with nobody listening on it.
    std::uint16_t ClosedPort() {
        platform::LoopbackListener l;
        EXPECT_TRUE(l.Listen(0));
        return l.Port();
    }

    platform::LoopbackListener listener;
    TSocketProtocol3 tcp;
};

TEST_F(SocketConnect, ConnectsAndDisconnects) {
    const Resources before;
    ASSERT_EQ(tcp.Connect("127.0.0.1", listener.Port()), 0);
    EXPECT_TRUE(tcp.Connected());
    EXPECT_EQ(platform::TcpSocket::OpenCount(), before.sockets + 1);
    EXPECT_EQ(platform::SocketLibraryStartCount(), before.starts + 1);
    // A second connect closes the first connection before it opens the new one.
    ASSERT_EQ(tcp.Connect("127.0.0.1", listener.Port()), 0);
    EXPECT_EQ(platform::TcpSocket::OpenCount(), before.sockets + 1);
    EXPECT_EQ(platform::SocketLibraryStartCount(), before.starts + 1);
    tcp.Disconnect();
    EXPECT_FALSE(tcp.Connected());
    EXPECT_EQ(Resources{}, before);
}

TEST_F(SocketConnect, AddressFormsThatConnect) {
    for (const char *address : {"127.0.0.1", "  127.0.0.1  ", "\t127.0.0.1 ", "127.1", "127.0.1", "0x7F.1"}) {
        EXPECT_EQ(tcp.Connect(address, listener.Port()), 0) << "[" << address << "]";
        platform::TcpSocket accepted;  // keeps the listener's queue from filling up
        EXPECT_TRUE(listener.Accept(accepted, 1000));
        tcp.Disconnect();
    }
}

TEST_F(SocketConnect, ShortenedFormsOfTheParser) {
    struct Case {
        const char *text;
        unsigned char bytes[4];
    } cases[] = {
        {"192.168.1", {192, 168, 0, 1}},
        {"192.168.1.7", {192, 168, 1, 7}},
        {"10.1", {10, 0, 0, 1}},
        {"010.0x10.0.1", {8, 16, 0, 1}},
    };
    for (const auto &c : cases) {
        std::uint32_t address = 0;
        ASSERT_TRUE(platform::ParseIPv4Address(c.text, address)) << c.text;
        EXPECT_EQ(std::memcmp(&address, c.bytes, 4), 0) << c.text;
    }
}

TEST_F(SocketConnect, AddressesRefusedWith4005WithoutASocket) {
    const Resources before;
    const std::string addresses[] = {"abc",       "255.255.255.255", "", "   ", "1.2.3.4.5",
                                     "300.1.1.1", std::string("127.0.0.1\0x", 11)};
    for (const std::string &address : addresses) {
        EXPECT_EQ(tcp.Connect(address, listener.Port()), 4005) << "[" << address << "]";
        EXPECT_FALSE(tcp.Connected());
        EXPECT_EQ(Resources{}, before) << address;
    }
}

TEST_F(SocketConnect, PortIsTheLow16Bits) {
    EXPECT_EQ(tcp.Connect("127.0.0.1", listener.Port() + 65536), 0);
    tcp.Disconnect();
    platform::LoopbackListener on7778;
    if (!on7778.Listen(7778)) GTEST_SKIP() << "port 7778 is taken on this machine";
    EXPECT_EQ(tcp.Connect("127.0.0.1", 73314), 0);
    platform::TcpSocket accepted;
    EXPECT_TRUE(on7778.Accept(accepted, 1000));  // the connection arrived on 7778
}

TEST_F(SocketConnect, RefusedConnectionGives4002AndCleansUp) {
    const Resources before;
    EXPECT_EQ(tcp.Connect("127.0.0.1", ClosedPort()), 4002);
    EXPECT_FALSE(tcp.Connected());
    EXPECT_EQ(Resources{}, before);
}

TEST_F(SocketConnect, LibraryAndSocketFailures) {
    const Resources before;
    platform::SetSocketFaultsForTests(1, 0);
    EXPECT_EQ(tcp.Connect("127.0.0.1", listener.Port()), 4008);
    EXPECT_EQ(Resources{}, before);
    platform::SetSocketFaultsForTests(0, 1);
    EXPECT_EQ(tcp.Connect("127.0.0.1", listener.Port()), 4001);
    EXPECT_EQ(Resources{}, before);
    platform::SetSocketFaultsForTests(0, 0);
    EXPECT_EQ(tcp.Connect("127.0.0.1", listener.Port()), 0);
}

TEST_F(SocketConnect, DisconnectWithoutConnectDoesNothing) {
    const Resources before;
    tcp.Disconnect();
    tcp.Disconnect();
    EXPECT_EQ(Resources{}, before);
}

TEST_F(SocketConnect, ConnectThatDoesNotCompleteGivesUpAfter3500ms) {
    // A listener with a backlog of 0 and one connection waiting in it drops further SYNs, so
    // the next connect stays pending.
    platform::LoopbackListener full;
    ASSERT_TRUE(full.Listen(0, 0));
    TSocketProtocol3 first;
    ASSERT_EQ(first.Connect("127.0.0.1", full.Port()), 0);

    test_support::TestClock clock;
    tcp.SetClock(&clock);
    const Resources before;
    const std::int32_t code = tcp.Connect("127.0.0.1", full.Port());
    if (code == 0 || clock.Elapsed() == 0) GTEST_SKIP() << "this system completed or refused the connection at once";
    EXPECT_EQ(code, 4002);
    EXPECT_GT(clock.Elapsed(), 3500u);
    EXPECT_LE(clock.Elapsed(), 3505u);
    EXPECT_EQ(Resources{}, before);
}

}  // namespace
