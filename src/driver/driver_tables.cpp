// TDriver's operations for the settings dialogs: modes, the model, and the registrar's settings
// tables (common parameters, header and footer lines, operators, sections, payment types). Each
// hands the call to the registrar object and fails with 1005 while there is none.
#include "driver/uDriver.h"

namespace {

// Runs an operation on the registrar object, or answers 1005 when there is none.
template <class Operation>
std::int32_t OnDevice(TDevice *device, Operation &&operation) {
    return device ? operation(*device) : kResultNoDevice;
}

}  // namespace


std::int32_t TDriver::EnterMode(std::uint8_t Mode) { return OnDevice(Device(), [&](TDevice &d) { return d.EnterMode(Mode, std::string()); }); }

void TDriver::ExitMode() {
    if (FDevice) FDevice->ExitMode();
}

std::int32_t TDriver::GetCommonValueBool(std::uint8_t Num, bool &Value) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetCommonValueBool(Num, Value); });
}
std::int32_t TDriver::SetCommonValueBool(std::uint8_t Num, bool Value) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetCommonValueBool(Num, Value); });
}
std::int32_t TDriver::GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetCommonValueByte(Num, Value); });
}
std::int32_t TDriver::SetCommonValueByte(std::uint8_t Num, std::uint8_t Value) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetCommonValueByte(Num, Value); });
}
std::int32_t TDriver::GetCommonValueHex(std::uint8_t Num, std::string &Value) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetCommonValueHex(Num, Value); });
}
std::int32_t TDriver::SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetCommonValueHex(Num, Value, Size); });
}
std::int32_t TDriver::SetCommonValueBCD(std::uint8_t Num, std::int64_t Value) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetCommonValueBCD(Num, Value); });
}
std::int32_t TDriver::GetHeaderFooter(std::uint16_t Num, std::string &Text) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetHeaderFooter(Num, Text); });
}
std::int32_t TDriver::SetHeaderFooter(std::uint16_t Num, const std::string &Text) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetHeaderFooter(Num, Text); });
}
std::int32_t TDriver::GetOperator(std::uint16_t Num, std::string &Name, std::string &Password) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetOperator(Num, Password, Name); });
}
std::int32_t TDriver::SetOperator(std::uint16_t Num, const std::string &Name, const std::string &Password) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetOperator(Num, Password, Name); });
}
std::int32_t TDriver::GetSection(std::uint16_t Num, std::string &Name, std::uint8_t &Tax) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetSection(Num, Name, Tax); });
}
std::int32_t TDriver::SetSection(std::uint16_t Num, const std::string &Name, std::uint8_t Tax) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetSection(Num, Name, Tax); });
}
std::int32_t TDriver::GetPaymentType(std::uint16_t Num, std::string &Name) {
    return OnDevice(Device(), [&](TDevice &d) { return d.GetPaymentType(Num, Name); });
}
std::int32_t TDriver::SetPaymentType(std::uint16_t Num, const std::string &Name) {
    return OnDevice(Device(), [&](TDevice &d) { return d.SetPaymentType(Num, Name); });
}

// The raw field is copied out of the registrar object's last answer, which the next command replaces.
std::int32_t TDriver::GetCommonValueBIN(std::uint8_t Num, std::string &Value) {
    if (!FDevice) return kResultNoDevice;
    std::string_view raw;
    const std::int32_t r = FDevice->GetCommonValueBIN(Num, raw);
    if (r == 0) Value.assign(raw);
    return r;
}
