// TComDevice and TSocketDevice: the registrar reached over a serial port and over TCP. Each
// hands the command layer's RunCommand to its link protocol v3 object with the access password;
// the serial one also owns its port and initialises the registrar when it is enabled.
#include "link/uComProtocol3.h"
#include "link/uCommManager.h"
#include "link/uSocketProtocol3.h"
#include "registrar/registrar_codes.h"
#include "registrar/uDevice.h"

namespace {

// Sent before the serial port is closed: tells the registrar the session is over.
constexpr char kEndOfSession = 0x04;
// Closing the port purges its output queue, which would drop the byte just written before it
// left the line (a USB adapter or a pseudo-terminal holds it for some milliseconds); so the
// write waits this long before the port is closed.
constexpr std::uint32_t kEndOfSessionDrainMs = 50;

}  // namespace

// ---- Serial ----

TComDevice::TComDevice() : FComPort(std::make_unique<TComPort>()) {
    FCOMProtocol3Impl = std::make_unique<TCOMProtocol3>(FComPort.get());
}

TComDevice::~TComDevice() {
    Disable();
    FCOMProtocol3Impl.reset();  // it refers to the port, so it goes first
    FComPort.reset();
}

std::int32_t TComDevice::RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                                    bool WaitResponse) {
    FResponse.clear();
    return FCOMProtocol3Impl->RunCommand(FResponse, FConnectPwd, Cmd, Data, Timeout, WaitResponse);
}

std::int32_t TComDevice::Enable(std::int32_t Port, std::int32_t Baud) {
    FComPort->Close();
    FComPort->SetPortNumber(Port);
    FComPort->SetBaudRateAsInt(Baud);
    if (!FComPort->Open()) return kResultPortUnavailable;
    const std::int32_t r = SetParams();
    if (r != 0) FComPort->Close();
    return r;
}

void TComDevice::Disable() {
    if (FComPort->Opened()) FComPort->WriteStr(std::string(1, kEndOfSession), kEndOfSessionDrainMs);
    FComPort->Close();
}

void TComDevice::CheckProtocol() {}

// ---- TCP ----

TSocketDevice::TSocketDevice() { FSocketProtocol3Impl = std::make_unique<TSocketProtocol3>(); }

TSocketDevice::~TSocketDevice() {
    Disable();
    FSocketProtocol3Impl.reset();
}

std::int32_t TSocketDevice::RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                                       bool WaitResponse) {
    auto *protocol = dynamic_cast<TSocketProtocol3 *>(FSocketProtocol3Impl.get());
    if (!protocol) return 0;
    FResponse.clear();
    return protocol->RunCommand(FResponse, FConnectPwd, Cmd, Data, Timeout, WaitResponse);
}

std::int32_t TSocketDevice::Enable(const std::string &IPAddress, std::int32_t TCPPort) {
    return static_cast<TSocketProtocol3 &>(*FSocketProtocol3Impl).Connect(IPAddress, TCPPort);
}

void TSocketDevice::Disable() { static_cast<TSocketProtocol3 &>(*FSocketProtocol3Impl).Disconnect(); }

void TSocketDevice::CheckProtocol() {}
