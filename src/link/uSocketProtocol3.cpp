// TSocketProtocol3: connecting, disconnecting and the v3 exchange over TCP.
//
// Receiving: every recv is preceded by a wait for the socket to become readable, at most the
// 5000 ms receive time-out, measured on the protocol's clock (see input_wait.h); the socket's
// own SO_RCVTIMEO is set to the same 5000 ms as a second bound. A recv that returns 0 means
// the registrar closed the connection: the read fails (1011) instead of delivering 0x00 bytes.
#include "link/uSocketProtocol3.h"

#include "link/exchange_v3.h"
#include "link/input_wait.h"
#include "link/link_codes.h"

namespace {

// The socket's receive side as the link's wait sees it.
class SocketInput final : public linkv3::InputSource {
public:
    explicit SocketInput(platform::TcpSocket &s) : s_(s) {}
    long PendingInput() override { return s_.Readable(); }
    bool HasInputEvent() const override { return true; }
    void WaitInputEvent(std::uint32_t ms) override { s_.WaitReadable(ms); }

private:
    platform::TcpSocket &s_;
};

// A connection in progress as the link's wait sees it: ready once it completed or failed.
class ConnectProgress final : public linkv3::InputSource {
public:
    explicit ConnectProgress(platform::TcpSocket &s) : s_(s) {}
    long PendingInput() override {
        state_ = s_.ConnectState();
        return state_ == 0 ? 0 : 1;
    }
    bool HasInputEvent() const override { return true; }
    void WaitInputEvent(std::uint32_t ms) override { s_.WaitConnect(ms); }
    bool Connected() const { return state_ == 1; }

private:
    platform::TcpSocket &s_;
    int state_ = 0;
};

class SocketLine final : public linkv3::FrameLine {
public:
    SocketLine(platform::TcpSocket &s, platform::Clock &clock) : s_(s), clock_(clock) {}

    bool ReadFirstByte(std::uint8_t &value, std::uint32_t) override { return ReadBytes(&value, 1); }
    bool ReadLengthBytes(std::uint8_t &low, std::uint8_t &high) override {
        unsigned char two[2];
        const long n = Receive(two, 2);
        if (n <= 0) return false;
        // TCP keeps no message boundaries: a length split over two segments is read on.
        if (n == 1 && !ReadBytes(two + 1, 1)) return false;
        low = two[0];
        high = two[1];
        return true;
    }
    bool ReadNextByte(std::uint8_t &value) override { return ReadBytes(&value, 1); }
    bool WriteFrame(const std::string &frame) override {
        return s_.IsOpen() && s_.Send(frame.data(), frame.size()) >= 0;
    }

private:
    bool ReadBytes(std::uint8_t *p, std::size_t n) { return Receive(p, n) == static_cast<long>(n); }

    // One recv after the wait for input; -1 on a failure, a time-out or a closed connection.
    long Receive(void *p, std::size_t n) {
        if (!s_.IsOpen()) return -1;
        SocketInput input(s_);
        if (linkv3::WaitForInput(clock_, TSocketProtocol3::kReceiveTimeoutMs, input) != linkv3::WaitOutcome::Ready)
            return -1;
        const long got = s_.Receive(p, n);
        return got == 0 ? -1 : got;
    }

    platform::TcpSocket &s_;
    platform::Clock &clock_;
};

// Blanks (and control characters) trimmed at both ends.
std::string Trimmed(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

}  // namespace

TSocketProtocol3::~TSocketProtocol3() { Disconnect(); }

std::int32_t TSocketProtocol3::FailConnect(std::int32_t code) {
    FSocket.Close();
    platform::SocketLibraryStop();
    return code;
}

std::int32_t TSocketProtocol3::Connect(const std::string &IPAddress, std::int32_t TCPPort) {
    Disconnect();
    if (!platform::SocketLibraryStart()) return linkv3::kSocketLibrary;
    std::uint32_t address = 0;
    if (!platform::ParseIPv4Address(Trimmed(IPAddress), address)) return FailConnect(linkv3::kBadAddress);
    const auto port = static_cast<std::uint16_t>(static_cast<std::uint32_t>(TCPPort) & 0xFFFFu);
    if (!FSocket.Create()) return FailConnect(linkv3::kSocketCreate);
    if (!FSocket.SetBlocking(false)) return FailConnect(linkv3::kSocketCreate);

    switch (FSocket.Connect(address, port)) {
    case platform::TcpSocket::ConnectStatus::Failed: return FailConnect(linkv3::kConnectFailed);
    case platform::TcpSocket::ConnectStatus::InProgress: {
        ConnectProgress progress(FSocket);
        if (linkv3::WaitForInput(Clock(), kConnectWaitMs, progress) != linkv3::WaitOutcome::Ready ||
            !progress.Connected())
            return FailConnect(linkv3::kConnectFailed);
        break;
    }
    case platform::TcpSocket::ConnectStatus::Connected: break;
    }
    if (!FSocket.SetBlocking(true) || !FSocket.SetReceiveTimeout(kReceiveTimeoutMs))
        return FailConnect(linkv3::kConnectFailed);
    return kResultOk;
}

void TSocketProtocol3::Disconnect() {
    if (!FSocket.IsOpen()) return;
    FSocket.Shutdown();
    if (!FSocket.Close()) return;
    platform::SocketLibraryStop();
}

std::int32_t TSocketProtocol3::RunCommand(std::string &FResponse, const std::string &FConnectPwd,
                                          const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                                          bool WaitResponse) {
    FResponse.clear();
    SocketLine line(FSocket, Clock());
    return linkv3::RunCommand(line, OLESTR("TSocketProtocol3"), FResponse,
                              linkv3::Command{FConnectPwd, Cmd, Data, Timeout, WaitResponse});
}
