// TCP sockets on Windows: Winsock, started as version 1.1; select for the waits. A connection
// that fails shows up in the exception set of select, so the connect wait watches both sets.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <string>

#include "platform/tcp_socket.h"
#include "platform/tcp_socket_counters.h"

namespace platform {
namespace {

using namespace socket_counters;

// The handle is stored as std::intptr_t; S casts it back to the SOCKET that each Winsock call
// needs.
SOCKET S(std::intptr_t h) { return static_cast<SOCKET>(h); }

// Splits milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 us, and 0 gives a
// zero wait, so select only polls.
timeval Tv(std::uint32_t ms) { return timeval{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)}; }

// select on one socket: bit 1 readable, bit 2 writable, bit 4 exception; 0 on time-out, -1 on
// failure.
int SelectOne(SOCKET s, bool read, bool write, std::uint32_t ms) {
    fd_set rs, ws, es;
    FD_ZERO(&rs);
    FD_ZERO(&ws);
    FD_ZERO(&es);
    if (read) FD_SET(s, &rs);
    // A write wait also watches the exception set, where a failed non-blocking connect is
    // reported.
    if (write) {
        FD_SET(s, &ws);
        FD_SET(s, &es);
    }
    timeval tv = Tv(ms);
    // Winsock ignores the first argument of select. A set that is not watched is passed as null
    // and stays cleared, so its bit is 0; a connect that failed and shows only as an exception
    // gives 4.
    const int r = ::select(0, read ? &rs : nullptr, write ? &ws : nullptr, write ? &es : nullptr, &tv);
    if (r == SOCKET_ERROR) return -1;
    if (r == 0) return 0;
    return (FD_ISSET(s, &rs) ? 1 : 0) | (FD_ISSET(s, &ws) ? 2 : 0) | (FD_ISSET(s, &es) ? 4 : 0);
}

// The last Winsock error as text: the usual reasons by name, any other by number.
std::string SocketErrorText() {
    const int code = ::WSAGetLastError();
    switch (code) {
    case WSAEADDRINUSE: return "the address is already in use";
    case WSAEACCES: return "permission denied";
    case WSANOTINITIALISED: return "the socket library is not started";
    default: return "Winsock error " + std::to_string(code);
    }
}

}  // namespace

bool SocketLibraryStart() {
    if (TakeInjectedFailure(failStarts)) return false;
    WSADATA data{};
    // libraryStarts counts only successful starts, so SocketLibraryStop calls WSACleanup at most
    // once for each WSAStartup that succeeded.
    if (::WSAStartup(0x0101, &data) != 0) return false;
    ++libraryStarts;
    return true;
}

void SocketLibraryStop() {
    if (libraryStarts > 0) {
        --libraryStarts;
        ::WSACleanup();
    }
}

bool ParseIPv4Address(const std::string &text, std::uint32_t &networkOrder) {
    // c_str would end the text at an embedded NUL, and inet_addr would parse only the part before
    // it, so such text is refused.
    if (text.find('\0') != std::string::npos) return false;
    networkOrder = ::inet_addr(text.c_str());
    return networkOrder != INADDR_NONE;
}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Create() {
    // Any socket already held is closed and counted down first, so openSockets stays matched to
    // the open handles.
    Close();
    if (TakeInjectedFailure(failCreates)) return false;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    handle_ = static_cast<std::intptr_t>(s);
    ++openSockets;
    return true;
}

bool TcpSocket::SetBlocking(bool blocking) {
    // FIONBIO takes the inverse flag: 1 makes the socket non-blocking.
    u_long nonBlocking = blocking ? 0 : 1;
    return ::ioctlsocket(S(handle_), FIONBIO, &nonBlocking) == 0;
}

