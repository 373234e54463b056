// TCP sockets on POSIX: BSD sockets, poll for the waits, MSG_NOSIGNAL so that a send to a closed
// connection fails instead of killing the process with SIGPIPE.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/posix/poll_wait.h"
#include "platform/tcp_socket.h"
#include "platform/tcp_socket_counters.h"

namespace platform {
namespace {

using namespace socket_counters;

// handle_ holds the descriptor widened to intptr_t; this narrows it back.
int Fd(std::intptr_t h) { return static_cast<int>(h); }

// poll takes a signed int time-out, so larger values are clamped to INT_MAX: 0x80000000 ms becomes
// 0x7FFFFFFF instead of turning negative, which poll would take as waiting forever.
int ClampMs(std::uint32_t ms) { return ms > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(ms); }

}  // namespace

// POSIX sockets need no library set-up, so a start only honours an injected failure and counts
// itself.
bool SocketLibraryStart() {
    if (TakeInjectedFailure(failStarts)) return false;
    ++libraryStarts;
    return true;
}

void SocketLibraryStop() {
    // The guard keeps an unmatched stop from taking the count below zero.
    if (libraryStarts > 0) --libraryStarts;
}

bool ParseIPv4Address(const std::string &text, std::uint32_t &networkOrder) {
    if (text.find('\0') != std::string::npos) return false;  // the C parser would stop there
    networkOrder = ::inet_addr(text.c_str());
    return networkOrder != INADDR_NONE;
}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Create() {
    // Any earlier socket is closed first; openSockets counts the descriptors made by Create and
    // Accept, and Close decrements it.
    Close();
    if (TakeInjectedFailure(failCreates)) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return false;
    handle_ = fd;
    ++openSockets;
    return true;
}

bool TcpSocket::SetBlocking(bool blocking) {
    const int fd = Fd(handle_);
    // The current flags are read first so that only O_NONBLOCK changes.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

TcpSocket::ConnectStatus TcpSocket::Connect(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    if (::connect(Fd(handle_), reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0)
        return ConnectStatus::Connected;
    // EINPROGRESS comes from a non-blocking socket, and after EINTR the connect goes on in the
    // background, so both count as in progress for ConnectState to settle.
    return errno == EINPROGRESS || errno == EINTR ? ConnectStatus::InProgress : ConnectStatus::Failed;
}

int TcpSocket::ConnectState() {
    // With a 0 time-out the poll does not wait; the result is 1 connected, 0 still pending, -1
    // failed.
    const int revents = posix::PollReady(Fd(handle_), POLLOUT, 0);
    if (revents < 0) return -1;
    if (revents == 0) return 0;
    int err = 0;
    socklen_t len = sizeof err;
    // A refused connect also wakes poll, so SO_ERROR is checked before the socket counts as
    // connected.
    if (::getsockopt(Fd(handle_), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return -1;
    // Readiness without POLLOUT, such as a hang-up alone, counts as a failure.
    return (revents & POLLOUT) ? 1 : -1;
}

// The poll result is dropped; ConnectState reports the outcome afterwards.
void TcpSocket::WaitConnect(std::uint32_t ms) { posix::PollReady(Fd(handle_), POLLOUT, ClampMs(ms)); }

bool TcpSocket::SetReceiveTimeout(std::uint32_t ms) {
    // The milliseconds are split into seconds and microseconds: 2500 ms gives 2 s and 500000 µs. A
    // value of 0 sets no time-out.
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    return ::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

long TcpSocket::Send(const void *data, std::size_t size) {
    ssize_t n;
    do {
        // Unlike TcpConnection::Write, this sends once and returns a count that may be partial;
        // only EINTR is retried.
        n = ::send(Fd(handle_), data, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<long>(n);
}

long TcpSocket::Receive(void *data, std::size_t size) {
    ssize_t n;
    do {
        n = ::recv(Fd(handle_), data, size, 0);
    } while (n < 0 && errno == EINTR);
    // 0 means the peer closed the connection; -1 covers errors and a time-out set by
    // SetReceiveTimeout.
    return n < 0 ? -1 : static_cast<long>(n);
}

long TcpSocket::Readable() {
    const int revents = posix::PollReady(Fd(handle_), POLLIN, 0);
    if (revents < 0) return -1;
    if (revents == 0) return 0;
    // A hang-up or an error is "readable" too: the next Receive reports it.
    return 1;
}

void TcpSocket::WaitReadable(std::uint32_t ms) { posix::PollReady(Fd(handle_), POLLIN, ClampMs(ms)); }

void TcpSocket::Shutdown() {
    // shutdown ends both directions but leaves the descriptor open until Close.
    if (IsOpen()) ::shutdown(Fd(handle_), SHUT_RDWR);
}

bool TcpSocket::Close() {
    if (!IsOpen()) return true;
    // handle_ is reset and the count decremented even when close fails.
    const int r = ::close(Fd(handle_));
    handle_ = kNone;
    --openSockets;
    return r == 0;
}

LoopbackListener::~LoopbackListener() { Close(); }

bool LoopbackListener::Listen(std::uint16_t port, int backlog, std::string *error) {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    socklen_t len = sizeof sa;
    // getsockname fetches the port chosen for a requested port 0. A failure at any of the three
    // steps closes fd and leaves the listener closed.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    handle_ = fd;
    port_ = ntohs(sa.sin_port);
    return true;
}

bool LoopbackListener::Accept(TcpSocket &client, std::uint32_t ms) {
    if (!IsOpen()) return false;
    const int revents = posix::PollReady(Fd(handle_), POLLIN, ClampMs(ms));
    // A time-out or poll error returns false and leaves client as it was.
    if (revents <= 0) return false;
    const int fd = ::accept4(Fd(handle_), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Any socket client already had is closed, decrementing the count, before it takes the new
    // descriptor, which is then counted.
    client.Close();
    client.handle_ = fd;
    ++openSockets;
    return true;
}

bool LoopbackListener::ConnectionPending() const {
    // The poll uses a 0 time-out, so this asks without waiting.
    return IsOpen() && posix::PollReady(Fd(handle_), POLLIN, 0) > 0;
}

void LoopbackListener::Close() {
    // The listening descriptor is never counted in openSockets, so closing it leaves the count
    // alone.
    if (handle_ != -1) ::close(Fd(handle_));
    handle_ = -1;
    port_ = 0;
}

}  // namespace platform
