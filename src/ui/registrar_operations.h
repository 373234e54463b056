// The driver operations the registrar page and its dialogs call, as one interface: modes, the
// registrar-table operations, the connection test, reports, the clock and the texts of result
// codes. DriverOperations (driver_operations.h) answers them with the driver object; the
// presenter tests of error paths the emulator cannot produce give their own. Texts are the host's
// UTF-16; the driver side converts them to the registrar's code pages.
#pragma once

#include <cstdint>

#include "device/uBaseDevice.h"
#include "platform/wide_string.h"

// "Неверный номер ряда": the registrar has fewer header rows than the dialog offers.
constexpr std::int32_t kResultNoSuchRow = 3647;

class TRegistrarOperations {
public:
    virtual ~TRegistrarOperations() = default;

    // The device object whose settings the page edits and whose Enable and Disable it calls.
    virtual TBaseDevice &Device() = 0;
    virtual WideString GetDriverResultDescription(std::int32_t ResultCode) = 0;

    virtual std::int32_t EnterMode(std::uint8_t Mode) = 0;
    virtual void ExitMode() = 0;

    // Field Num of table 2, row 1.
    virtual std::int32_t GetCommonValueBool(std::uint8_t Num, bool &Value) = 0;
    virtual std::int32_t SetCommonValueBool(std::uint8_t Num, bool Value) = 0;
    virtual std::int32_t GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value) = 0;
    virtual std::int32_t SetCommonValueByte(std::uint8_t Num, std::uint8_t Value) = 0;
    virtual std::int32_t GetCommonValueHex(std::uint8_t Num, std::string &Value) = 0;
    virtual std::int32_t SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size) = 0;
    virtual std::int32_t SetCommonValueBCD(std::uint8_t Num, std::int64_t Value) = 0;
    virtual std::int32_t GetCommonValueBIN(std::uint8_t Num, std::string &Value) = 0;

    virtual std::int32_t GetHeaderFooter(std::uint16_t Num, WideString &Text) = 0;
    virtual std::int32_t SetHeaderFooter(std::uint16_t Num, const WideString &Text) = 0;
    virtual std::int32_t GetOperator(std::uint16_t Num, WideString &Name, WideString &Password) = 0;
    virtual std::int32_t SetOperator(std::uint16_t Num, const WideString &Name, const WideString &Password) = 0;
    virtual std::int32_t GetSection(std::uint16_t Num, WideString &Name, std::uint8_t &Tax) = 0;
    virtual std::int32_t SetSection(std::uint16_t Num, const WideString &Name, std::uint8_t Tax) = 0;
    virtual std::int32_t GetPaymentType(std::uint16_t Num, WideString &Name) = 0;
    virtual std::int32_t SetPaymentType(std::uint16_t Num, const WideString &Name) = 0;

    virtual std::int32_t TestConnection(const WideString &IPAddress, std::int32_t TCPPort, const WideString &Password,
                                        WideString &ResultDescription) = 0;
    virtual std::int32_t TestConnection(std::int32_t Port, std::int32_t Baud, const WideString &Password,
                                        WideString &ResultDescription) = 0;

    virtual std::int32_t XReport() = 0;
    virtual std::int32_t ZReport() = 0;
    virtual std::int32_t PrintExtReportDate(double BeginDate, double EndDate, bool Extended) = 0;
    virtual std::int32_t PrintExtReportNumber(std::int32_t BeginNum, std::int32_t EndNum, bool Extended) = 0;
    virtual std::int32_t SetDateTime(double FPDate) = 0;
};
