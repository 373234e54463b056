// TRegistrarOperations answered by the driver object: every operation goes to TDriver, texts are
// converted between the host's UTF-16 and the code page 1251 bytes the driver takes.
#pragma once

#include "driver/uDriver.h"
#include "ui/registrar_operations.h"

// Each method forwards to the TDriver call of the same name. The class holds nothing but the
// reference, so the driver must outlive it.
class TDriverOperations : public TRegistrarOperations {
public:
    // Holds a reference, not a copy. Settings edited through Device() and operations called here
    // therefore act on the same driver object.
    explicit TDriverOperations(TDriver &Driver) : FDriver(Driver) {}

    // Hands out the driver as its TBaseDevice base, so the page's store, enable, disable and
    // restore calls reach the very driver these operations use.
    TBaseDevice &Device() override { return FDriver; }
    WideString GetDriverResultDescription(std::int32_t ResultCode) override;
    // Passed through unchanged. Pairing each EnterMode with an ExitMode is up to the callers.
    std::int32_t EnterMode(std::uint8_t Mode) override { return FDriver.EnterMode(Mode); }
    void ExitMode() override { FDriver.ExitMode(); }

    std::int32_t GetCommonValueBool(std::uint8_t Num, bool &Value) override;
    std::int32_t SetCommonValueBool(std::uint8_t Num, bool Value) override;
    std::int32_t GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value) override;
    std::int32_t SetCommonValueByte(std::uint8_t Num, std::uint8_t Value) override;
    std::int32_t GetCommonValueHex(std::uint8_t Num, std::string &Value) override;
    std::int32_t SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size) override;
    std::int32_t SetCommonValueBCD(std::uint8_t Num, std::int64_t Value) override;
    std::int32_t GetCommonValueBIN(std::uint8_t Num, std::string &Value) override;

    std::int32_t GetHeaderFooter(std::uint16_t Num, WideString &Text) override;
    std::int32_t SetHeaderFooter(std::uint16_t Num, const WideString &Text) override;
    std::int32_t GetOperator(std::uint16_t Num, WideString &Name, WideString &Password) override;
    std::int32_t SetOperator(std::uint16_t Num, const WideString &Name, const WideString &Password) override;
    std::int32_t GetSection(std::uint16_t Num, WideString &Name, std::uint8_t &Tax) override;
    std::int32_t SetSection(std::uint16_t Num, const WideString &Name, std::uint8_t Tax) override;
    std::int32_t GetPaymentType(std::uint16_t Num, WideString &Name) override;
    std::int32_t SetPaymentType(std::uint16_t Num, const WideString &Name) override;

    std::int32_t TestConnection(const WideString &IPAddress, std::int32_t TCPPort, const WideString &Password,
                                WideString &ResultDescription) override;
    std::int32_t TestConnection(std::int32_t Port, std::int32_t Baud, const WideString &Password,
                                WideString &ResultDescription) override;


    // These override the base's bodies, which answer kResultNotSupported, so the reports actually
    // run on the driver.
    std::int32_t XReport() override { return FDriver.XReport(); }
    std::int32_t ZReport() override { return FDriver.ZReport(); }
    // The dates are passed as the doubles the driver takes, without conversion.
    std::int32_t PrintExtReportDate(double BeginDate, double EndDate, bool Extended) override {
        return FDriver.PrintExtReportDate(BeginDate, EndDate, Extended);
    }
    std::int32_t PrintExtReportNumber(std::int32_t BeginNum, std::int32_t EndNum, bool Extended) override {
        return FDriver.PrintExtReportNumber(BeginNum, EndNum, Extended);
    }
    // The new date and time go to the driver as the same double, unconverted.
    std::int32_t SetDateTime(double FPDate) override { return FDriver.SetDateTime(FPDate); }

private:
    // A reference member: the object cannot be reseated to another driver.
    TDriver &FDriver;
};
