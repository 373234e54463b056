// The loopback TCP pieces the emulator is built on, on both systems: a listener whose port is
// taken says why, a connection shows as pending until accepted, a client connects and both ends
// exchange whole buffers, a receive bounded in
// time tells "nothing yet" from "the peer is gone", and a refused connection leaves no socket.
#include <gtest/gtest.h>

#include <string>

#include "platform/tcp_socket.h"

namespace {

class LoopbackTcp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::SocketLibraryStart());
        std::string error;
        ASSERT_TRUE(listener.Listen(0, 4, &error)) << error;
    }
    void TearDown() override {
        listener.Close();
        platform::SocketLibraryStop();
    }
    platform::LoopbackListener listener;
};

TEST_F(LoopbackTcp, TakenPortIsRefusedWithReason) {
    platform::LoopbackListener second;
    std::string error;
    EXPECT_FALSE(second.Listen(listener.Port(), 4, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(LoopbackTcp, ConnectionPendingUntilAccepted) {
    EXPECT_FALSE(listener.ConnectionPending()) << "no client yet";
    platform::TcpSocket client, server;
    ASSERT_TRUE(platform::ConnectLoopback(client, listener.Port(), 3000));
    EXPECT_TRUE(listener.ConnectionPending());
    EXPECT_TRUE(listener.ConnectionPending()) << "asking again accepts nothing";
    ASSERT_TRUE(listener.Accept(server, 0));
    EXPECT_FALSE(listener.ConnectionPending()) << "accepted";
}

TEST_F(LoopbackTcp, ConnectExchangeAndPeerGone) {
    const int open = platform::TcpSocket::OpenCount();
    platform::TcpSocket client, server;
    ASSERT_TRUE(platform::ConnectLoopback(client, listener.Port(), 3000));
    ASSERT_TRUE(listener.Accept(server, 3000));
    char buf[64] = {};
    EXPECT_EQ(server.ReceiveWithin(buf, sizeof buf, 0), 0) << "nothing sent yet";

    const std::string big(100000, 'k');  // more than one send call may take
    std::string got;
    ASSERT_TRUE(client.SendAll("abc", 3));
    EXPECT_EQ(server.ReceiveWithin(buf, sizeof buf, 3000), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    ASSERT_TRUE(server.SendAll(big.data(), big.size()));
    while (got.size() < big.size()) {
        char chunk[8192];
        const long n = client.ReceiveWithin(chunk, sizeof chunk, 3000);
        ASSERT_GT(n, 0);
        got.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, big);

    client.Shutdown();
    client.Close();
    EXPECT_EQ(server.ReceiveWithin(buf, sizeof buf, 3000), -1) << "the peer closed the connection";
    server.Close();
    EXPECT_EQ(platform::TcpSocket::OpenCount(), open);
}

TEST_F(LoopbackTcp, RefusedConnectionLeavesNoSocket) {
    std::uint16_t closedPort = 0;
    {
        platform::LoopbackListener l;
        ASSERT_TRUE(l.Listen(0));
        closedPort = l.Port();
    }
    const int open = platform::TcpSocket::OpenCount();
    platform::TcpSocket client;
    EXPECT_FALSE(platform::ConnectLoopback(client, closedPort, 3000));
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(platform::TcpSocket::OpenCount(), open);
    char buf[4];
    EXPECT_EQ(client.ReceiveWithin(buf, sizeof buf, 0), -1);
    EXPECT_FALSE(client.SendAll("x", 1));
}

}  // namespace