TcpSocket::ConnectStatus TcpSocket::Connect(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    if (::connect(S(handle_), reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0) return ConnectStatus::Connected;
    // On a non-blocking socket WSAEWOULDBLOCK means the connect has started; ConnectState polls
    // for its outcome.
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? ConnectStatus::InProgress : ConnectStatus::Failed;
}

int TcpSocket::ConnectState() {
    const int r = SelectOne(S(handle_), false, true, 0);
    // A select failure or the exception bit counts as failure; 0 means no set fired, so the
    // connect is still pending.
    if (r < 0 || (r & 4)) return -1;
    if (r == 0) return 0;
    int err = 0;
    int len = sizeof err;
    // A writable socket is confirmed through SO_ERROR; 1 is returned only when no error is
    // pending.
    if (::getsockopt(S(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&err), &len) != 0 || err != 0)
        return -1;
    return 1;
}

// The select result is dropped; the caller learns the outcome from ConnectState.
void TcpSocket::WaitConnect(std::uint32_t ms) { SelectOne(S(handle_), false, true, ms); }

bool TcpSocket::SetReceiveTimeout(std::uint32_t ms) {
    const DWORD value = ms;  // Winsock takes milliseconds as a DWORD
    return ::setsockopt(S(handle_), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&value), sizeof value) == 0;
}

long TcpSocket::Send(const void *data, std::size_t size) {
    const int n = ::send(S(handle_), static_cast<const char *>(data), static_cast<int>(size), 0);
    return n == SOCKET_ERROR ? -1 : n;
}

long TcpSocket::Receive(void *data, std::size_t size) {
    const int n = ::recv(S(handle_), static_cast<char *>(data), static_cast<int>(size), 0);
    // 0 is the peer's orderly close; -1 is a failure, which includes the time-out set by
    // SetReceiveTimeout.
    return n == SOCKET_ERROR ? -1 : n;
}

long TcpSocket::Readable() {
    const int r = SelectOne(S(handle_), true, false, 0);
    if (r < 0) return -1;
    return r ? 1 : 0;
}

void TcpSocket::WaitReadable(std::uint32_t ms) { SelectOne(S(handle_), true, false, ms); }

void TcpSocket::Shutdown() {
    if (IsOpen()) ::shutdown(S(handle_), SD_BOTH);
}

bool TcpSocket::Close() {
    if (!IsOpen()) return true;
    const int r = ::closesocket(S(handle_));
    // The handle is reset and the counter lowered even when closesocket fails; only the return
    // value reports that failure.
    handle_ = kNone;
    --openSockets;
    return r == 0;
}

LoopbackListener::~LoopbackListener() { Close(); }

bool LoopbackListener::Listen(std::uint16_t port, int backlog, std::string *error) {
    Close();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        if (error) *error = SocketErrorText();
        return false;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // The listener binds to loopback only. With port 0 the system picks the port, and getsockname
    // reads it back into port_.
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    int len = sizeof sa;
    if (::bind(s, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || ::listen(s, backlog) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&sa), &len) != 0) {
        // The error text is taken before closesocket, which can replace the last Winsock error.
        if (error) *error = SocketErrorText();
        ::closesocket(s);
        return false;
    }
    // Listener sockets are not counted in openSockets, and Close does not count them down either.
    handle_ = static_cast<std::intptr_t>(s);
    port_ = ntohs(sa.sin_port);
    return true;
}

bool LoopbackListener::Accept(TcpSocket &client, std::uint32_t ms) {
    if (!IsOpen()) return false;
    if (SelectOne(S(handle_), true, false, ms) <= 0) return false;
    const SOCKET s = ::accept(S(handle_), nullptr, nullptr);
    if (s == INVALID_SOCKET) return false;
    const BOOL one = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&one), sizeof one);
    // The client's previous socket is closed and counted down before the accepted one is stored
    // and counted.
    client.Close();
    client.handle_ = static_cast<std::intptr_t>(s);
    ++openSockets;
    return true;
}

bool LoopbackListener::ConnectionPending() const {
    return IsOpen() && SelectOne(S(handle_), true, false, 0) > 0;
}

void LoopbackListener::Close() {
    if (handle_ != -1) ::closesocket(S(handle_));
    handle_ = -1;
    port_ = 0;
}

}  // namespace platform
