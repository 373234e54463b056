// TBaseFR: the base of every fiscal registrar driver. It adds the 21 fiscal methods (DISPIDs
// 10-30) and the ten fiscal common settings, takes each host call apart (input positions,
// argument kinds, the receipt tables and their range checks), calls one virtual operation per
// method with named, typed parameters, and packs the operation's outputs into the host's OutData.
// Every operation answers 1003 here except UploadTemplate and DownloadTemplate, which keep
// templates in the process-wide store; the registrar driver overrides the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "automation/variant_convert.h"
#include "device/uBaseDevice.h"

// One fiscal method: its host name and its handler.
struct TSpecificMethod {
    // The name the host calls the method by; RegisterMethods passes it on as given.
    WideString Name;
    // Called with InData, OutData, an integer the fiscal handlers ignore, and the description.
    TPublicMethod Method;
};
using TSpecificMethods = std::vector<TSpecificMethod>;

// InitDefaults must run before RegisterMethods, because it fills FFrMethods. Each entry routes a
// host call to a protected handler, which calls the matching virtual operation that a driver
// overrides. A driver can turn on the range checks by setting both bounds of a range.
class TBaseFR : public TBaseDevice {
public:
    // Each override calls the TBaseDevice version first, then adds the fiscal part.
    void InitDefaults() override;
    void RegisterMethods() override;
    void RegisterSettings() override;
    void OnSetDeviceInfo() override;
    // Prints the maker, the model and the version with PrintText; "Нет ошибок" on success.
    bool DeviceTest(WideString &ResultDescription) override;

    // ---- the fiscal operations (base: clear the outputs named below, return 1003) ----------------
    // RecDate and the other dates are OLE automation dates; money is Currency.
    virtual std::int32_t OpenDay(const WideString &CashierID, const WideString &CashierName, std::int32_t &DayNum,
                                 std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                                 WideString &ResultDescription);
    // The tables arrive as the host's raw arrays; the readers in receipt_tables.h turn them into
    // typed rows.
    virtual std::int32_t PrintReceipt(Variant &ItemTable, Variant &PaymentTable, Variant &CommonParameters,
                                      std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                      double &RecDate, WideString &ResultDescription);
    virtual std::int32_t Encash(std::int32_t EncashmentType, Currency Sum, std::int32_t &DayNum, std::int32_t &RecNum,
                                std::int32_t &DocumentNum, double &RecDate, WideString &ResultDescription);
    virtual std::int32_t PrintXReport(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                      double &RecDate, WideString &ResultDescription, const WideString &CashierName);
    virtual std::int32_t PrintExtReport(std::int32_t ReportType, double BeginDate, double EndDate,
                                        std::int32_t BeginDay, std::int32_t EndDay, std::int32_t EKLZKPKNumber,
                                        std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                        double &RecDate, WideString &ResultDescription);
    virtual std::int32_t PrintZReport(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                      double &RecDate, WideString &ResultDescription, const WideString &CashierName);
    virtual std::int32_t PrintTemplateDocument(const Variant &TemplateParameters, std::int32_t TemplateNumber,
                                               std::int32_t PrintDestination, bool NoCut,
                                               WideString &ResultDescription);
    virtual std::int32_t GetCountersInfo(Variant &CountersTable, Variant &PaymentTable, WideString &ResultDescription);
    // PackLastDocInfo sends a RecType below 0 and a RecSum with a scaled value below 0 as empty.
    virtual std::int32_t GetLastDocInfo(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                        double &RecDate, std::int32_t &RecType, Currency &RecSum,
                                        WideString &ResultDescription);
    virtual std::int32_t OpenDrawer(WideString &ResultDescription);
    // PackFPStateInfo sends these in another order: SerialNumber eleventh and FNState last.
    virtual std::int32_t GetFPStateInfo(std::int32_t &DrawerState, std::int32_t &KeyState, std::int32_t &RecState,
                                        std::int32_t &JrnState, std::int32_t &SlpEmpty, std::int32_t &DayState,
                                        std::int32_t &FMState, std::int32_t &EKLZState, std::int32_t &CoverOpen,
                                        std::int32_t &FPState, std::int32_t &FNState, WideString &SerialNumber,
                                        WideString &ResultDescription);
    virtual std::int32_t GetDateTime(double &FPDate, WideString &ResultDescription);
    virtual std::int32_t SetDateTime(double FPDate, WideString &ResultDescription);
    // DeviceTest calls this with NoCut false and destination 0, so overriding it also changes the
    // device test.
    virtual std::int32_t PrintText(const WideString &Text, bool NoCut, std::int32_t PrintDestination,
                                   WideString &ResultDescription);
    virtual std::int32_t UploadTemplate(std::int32_t TemplateNumber, const WideString &TemplateDescription,
                                        const Variant &Sections, WideString &ResultDescription);
    virtual std::int32_t DownloadTemplate(std::int32_t TemplateNumber, WideString &TemplateDescription,
                                          Variant &Sections, WideString &ResultDescription);
    virtual std::int32_t PrintEGAISSubReport(const WideString &INN, const WideString &KPP, std::int32_t &RecNum,
                                             const WideString &QRCodeData, const WideString &Footprint,
                                             std::int32_t &DayNum, std::int32_t &DocumentNum, double &RecDate,
                                             WideString &ResultDescription);
    virtual std::int32_t PrintSettlementsCurrentStatus(std::int32_t &DayNum, std::int32_t &RecNum,
                                                       std::int32_t &DocumentNum, double &RecDate,
                                                       WideString &ResultDescription);
    virtual std::int32_t PrintDocumentCopy(std::int32_t Num, WideString &ResultDescription);
    // A DocQuantity of 0 or less is packed as [0], so DocDate matters only for a positive count.
    virtual std::int32_t CheckUnsentDocuments(std::int32_t &DocQuantity, double &DocDate,
                                              WideString &ResultDescription);
    virtual std::int32_t PrintCorrectionReceipt(std::int32_t RecType, Currency Summ, std::int32_t PaymentType,
                                                std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                                double &RecDate, WideString &ResultDescription);

