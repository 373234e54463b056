// The parts of TcpSocket that are the same on both systems: a receive bounded in time, a send of
// a whole buffer and a loopback client connection, each built on the per-system calls.
#include "platform/tcp_socket.h"

namespace platform {

long TcpSocket::ReceiveWithin(void *data, std::size_t size, std::uint32_t ms) {
    if (!IsOpen()) return -1;
    WaitReadable(ms);
    const long ready = Readable();
    if (ready <= 0) return ready;
    const long got = Receive(data, size);
    return got > 0 ? got : -1;  // 0: the peer closed the connection
}

bool TcpSocket::SendAll(const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const long sent = IsOpen() ? Send(p, size) : -1;
        if (sent <= 0) return false;
        p += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool ConnectLoopback(TcpSocket &client, std::uint16_t port, std::uint32_t ms) {
    std::uint32_t address = 0;
    if (!ParseIPv4Address("127.0.0.1", address) || !client.Create() || !client.SetBlocking(false)) {
        client.Close();
        return false;
    }
    TcpSocket::ConnectStatus status = client.Connect(address, port);
    if (status == TcpSocket::ConnectStatus::InProgress) {
        client.WaitConnect(ms);
        status = client.ConnectState() == 1 ? TcpSocket::ConnectStatus::Connected : TcpSocket::ConnectStatus::Failed;
    }
    if (status != TcpSocket::ConnectStatus::Connected || !client.SetBlocking(true)) {
        client.Close();
        return false;
    }
    return true;
}

}  // namespace platform
