// The TCP link: TCustomSocketProtocol, the base of the TCP link protocols, and
// TSocketProtocol3, link protocol v3 over one TCP connection: connecting (non-blocking connect
// bounded by 3500 ms, then blocking with a 5000 ms receive time-out), disconnecting, and the v3
// exchange with one send per frame and one recv per byte (two for the length bytes).
// TSocketDevice, which owns this object, belongs to the command layer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/tcp_socket.h"

class TCustomSocketProtocol {
public:
    TCustomSocketProtocol() = default;
    virtual ~TCustomSocketProtocol() = default;
    TCustomSocketProtocol(const TCustomSocketProtocol &) = delete;
    TCustomSocketProtocol &operator=(const TCustomSocketProtocol &) = delete;

    virtual std::int32_t RunCommand(std::string &FResponse, const std::string &FConnectPwd, const std::string &Cmd,
                                    const std::string &Data, std::uint32_t Timeout, bool WaitResponse) = 0;

protected:
    std::string FResponse;  // kept for the command layer's sake; the exchange does not use it
    // The connection; "0" (not connected) while it is not open. The socket library's start-up
    // record lives in the platform layer.
    platform::TcpSocket FSocket;
};

class TSocketProtocol3 : public TCustomSocketProtocol {
public:
    static constexpr std::uint32_t kConnectWaitMs = 3500;
    static constexpr std::uint32_t kReceiveTimeoutMs = 5000;

    ~TSocketProtocol3() override;

    // Connects to IPAddress (numbers-and-dots text, blanks around it ignored) on the low 16 bits
    // of TCPPort. 0, or 4008 (socket library), 4005 (address), 4001 (socket), 4002 (connect).
    // Every failure leaves no socket open and the socket library stopped. A connection that is
    // still open is closed first.
    std::int32_t Connect(const std::string &IPAddress, std::int32_t TCPPort);
    // Shuts the connection down and closes it; nothing when not connected.
    void Disconnect();
    bool Connected() const { return FSocket.IsOpen(); }

    // 0, or the link's result code; as the serial link, without the purge. Timeout is accepted
    // but bounds no wait: every wait is the 5000 ms receive time-out.
    std::int32_t RunCommand(std::string &FResponse, const std::string &FConnectPwd, const std::string &Cmd,
                            const std::string &Data, std::uint32_t Timeout, bool WaitResponse) override;

    // The clock of the connect and receive waits; nullptr: the default clock.
    void SetClock(platform::Clock *clock) { FClock = clock; }
    platform::Clock &Clock() const { return FClock ? *FClock : platform::DefaultClock(); }

private:
    std::int32_t FailConnect(std::int32_t code);

    platform::Clock *FClock = nullptr;
};
