// TDriver's connection: the enable hook (a new registrar object from the settings, the protocol
// log's level and file, the link, the registrar's identity, the automatic cut flag and the
// programming of table 2), the disable hook, and the per-operation reconnection of a TCP link.
#include "automation/variant_convert.h"
#include "common/log_stamp.h"
#include "common/Common.Log.h"
#include "link/uCommManager.h"
#include "driver/uDriver.h"
#include "platform/codepage.h"
#include "registrar/registrar_error_texts.h"

namespace {

std::string Ansi(const WideString &text) { return platform::WideToCodePage(platform::CodePage::Cp1251, text); }

// Protocol log level 2: information and errors.
constexpr std::uint8_t kProtocolLogOn = 2;
// Mode 4: programming.
constexpr std::uint8_t kProgrammingMode = 4;
// Table 2, field 24: the registrar cuts the paper after each document by itself.
constexpr std::uint8_t kAutoCutField = 24;

}  // namespace

void TDriver::StartProtocolLog() {
    TLog::SetLevel(GetSettingValueBool(OLESTR("WriteProtocolLog")) ? kProtocolLogOn : 0);
    TLog::SetFileName(LogFolder() + OLESTR("ProtocolDebug_") + LogDateStamp(platform::DefaultClock().Now()) +
                      OLESTR(".log"));
    TLog::Start();
}

void TDriver::ReadRegistrarIdentity(TDevice &Device) {
    FECRSerialNum.clear();
    FKKTRegNum.clear();
    FFNSerialNum.clear();
    FUserINN.clear();
    FUserName.clear();
    // Each read is best effort: a registrar that lacks one still works.
    Device.GetECRSerialNum(FECRSerialNum);
    Device.GetKKTRegNum(FKKTRegNum);
    Device.GetFNSerialNum(FFNSerialNum);
    Device.GetUserINN(FUserINN);
    Device.GetUserName(FUserName);
}

std::int32_t TDriver::OpenConfiguredLink(TDevice &Device) {
    if (Device.GetConnectionType() != 0) {
        const std::string address = Ansi(GetSettingValueStr(OLESTR("IPAddress")));
        const std::int32_t port = GetSettingValueInt(OLESTR("TCPPort"));
        Device.SetIPAddress(address);
        Device.SetTCPPort(port);
        std::int32_t r = Device.Enable(address, port);
        if (r == 0) r = Device.SetParams();
        return r;
    }
    const std::int32_t port = GetSettingValueInt(OLESTR("PortNumber"));
    const std::int32_t baud = GetSettingValueInt(OLESTR("BaudRate"));
    Device.SetPortNumber(port);
    Device.SetBaudRate(baud);
    return Device.Enable(port, baud);
}

std::int32_t TDriver::ConnectDevice(WideString &ResultDescription) {
    ResultDescription.clear();
    FreeDevice();
    const std::int32_t connectionType = GetSettingValueInt(OLESTR("ConnectionType"));
    FDevice = MakeDevice(connectionType);
    TDevice &device = *FDevice;
    FFullCutCode = GetSettingValueInt(OLESTR("FullCutCode"));
    FPartialCutCode = GetSettingValueInt(OLESTR("PartialCutCode"));
    device.SetConnectPwd(Ansi(GetSettingValueStr(OLESTR("ConnectPassword"))));
    device.SetOperatorPwd(Ansi(GetSettingValueStr(OLESTR("OperatorPassword"))));
    device.SetConnectionType(connectionType);
    FDisableCut = GetSettingValueBool(OLESTR("DisableCut"));
    StartProtocolLog();
    TLog::StartLine(kDriverLogCaption, OLESTR("Start Enable"));
    FCutMarker = GetSettingValueStr(OLESTR("CutString"));
    if (FCutMarker.empty()) FCutMarker = WideString(1, static_cast<OLECHAR>(FFullCutCode));

    std::int32_t code = OpenConfiguredLink(device);
    if (code == 0) {
        ReadRegistrarIdentity(device);
        FLineLen = device.GetLineLen();
        device.CancelReceipt();
        code = device.EnterMode(kProgrammingMode, std::string());
    }
    if (code == 0) code = device.GetCommonValueBool(kAutoCutField, FAutoCut);
    if (code == 0) {
        // Fields 3, 4 and 5 of table 2 are set to 2 on every connection; failures do not matter.
        for (std::uint8_t field : {3, 4, 5}) device.SetCommonValueByte(field, 2);
        code = device.ExitMode();
    }
    ResultDescription = registrar::RegistrarResultText(code);
    TLog::ResultLine(kDriverLogCaption, OLESTR("Enable"), ResultDescription, code);
    return code;
}

std::int32_t TDriver::DisconnectDevice(WideString &ResultDescription) {
    TLog::StartLine(kDriverLogCaption, OLESTR("Start Disable"));
    FreeDevice();
    ResultDescription = registrar::RegistrarResultText(kResultOk);
    TLog::ResultLine(kDriverLogCaption, OLESTR("Disable"), ResultDescription, kResultOk);
    return kResultOk;
}

std::int32_t TDriver::ConnectSocket() {
    DisconnectSocket();
    if (!FDevice || FDevice->GetConnectionType() != 1) return kResultOk;
    return FDevice->Enable(FDevice->GetIPAddress(), FDevice->GetTCPPort());
}

void TDriver::DisconnectSocket() {
    if (FDevice && FDevice->GetConnectionType() == 1) FDevice->Disable();
}

std::int32_t TDriver::RestoreLink(TDevice &Device) {
    if (auto *serial = dynamic_cast<TComDevice *>(&Device)) {
        serial->ComPort().Close();
        return serial->ComPort().Open() ? kResultOk : kResultPortUnavailable;
    }
    Device.Disable();
    return Device.Enable(Device.GetIPAddress(), Device.GetTCPPort());
}
