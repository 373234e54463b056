// A TCP socket over IPv4 (Winsock on Windows, BSD sockets on POSIX), the socket library's start
// and stop, the numbers-and-dots address parser, and a loopback listener for the emulator and
// for tests. One header; win32/tcp_socket_win32.cpp and posix/tcp_socket_posix.cpp hold the
// system calls, tcp_socket.cpp the waits and loops built on them for both systems.
//
// Results: Booleans and counts, nothing throws. Sending never raises SIGPIPE on POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Windows Sockets 1.1 (version 0x0101) on Windows; nothing to start on POSIX. Starts and stops
// are counted on both, so that tests can check that every path stops what it started.
bool SocketLibraryStart();
void SocketLibraryStop();
int SocketLibraryStartCount();

// Tests only: the next `starts` library starts and the next `creates` socket creations fail,
// as a machine without a network stack or out of handles would make them fail.
void SetSocketFaultsForTests(int starts, int creates);

// The system's numbers-and-dots IPv4 parser (inet_addr): "a.b.c.d" and the shortened forms
// "a.b.c", "a.b", "a", each part decimal, octal (0...) or hexadecimal (0x...). False for a text
// it does not take, and for 255.255.255.255, which is the parser's "no address" value. The
// address comes back in network byte order.
bool ParseIPv4Address(const std::string &text, std::uint32_t &networkOrder);

class TcpSocket {
public:
    enum class ConnectStatus { Connected, InProgress, Failed };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // An IPv4 stream socket for TCP.
    bool Create();
    bool IsOpen() const { return handle_ != kNone; }
    bool SetBlocking(bool blocking);
    // Starts a connection to the address (network byte order) and port (host byte order).
    ConnectStatus Connect(std::uint32_t address, std::uint16_t port);
    // Whether a connection started by Connect has completed: 1 connected, 0 not yet,
    // -1 failed (refused, unreachable...).
    int ConnectState();
    // Waits up to ms for the connection to complete (or fail); the caller then asks
    // ConnectState.
    void WaitConnect(std::uint32_t ms);
    bool SetReceiveTimeout(std::uint32_t ms);

    // One send call; the count sent, or -1.
    long Send(const void *data, std::size_t size);
    // One recv call; the count received, 0 when the peer closed the connection, -1 on an error
    // or a receive time-out.
    long Receive(void *data, std::size_t size);
    // Without waiting: 1 when a Receive would not block (data, or the peer closed), 0 when
    // nothing is waiting, -1 on an error.
    long Readable();
    // Waits up to ms for Readable to become 1.
    void WaitReadable(std::uint32_t ms);

    // Waits up to ms for data, then one Receive: the count received, 0 when nothing came in
    // time, -1 when the peer closed the connection or on an error.
    long ReceiveWithin(void *data, std::size_t size, std::uint32_t ms);
    // Sends every byte (blocking mode); false on an error.
    bool SendAll(const void *data, std::size_t size);

    void Shutdown();
    // Closes the socket; false when the close call failed (the handle is forgotten anyway).
    bool Close();

    // Sockets of this class open in the process right now.
    static int OpenCount();

private:
    friend class LoopbackListener;
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

// Connects a new socket of client to 127.0.0.1:port within ms and leaves it in blocking mode;
// false (and client closed) when the connection is refused or not made in time.
bool ConnectLoopback(TcpSocket &client, std::uint16_t port, std::uint32_t ms);

// A listening socket on 127.0.0.1 only, on both systems.
class LoopbackListener {
public:
    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    // Listens on 127.0.0.1:port (0: a free port the system picks) with the given backlog. On
    // failure, *error (when given) holds the system's reason.
    bool Listen(std::uint16_t port = 0, int backlog = 4, std::string *error = nullptr);
    std::uint16_t Port() const { return port_; }
    // Waits up to ms for a connection and accepts it into client (blocking mode).
    bool Accept(TcpSocket &client, std::uint32_t ms);
    // Without waiting: true when a connection is waiting to be accepted. Safe to ask from another
    // thread while one accepts.
    bool ConnectionPending() const;
    void Close();
    bool IsOpen() const { return handle_ != -1; }

private:
    std::intptr_t handle_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace platform
