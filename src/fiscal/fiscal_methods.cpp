// The host handlers of the 21 fiscal methods: each takes InData apart (positions, kinds, defaults),
// pre-sets the outputs, calls its virtual operation and packs the outputs into OutData on
// success. A failed call's OutData ([code, description]) is made by the call layer.
#include "automation/array_readers.h"
#include "automation/result_codes.h"
#include "fiscal/argument_check.h"
#include "fiscal/fiscal_outputs.h"
#include "fiscal/uBaseFR.h"

namespace {

// A reading of InData whose failure is reported as 1004 rather than as an exception.
template <class ReadFn>
bool ReadsCleanly(ReadFn read) {
    // Only exceptions derived from std::exception become false; any other exception leaves the
    // handler that called this.
    try {
        read();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

std::int32_t TBaseFR::OpenDayCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    // Both strings are read with an empty default and no CheckArguments runs first, so neither
    // position is required here.
    WideString CashierID = ArrayGetStr(InData, 0, {});
    WideString CashierName = ArrayGetStr(InData, 1, {});
    // The preset values are what OutData carries for any output the operation leaves untouched;
    // OutData is assigned only on kResultOk, so a failed call leaves it as the caller passed it.
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = OpenDay(CashierID, CashierName, d.DayNum, d.RecNum, d.DocumentNum, d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::PrintReceiptCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    // The kind check runs first so that a missing or non-array table yields 1004 before
    // RequiredElement could throw for it.
    if (CheckArguments(InData, {akArray, akArray, akArray}) != kResultOk) return kResultBadParameters;
    Variant ItemTable = RequiredElement(InData, 0);
    Variant PaymentTable = RequiredElement(InData, 1);
    Variant CommonParameters = RequiredElement(InData, 2);
    // Besides being arrays, the two tables must be two-dimensional and CommonParameters
    // one-dimensional; any other shape is 1004.
    if (SafeArrayGetDim(ItemTable.Array()) != 2 || SafeArrayGetDim(PaymentTable.Array()) != 2 ||
        SafeArrayGetDim(CommonParameters.Array()) != 1)
        return kResultBadParameters;
    bool IsFiscal = false;
    // IsFiscal is position 1 of CommonParameters, not of InData; if it is missing or will not
    // convert to Boolean, the reading fails and the call answers 1004.
    if (!ReadsCleanly([&] { IsFiscal = VarToBool(RequiredElement(CommonParameters, 1)); }))
        return kResultBadParameters;
    // Row checks run only for fiscal receipts, and the payment rows are checked only when the item
    // rows pass; their code and ResultDescription are returned unchanged, so a failure here need
    // not be 1004.
    if (IsFiscal) {
        std::int32_t code = CheckItemRows(ItemTable, ResultDescription);
        if (code == kResultOk) code = CheckPaymentRows(PaymentTable, ResultDescription);
        if (code != kResultOk) return code;
    }
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = PrintReceipt(ItemTable, PaymentTable, CommonParameters, d.DayNum, d.RecNum, d.DocumentNum,
                                     d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::EncashCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    // The type at 0 must be ordinal and the sum at 1 numeric; both are required and are converted
    // only after the check passes.
    if (CheckArguments(InData, {akOrdinal, akNumeric}) != kResultOk) return kResultBadParameters;
    std::int32_t EncashmentType = VarToInt(RequiredElement(InData, 0));
    Currency Sum = VarToCurr(RequiredElement(InData, 1));
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = Encash(EncashmentType, Sum, d.DayNum, d.RecNum, d.DocumentNum, d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::PrintXReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    WideString CashierName = ArrayGetStr(InData, 1, {});  // position 0 is not read
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = PrintXReport(d.DayNum, d.RecNum, d.DocumentNum, d.RecDate, ResultDescription, CashierName);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::PrintZReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    // As in the X report, only position 1 is read, as the cashier name, with an empty default.
    WideString CashierName = ArrayGetStr(InData, 1, {});
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = PrintZReport(d.DayNum, d.RecNum, d.DocumentNum, d.RecDate, ResultDescription, CashierName);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::PrintExtReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    std::int32_t ReportType = 0, BeginDay = 0, EndDay = 0, EKLZKPKNumber = 0;
    double BeginDate = 0, EndDate = 0;
    // ReportType is the only required position; the dates are read without a default and the three
    // numbers default to 0, and any std::exception from these reads becomes 1004.
    if (!ReadsCleanly([&] {
            ReportType = VarToInt(RequiredElement(InData, 0));
            BeginDate = ArrayGetDate(InData, 1);
            EndDate = ArrayGetDate(InData, 2);
            BeginDay = ArrayGetInt(InData, 3, 0);
            EndDay = ArrayGetInt(InData, 4, 0);
            EKLZKPKNumber = ArrayGetInt(InData, 5, 0);
        }))
        return kResultBadParameters;
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = PrintExtReport(ReportType, BeginDate, EndDate, BeginDay, EndDay, EKLZKPKNumber, d.DayNum,
                                       d.RecNum, d.DocumentNum, d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::PrintTemplateDocumentCall(Variant &InData, Variant &, WideString &ResultDescription) {
    // Unlike PrintTextCall, the print destination sits at 2 and NoCut at 3 here; NoCut is optional
    // and defaults to false.
    if (CheckArguments(InData, {akArray, akOrdinal, akOrdinal}) != kResultOk) return kResultBadParameters;
    Variant TemplateParameters = RequiredElement(InData, 0);
    std::int32_t TemplateNumber = VarToInt(RequiredElement(InData, 1));
    std::int32_t PrintDestination = VarToInt(RequiredElement(InData, 2));
    bool NoCut = ArrayGetBool(InData, 3, false);
    // Nothing is packed into OutData; the operation's code is returned as is.
    return PrintTemplateDocument(TemplateParameters, TemplateNumber, PrintDestination, NoCut, ResultDescription);
}

std::int32_t TBaseFR::GetCountersInfoCall(Variant &, Variant &OutData, WideString &ResultDescription) {
    Variant CountersTable, PaymentTable;
    std::int32_t code = GetCountersInfo(CountersTable, PaymentTable, ResultDescription);
    // OutData is a two-element array in the order counters, payments.
    if (code == kResultOk) OutData = VariantArray::Of({CountersTable, PaymentTable}).ToVariant();
    return code;
}

std::int32_t TBaseFR::GetLastDocInfoCall(Variant &, Variant &OutData, WideString &ResultDescription) {
    TDocumentOutput d = PresetDocumentOutput();
    // RecType -1 and a RecSum of -1 are what gets reported when the operation succeeds without
    // setting them.
    std::int32_t RecType = -1;
    Currency RecSum = Currency::FromScaled(-10000);  // -1.0
    std::int32_t code =
        GetLastDocInfo(d.DayNum, d.RecNum, d.DocumentNum, d.RecDate, RecType, RecSum, ResultDescription);
    if (code == kResultOk) OutData = PackLastDocInfo(d, RecType, RecSum);
    return code;
}

std::int32_t TBaseFR::OpenDrawerCall(Variant &, Variant &, WideString &ResultDescription) {
    // There is no input or output data: the operation's code and description are all the host
    // gets.
    return OpenDrawer(ResultDescription);
}

std::int32_t TBaseFR::GetFPStateInfoCall(Variant &, Variant &OutData, WideString &ResultDescription) {
    // All outputs, including the serial number, go through s and are packed only when the
    // operation succeeds.
    TFPStateInfo s;
    std::int32_t code = GetFPStateInfo(s.DrawerState, s.KeyState, s.RecState, s.JrnState, s.SlpEmpty, s.DayState,
                                       s.FMState, s.EKLZState, s.CoverOpen, s.FPState, s.FNState, s.SerialNumber,
                                       ResultDescription);
    if (code == kResultOk) OutData = PackFPStateInfo(s);
    return code;
}

std::int32_t TBaseFR::GetDateTimeCall(Variant &, Variant &OutData, WideString &ResultDescription) {
    // The device date starts as the current OLE date, so a success that leaves it alone reports
    // the current time; it is returned as a one-element array holding a date variant.
    double FPDate = CurrentOleDate();
    std::int32_t code = GetDateTime(FPDate, ResultDescription);
    if (code == kResultOk) OutData = VariantArray::Of({Variant::Date(FPDate)}).ToVariant();
    return code;
}

std::int32_t TBaseFR::SetDateTimeCall(Variant &InData, Variant &, WideString &ResultDescription) {
    // akDate accepts only VT_DATE, so a date passed as a string or a number is 1004.
    if (CheckArguments(InData, {akDate}) != kResultOk) return kResultBadParameters;
    return SetDateTime(VarToDateTime(RequiredElement(InData, 0)), ResultDescription);
}

std::int32_t TBaseFR::PrintTextCall(Variant &InData, Variant &, WideString &ResultDescription) {
    if (CheckArguments(InData, {akString}) != kResultOk) return kResultBadParameters;
    // Only the text is required; NoCut at 1 defaults to false and the destination at 2 defaults to
    // 0.
    WideString Text = VarToStr(RequiredElement(InData, 0));
    bool NoCut = ArrayGetBool(InData, 1, false);
    std::int32_t PrintDestination = ArrayGetInt(InData, 2, 0);
    return PrintText(Text, NoCut, PrintDestination, ResultDescription);
}

std::int32_t TBaseFR::UploadTemplateCall(Variant &InData, Variant &, WideString &ResultDescription) {
    // All three positions are required: an ordinal template number, a string description and the
    // section array, which is passed on unconverted.
    if (CheckArguments(InData, {akOrdinal, akString, akArray}) != kResultOk) return kResultBadParameters;
    std::int32_t TemplateNumber = VarToInt(RequiredElement(InData, 0));
    WideString TemplateDescription = VarToStr(RequiredElement(InData, 1));
    Variant Sections = RequiredElement(InData, 2);
    return UploadTemplate(TemplateNumber, TemplateDescription, Sections, ResultDescription);
}

std::int32_t TBaseFR::DownloadTemplateCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    if (CheckArguments(InData, {akOrdinal}) != kResultOk) return kResultBadParameters;
    std::int32_t TemplateNumber = VarToInt(RequiredElement(InData, 0));
    WideString TemplateDescription;
    Variant Sections;
    std::int32_t code = DownloadTemplate(TemplateNumber, TemplateDescription, Sections, ResultDescription);
    // OutData holds the description first and the sections second.
    if (code == kResultOk) OutData = VariantArray::Of({Variant::Str(TemplateDescription), Sections}).ToVariant();
    return code;
}

std::int32_t TBaseFR::PrintEGAISSubReportCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    WideString INN, KPP, QRCodeData, Footprint;
    TDocumentOutput d = PresetDocumentOutput();
    // All five positions are required, RecNum among them; a missing or unconvertible one gives
    // 1004.
    if (!ReadsCleanly([&] {
            INN = VarToStr(RequiredElement(InData, 0));
            KPP = VarToStr(RequiredElement(InData, 1));
            d.RecNum = VarToInt(RequiredElement(InData, 2));
            QRCodeData = VarToStr(RequiredElement(InData, 3));
            Footprint = VarToStr(RequiredElement(InData, 4));
        }))
        return kResultBadParameters;
    // An INN or KPP that converts to an empty string is replaced by the device setting of that
    // name.
    if (INN.empty()) INN = GetSettingValueStr(OLESTR("INN"));
    if (KPP.empty()) KPP = GetSettingValueStr(OLESTR("KPP"));
    // RecNum goes in with the host's value and comes back as the operation leaves it.
    std::int32_t code = PrintEGAISSubReport(INN, KPP, d.RecNum, QRCodeData, Footprint, d.DayNum, d.DocumentNum,
                                            d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::PrintSettlementsCurrentStatusCall(Variant &, Variant &OutData, WideString &ResultDescription) {
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = PrintSettlementsCurrentStatus(d.DayNum, d.RecNum, d.DocumentNum, d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}

std::int32_t TBaseFR::CheckUnsentDocumentsCall(Variant &, Variant &OutData, WideString &ResultDescription) {
    std::int32_t DocQuantity = 0;
    // The quantity starts at 0 and the date at the current OLE date; these are what OutData
    // reports if the operation succeeds without setting them.
    double DocDate = CurrentOleDate();
    std::int32_t code = CheckUnsentDocuments(DocQuantity, DocDate, ResultDescription);
    if (code == kResultOk) OutData = PackUnsentDocuments(DocQuantity, DocDate);
    return code;
}

// A missing or unconvertible number here is left to the call layer: 1001 with its message.
std::int32_t TBaseFR::PrintDocumentCopyCall(Variant &InData, Variant &, WideString &ResultDescription) {
    return PrintDocumentCopy(VarToInt(RequiredElement(InData, 0)), ResultDescription);
}

std::int32_t TBaseFR::PrintCorrectionReceiptCall(Variant &InData, Variant &OutData, WideString &ResultDescription) {
    // No kind check or ReadsCleanly guards these three required reads, so a missing or
    // unconvertible one leaves the handler as an exception, as in PrintDocumentCopyCall.
    std::int32_t RecType = VarToInt(RequiredElement(InData, 0));
    Currency Summ = VarToCurr(RequiredElement(InData, 1));
    std::int32_t PaymentType = VarToInt(RequiredElement(InData, 2));
    TDocumentOutput d = PresetDocumentOutput();
    std::int32_t code = PrintCorrectionReceipt(RecType, Summ, PaymentType, d.DayNum, d.RecNum, d.DocumentNum,
                                               d.RecDate, ResultDescription);
    if (code == kResultOk) OutData = PackDocumentOutput(d);
    return code;
}
