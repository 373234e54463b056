// The page's and dialogs' operations answered by TDriver, with texts converted between UTF-16
// and code page 1251.
#include "ui/driver_operations.h"

#include "platform/codepage.h"

namespace {

// Turns a host text into the code page 1251 bytes the driver takes. The header, operator, section,
// payment type and connection-test setters pass their texts through it.
std::string Ansi(const WideString &text) { return platform::WideToCodePage(platform::CodePage::Cp1251, text); }
// The reverse of Ansi, applied to the byte strings the driver's getters fill.
WideString Wide(const std::string &bytes) { return platform::CodePageToWide(platform::CodePage::Cp1251, bytes); }

}  // namespace

// Goes straight through: the driver already answers with a wide text.
WideString TDriverOperations::GetDriverResultDescription(std::int32_t ResultCode) {
    return FDriver.GetDriverResultDescription(ResultCode);
}

// The table 2 field operations take and give flags, bytes, numbers and byte strings, so they reach
// the driver unconverted.
std::int32_t TDriverOperations::GetCommonValueBool(std::uint8_t Num, bool &Value) {
    return FDriver.GetCommonValueBool(Num, Value);
}
std::int32_t TDriverOperations::SetCommonValueBool(std::uint8_t Num, bool Value) {
    return FDriver.SetCommonValueBool(Num, Value);
}
std::int32_t TDriverOperations::GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value) {
    return FDriver.GetCommonValueByte(Num, Value);
}
std::int32_t TDriverOperations::SetCommonValueByte(std::uint8_t Num, std::uint8_t Value) {
    return FDriver.SetCommonValueByte(Num, Value);
}
// The hex value stays a byte string on both sides; it is never converted between code pages.
std::int32_t TDriverOperations::GetCommonValueHex(std::uint8_t Num, std::string &Value) {
    return FDriver.GetCommonValueHex(Num, Value);
}
std::int32_t TDriverOperations::SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size) {
    return FDriver.SetCommonValueHex(Num, Value, Size);
}
std::int32_t TDriverOperations::SetCommonValueBCD(std::uint8_t Num, std::int64_t Value) {
    return FDriver.SetCommonValueBCD(Num, Value);
}
std::int32_t TDriverOperations::GetCommonValueBIN(std::uint8_t Num, std::string &Value) {
    return FDriver.GetCommonValueBIN(Num, Value);
}

// The driver fills a local byte string, which is then converted into Text whatever code comes
// back. Callers check the code before they trust Text.
std::int32_t TDriverOperations::GetHeaderFooter(std::uint16_t Num, WideString &Text) {
    std::string text;
    const std::int32_t code = FDriver.GetHeaderFooter(Num, text);
    Text = Wide(text);
    return code;
}
std::int32_t TDriverOperations::SetHeaderFooter(std::uint16_t Num, const WideString &Text) {
    return FDriver.SetHeaderFooter(Num, Ansi(Text));
}
// Name and password are converted separately, after the driver call, and both are overwritten even
// when the call fails.
std::int32_t TDriverOperations::GetOperator(std::uint16_t Num, WideString &Name, WideString &Password) {
    std::string name, password;
    const std::int32_t code = FDriver.GetOperator(Num, name, password);
    Name = Wide(name), Password = Wide(password);
    return code;
}
std::int32_t TDriverOperations::SetOperator(std::uint16_t Num, const WideString &Name, const WideString &Password) {
    return FDriver.SetOperator(Num, Ansi(Name), Ansi(Password));
}
// The driver writes Tax directly; only the name needs conversion.
std::int32_t TDriverOperations::GetSection(std::uint16_t Num, WideString &Name, std::uint8_t &Tax) {
    std::string name;
    const std::int32_t code = FDriver.GetSection(Num, name, Tax);
    Name = Wide(name);
    return code;
}
std::int32_t TDriverOperations::SetSection(std::uint16_t Num, const WideString &Name, std::uint8_t Tax) {
    return FDriver.SetSection(Num, Ansi(Name), Tax);
}
std::int32_t TDriverOperations::GetPaymentType(std::uint16_t Num, WideString &Name) {
    std::string name;
    const std::int32_t code = FDriver.GetPaymentType(Num, name);
    Name = Wide(name);
    return code;
}
std::int32_t TDriverOperations::SetPaymentType(std::uint16_t Num, const WideString &Name) {
    return FDriver.SetPaymentType(Num, Ansi(Name));
}

// Address and password are sent as 1251 bytes. ResultDescription is handed to the driver as the
// wide string it is, so nothing is converted on the way back.
std::int32_t TDriverOperations::TestConnection(const WideString &IPAddress, std::int32_t TCPPort,
                                               const WideString &Password, WideString &ResultDescription) {
    return FDriver.TestConnection(Ansi(IPAddress), TCPPort, Ansi(Password), ResultDescription);
}
// The serial variant: port and baud are plain numbers, and only the password is converted.
std::int32_t TDriverOperations::TestConnection(std::int32_t Port, std::int32_t Baud, const WideString &Password,
                                               WideString &ResultDescription) {
    return FDriver.TestConnection(Port, Baud, Ansi(Password), ResultDescription);
}