    // Empty until InitDefaults has run.
    const TSpecificMethods &FrMethods() const { return FFrMethods; }
    // A byte, so line lengths above 255 cannot be held.
    std::uint8_t LineLen() const { return FLineLen; }

protected:
    // The host handlers: unpack InData, check it, pre-set the outputs, call the operation, pack.
    std::int32_t OpenDayCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintReceiptCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t EncashCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintXReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintExtReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintZReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintTemplateDocumentCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t GetCountersInfoCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t GetLastDocInfoCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t OpenDrawerCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t GetFPStateInfoCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t GetDateTimeCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t SetDateTimeCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintTextCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t UploadTemplateCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t DownloadTemplateCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintEGAISSubReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintSettlementsCurrentStatusCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t CheckUnsentDocumentsCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintDocumentCopyCall(Variant &InData, Variant &OutData, WideString &ResultDescription);
    std::int32_t PrintCorrectionReceiptCall(Variant &InData, Variant &OutData, WideString &ResultDescription);

    // The department, tax and payment-type range checks of a fiscal receipt.
    std::int32_t CheckItemRows(const Variant &ItemTable, WideString &ResultDescription) const;
    // Each returns the code of the first failing row and sets the description, or kResultOk when
    // every row passes or the table has no rows.
    std::int32_t CheckPaymentRows(const Variant &PaymentTable, WideString &ResultDescription) const;

    // Filled by InitDefaults and read by RegisterMethods; every entry captures this object.
    TSpecificMethods FFrMethods;
    // A range is tested only when both of its bounds are 0 or more.
    std::int32_t FMinDept = -1, FMaxDept = -1;
    // Applied to both tax indexes of an item row, and an index below 0 is not tested even when the
    // range is set.
    std::int32_t FMinTax = -1, FMaxTax = -1;
    std::int32_t FMinPaymentType = -1, FMaxPaymentType = -1;
    // InitDefaults resets this to 48, the same value as the MaxReceiptRowLength default.
    std::uint8_t FLineLen = 48;
};
