// The serial link: TCustomCOMProtocol, the base of the serial link protocols, and
// TCOMProtocol3, link protocol v3 over a TComPort. RunCommand purges the port and runs the v3
// exchange (exchange_v3.h) with the port's reads: the first byte of each reply awaited for the
// exchange's wait time, the rest with blocking reads under the port's time-outs.
// TComDevice, which owns the port and this object, belongs to the command layer.
#pragma once

#include <cstdint>
#include <string>

#include "link/uCommManager.h"

class TCustomCOMProtocol {
public:
    // The port is not owned.
    explicit TCustomCOMProtocol(TComPort *AComPort) : FComPort(AComPort) {}
    virtual ~TCustomCOMProtocol() = default;
    TCustomCOMProtocol(const TCustomCOMProtocol &) = delete;
    TCustomCOMProtocol &operator=(const TCustomCOMProtocol &) = delete;

    virtual std::int32_t RunCommand(std::string &FResponse, const std::string &FConnectPwd, const std::string &Cmd,
                                    const std::string &Data, std::uint32_t Timeout, bool WaitResponse) = 0;

    TComPort *ComPort() const { return FComPort; }

protected:
    std::string FResponse;  // kept for the command layer's sake; the exchange does not use it
    TComPort *FComPort;
};

class TCOMProtocol3 : public TCustomCOMProtocol {
public:
    using TCustomCOMProtocol::TCustomCOMProtocol;

    // 0, or the link's result code. FResponse is emptied first and holds the registrar's answer
    // on success. Timeout: the wait for the first reply to the task in ms, 0 meaning 15000.
    std::int32_t RunCommand(std::string &FResponse, const std::string &FConnectPwd, const std::string &Cmd,
                            const std::string &Data, std::uint32_t Timeout, bool WaitResponse) override;
};
