// TCOMProtocol3: the v3 exchange over a serial port.
#include "link/uComProtocol3.h"

#include "link/exchange_v3.h"
#include "link/link_codes.h"

namespace {

// The port's reads as the frame reader sees them.
class PortLine final : public linkv3::FrameLine {
public:
    explicit PortLine(TComPort &port) : port_(port) {}

    bool ReadFirstByte(std::uint8_t &value, std::uint32_t waitMs) override { return port_.ReadByte(value, waitMs); }
    bool ReadLengthBytes(std::uint8_t &low, std::uint8_t &high) override {
        std::string two;
        if (!port_.ReadString(2, two) || two.size() < 2) return false;
        low = static_cast<std::uint8_t>(two[0]);
        high = static_cast<std::uint8_t>(two[1]);
        return true;
    }
    bool ReadNextByte(std::uint8_t &value) override { return port_.ReadByte(value); }
    bool WriteFrame(const std::string &frame) override { return port_.WriteStr(frame); }

private:
    TComPort &port_;
};

}  // namespace

std::int32_t TCOMProtocol3::RunCommand(std::string &FResponse, const std::string &FConnectPwd, const std::string &Cmd,
                                       const std::string &Data, std::uint32_t Timeout, bool WaitResponse) {
    FResponse.clear();
    if (!FComPort) return kResultPortUnavailable;
    // A purge that fails (a port that will not open) shows as a failed clear-buffer exchange.
    FComPort->Purge(true);
    PortLine line(*FComPort);
    return linkv3::RunCommand(line, OLESTR("TCOMProtocol3"), FResponse,
                              linkv3::Command{FConnectPwd, Cmd, Data, Timeout, WaitResponse});
}
