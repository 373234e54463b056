// The connection test of the settings page ("Проверка связи"): a fresh registrar object with only
// the access password, its link opened, the registrar's state reported in thirteen lines, the
// link closed again. The test object stays the driver's registrar object until the next enable.
#include <cstdio>

#include "automation/variant_convert.h"
#include "driver/receipt_layout.h"
#include "driver/uDriver.h"
#include "platform/codepage.h"
#include "registrar/registrar_error_texts.h"

namespace {

// Turns a code page 1251 byte string into host text; the model name, the serial number and every
// number of the report pass through it.
WideString Ascii(const std::string &text) {
    return platform::CodePageToWide(platform::CodePage::Cp1251, text);
}

WideString Number(long long n) { return Ascii(std::to_string(n)); }

// "dd.mm.yyyy hh:nn:ss".
WideString StateDateTime(double oleDate) {
    // The OLE date becomes local clock fields first; the 32-byte buffer holds the 19 characters a
    // normal date and time give with room to spare.
    const platform::LocalTime t = platform::OleDateToLocalTime(oleDate);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return Ascii(buf);
}

}  // namespace

std::int32_t TDriver::GetStateReport(WideString &Text) {
    // Cleared first, so a failed read leaves only the error text and never part of a report.
    Text.clear();
    if (!FDevice) {
        Text = registrar::RegistrarResultText(kResultNoDevice);
        return kResultNoDevice;
    }
    TDevice &d = *FDevice;
    std::uint8_t cashier = 0, flags = 0, mode = 0, recState = 0;
    double when = 0;
    std::string serial, soft, modelName;
    std::uint16_t recNumber = 0, dayNumber = 0, build = 0, bootMajor = 0, bootBuild = 0;
    Currency recSum;
    std::uint8_t major = 0, minor = 0, lng = 0, modelIndex = 0, bootMinor = 0, bootLng = 0;
    // GetDevType is asked only after the state read succeeded; the first failing code's registrar
    // text then becomes the whole of Text.
    std::int32_t code = d.GetECRState(cashier, when, flags, serial, soft, mode, recNumber, dayNumber, recState, recSum);
    if (code == 0) code = d.GetDevType(major, minor, build, lng, modelIndex, modelName);
    if (code != 0) {
        Text = registrar::RegistrarResultText(code);
        return code;
    }
    // Its code is ignored, so when it fails bootBuild keeps its 0 and the report still succeeds.
    d.GetVersion(bootMajor, bootMinor, bootLng, bootBuild);  // the boot block's build, when it answers
    const WideString crlf = OLESTR("\r\n");
    // The model name and an empty line, then eleven labelled lines, make the thirteen; the
    // software version is GetDevType's major.minor.build, not the soft string of the state read.
    Text = Ascii(modelName) + crlf + crlf + OLESTR("Кассир: ") + Number(cashier) + crlf + OLESTR("Дата/Время: ") +
           StateDateTime(when) + crlf + OLESTR("Флаги: ") + Number(flags) + crlf + OLESTR("Заводской номер: ") +
           Ascii(serial) + crlf + OLESTR("Версия ПО: ") + Number(major) + OLESTR(".") + Number(minor) +
           OLESTR(".") + Number(build) + crlf + OLESTR("Версия BootBlock ЦП: ") + Number(bootBuild) + crlf +
           OLESTR("Режим: ") + Number(mode) + crlf + OLESTR("Номер чека: ") + Number(recNumber) + crlf +
           OLESTR("Номер смены: ") + Number(dayNumber) + crlf + OLESTR("Состояние чека: ") + Number(recState) +
           crlf + OLESTR("Сумма чека: ") + receipt_layout::Amount(recSum);
    return 0;
}

std::int32_t TDriver::RunConnectionTest(std::unique_ptr<TDevice> Device, const std::string &Password,
                                        const std::function<std::int32_t(TDevice &)> &Open,
                                        WideString &ResultDescription) {
    ResultDescription.clear();
    // The previous registrar object goes first, so from here on only the test object is held.
    FreeDevice();
    FDevice = std::move(Device);
    FDevice->SetConnectPwd(Password);
    std::int32_t code = Open(*FDevice);
    // A failed open is described through the driver's result text, so the registrar's extended
    // error can show; a successful one yields the state report's code and text.
    if (code != 0)
        ResultDescription = GetDriverResultDescription(code);
    else
        code = GetStateReport(ResultDescription);
    // Disabled only after the report, which needs the open link.
    FDevice->Disable();  // the test object stays, its link closed
    return code;
}

std::int32_t TDriver::TestConnection(const std::string &IPAddress, std::int32_t TCPPort, const std::string &Password,
                                     WideString &ResultDescription) {
    // The address and port are stored on the object and also passed to Enable; the lambda captures
    // them by reference, which holds because RunConnectionTest calls it before returning.
    auto device = std::make_unique<TSocketDevice>();
    device->SetIPAddress(IPAddress);
    device->SetTCPPort(TCPPort);
    return RunConnectionTest(
        std::move(device), Password, [&](TDevice &d) { return d.Enable(IPAddress, TCPPort); }, ResultDescription);
}

std::int32_t TDriver::TestConnection(std::int32_t Port, std::int32_t Baud, const std::string &Password,
                                     WideString &ResultDescription) {
    auto device = std::make_unique<TComDevice>();
    device->SetPortNumber(Port);
    device->SetBaudRate(Baud);
    return RunConnectionTest(
        std::move(device), Password, [&](TDevice &d) { return d.Enable(Port, Baud); }, ResultDescription);
}
