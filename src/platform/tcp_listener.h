// A listening TCP socket on the loopback address (127.0.0.1), the connections it accepts, and a
// loopback client connection, for the virtual registrar's network mode and the tests that talk to
// it. POSIX only: no Windows implementation is built, and nothing in the driver uses this header
// (the driver's own sockets live in the link layer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One connected TCP socket; closes itself when destroyed. Movable, not copyable.
class TcpConnection {
public:
    TcpConnection() = default;
    explicit TcpConnection(int fd) : fd_(fd) {}
    ~TcpConnection();
    TcpConnection(TcpConnection &&other) noexcept;
    TcpConnection &operator=(TcpConnection &&other) noexcept;
    TcpConnection(const TcpConnection &) = delete;
    TcpConnection &operator=(const TcpConnection &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Reads up to n bytes, waiting at most timeoutMs for the first one. Returns the count read,
    // 0 on time-out, -1 when the peer has closed the connection or on an error.
    long Read(void *buf, std::size_t n, int timeoutMs);
    // Writes all n bytes; false on error (a peer that went away raises no signal).
    bool Write(const void *buf, std::size_t n);
    void Close();

private:
    int fd_ = -1;
};

class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    // Listens on 127.0.0.1:port; port 0 picks an ephemeral port (see Port()). On failure returns
    // false with the system's reason in *error.
    bool Listen(std::uint16_t port, std::string *error = nullptr);
    bool IsListening() const { return fd_ >= 0; }
    std::uint16_t Port() const { return port_; }
    // Waits at most timeoutMs for a client; a closed connection on time-out or error.
    TcpConnection Accept(int timeoutMs);
    void Close();

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A client connection to 127.0.0.1:port; closed when the connection is refused or not made
// within timeoutMs.
TcpConnection ConnectLoopback(std::uint16_t port, int timeoutMs);

}  // namespace platform
