// The loopback TCP listener and connections on POSIX: BSD sockets, poll-based waits, writes with
// MSG_NOSIGNAL so that a vanished peer gives an error instead of SIGPIPE.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/posix/poll_wait.h"
#include "platform/tcp_listener.h"

namespace platform {
namespace {

// Waits until fd is ready for the given events: 1 ready, 0 time-out, -1 error.
int WaitFor(int fd, short events, int timeoutMs) {
    // PollReady's positive result is reduced to 1, so callers such as ConnectLoopback can test for
    // == 1 whatever event bits were set.
    const int r = posix::PollReady(fd, events, timeoutMs);
    return r <= 0 ? r : 1;
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void NoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

TcpConnection::~TcpConnection() { Close(); }

// The moved-from connection is left holding -1, so its destructor closes nothing and the
// descriptor keeps a single owner.
TcpConnection::TcpConnection(TcpConnection &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpConnection &TcpConnection::operator=(TcpConnection &&other) noexcept {
    if (this != &other) {
        // The connection's own descriptor is released before it takes the other's; the self-check
        // above keeps a self-move from closing the descriptor it would keep.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

long TcpConnection::Read(void *buf, std::size_t n, int timeoutMs) {
    if (fd_ < 0) return -1;
    // recv runs only after poll reports the descriptor readable; a time-out returns 0 without
    // reading.
    int ready = WaitFor(fd_, POLLIN, timeoutMs);
    if (ready < 0) return -1;
    if (ready == 0) return 0;
    ssize_t got;
    do {
        got = ::recv(fd_, buf, n, 0);
    } while (got < 0 && errno == EINTR);
    // An orderly close and an error both give -1, which keeps 0 free to mean a time-out.
    if (got <= 0) return -1;  // 0: the peer closed the connection
    return static_cast<long>(got);
}

bool TcpConnection::Write(const void *buf, std::size_t n) {
    if (fd_ < 0) return false;
    const char *p = static_cast<const char *>(buf);
    // send may take fewer than n bytes, so the loop advances past what was sent and retries after
    // EINTR: for 10 bytes and a first send of 6, the next call sends the other 4.
    while (n > 0) {
        ssize_t w = ::send(fd_, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void TcpConnection::Close() {
    // shutdown ends the connection in both directions for the peer before the descriptor is
    // released.
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
    }
    fd_ = -1;
}

TcpListener::~TcpListener() { Close(); }

bool TcpListener::Listen(std::uint16_t port, std::string *error) {
    Close();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // SO_REUSEADDR lets a restarted listener bind a port still held by connections in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Loopback(port);
    // The backlog of 8 bounds the connections queued before Accept takes them; on failure the
    // socket is closed, so no descriptor is left behind.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // getsockname reads back the bound address, which is how a requested port 0 becomes the real
    // ephemeral port kept in port_.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    fd_ = fd;
    port_ = ntohs(a.sin_port);
    return true;
}

TcpConnection TcpListener::Accept(int timeoutMs) {
    // A time-out and a poll error both give a default, closed connection.
    if (fd_ < 0 || WaitFor(fd_, POLLIN, timeoutMs) <= 0) return TcpConnection();
    int c;
    do {
        c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    } while (c < 0 && errno == EINTR);
    if (c < 0) return TcpConnection();
    // TCP_NODELAY sends small writes at once instead of holding them back to combine them.
    NoDelay(c);
    return TcpConnection(c);
}

void TcpListener::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    port_ = 0;
}

TcpConnection ConnectLoopback(std::uint16_t port, int timeoutMs) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return TcpConnection();
    sockaddr_in a = Loopback(port);
    int r = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    // A non-blocking connect usually reports EINPROGRESS; once poll finds the socket writable,
    // SO_ERROR says whether it succeeded. A time-out or poll error leaves r nonzero, so the socket
    // is closed.
    if (r != 0 && errno == EINPROGRESS && WaitFor(fd, POLLOUT, timeoutMs) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        r = err == 0 ? 0 : -1;
    }
    if (r != 0) {
        ::close(fd);
        return TcpConnection();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor was put back into blocking mode just above, so the returned connection
    // behaves like an accepted one.
    NoDelay(fd);
    return TcpConnection(fd);
}

}  // namespace platform
