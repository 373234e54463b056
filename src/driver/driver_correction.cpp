// PrintCorrectionReceipt (a correction receipt of one amount), ReadFiscalParams (the numbers of
// the document just issued), and the settling of a closing command whose answer was lost, which
// every document-closing operation shares.
#include "driver/receipt_layout.h"
#include "driver/uDriver.h"
#include "registrar/uCommonUtils.h"

namespace {

// The registrar mode entered before the correction receipt is opened; the body leaves it with
// ExitMode once the receipt is closed or cancelled.
constexpr std::uint8_t kReceiptMode = 1;
// "Не удалось определить результат пробития чека".
constexpr std::int32_t kResultOutcomeUnknown = 3011;

}  // namespace

// Reads into locals first, so a failed query leaves all four outputs as the caller passed them.
// DayNum is the day number read plus one: a reading of 41 gives 42.
std::int32_t TDriver::ReadFiscalParams(TDevice &Device, std::int32_t &DayNum, std::int32_t &RecNum,
                                       std::int32_t &DocumentNum, double &RecDate) {
    std::int32_t day = 0, rec = 0, doc = DocumentNum;
    double date = RecDate;
    const std::int32_t r = Device.GetFiscalParams(day, rec, doc, date);
    if (r != 0) return r;  // the outputs keep their pre-set values
    DayNum = day + 1;
    RecNum = rec;
    DocumentNum = doc;
    RecDate = date;
    return 0;
}

// Cancels whatever document is open. Only when that cancel fails on the link itself is the link
// reopened and the cancel sent once more; the second result is ignored.
void TDriver::CancelAfterFailure(TDevice &Device) {
    if (IsUncertainOutcome(Device.CancelReceipt()) && RestoreLink(Device) == kResultOk) Device.CancelReceipt();
}

// Fate starts as NotRegistered, so a close the registrar did answer with an error returns its code
// untouched. For a link failure, Registered turns into success and the caller reads the fiscal
// numbers. StillOpen and NotRegistered keep the close code, so the caller cancels. Unknown yields
// 3011 with an explanatory note.
std::int32_t TDriver::SettleLostClose(TDevice &Device, const TDocumentMark &Before, std::int32_t CloseCode,
                                      WideString &Note, TDocumentFate &Fate) {
    Fate = TDocumentFate::NotRegistered;
    if (!IsUncertainOutcome(CloseCode)) return CloseCode;
    Fate = LearnDocumentFate(Device, Before, [&] { return RestoreLink(Device); }, platform::DefaultClock());
    switch (Fate) {
    case TDocumentFate::Registered:
        return kResultOk;
    case TDocumentFate::StillOpen:
    case TDocumentFate::NotRegistered:
        return CloseCode;
    case TDocumentFate::Unknown:
        break;
    }
    // A non-empty note replaces the code's table text in ResultDescription (see FinishOperation).
    Note = OLESTR("Не удалось определить результат пробития чека: ответ ФР на закрытие документа потерян (") +
           GetDriverResultDescription(CloseCode) +
           OLESTR("). Документ мог быть зарегистрирован: проверьте последний документ ФР перед повтором продажи");
    return kResultOutcomeUnknown;
}

std::int32_t TDriver::PrintCorrectionReceipt(std::int32_t RecType, Currency Summ, std::int32_t PaymentType,
                                             std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                             double &RecDate, WideString &ResultDescription) {
    return RunOperation(OLESTR("PrintCorrectionReceipt"), ResultDescription,
                        [&](TDevice &d, WideString &note) -> std::int32_t {
                            // Clears any document left open, so the correction receipt starts
                            // clean.
                            std::int32_t r = d.CancelReceipt();
                            if (r == 0) r = d.EnterMode(kReceiptMode, std::string());
                            if (r != 0) return r;
                            std::uint8_t recType = 0;
                            // Host type 0 becomes registrar type 7 and type 2 becomes type 9.
                            // Types 1 and 3 are reported as not supported, and any other value as
                            // a bad parameter; nothing is printed for them.
                            if (RecType == 0)
                                recType = 7;
                            else if (RecType == 2)
                                recType = 9;
                            else
                                return RecType == 1 || RecType == 3 ? kResultNotSupported : kResultBadDeviceParameters;
                            TDocumentMark mark;
                            r = d.OpenReceipt(recType, false);
                            // The mark is read only after the receipt is open, so the later
                            // comparison expects a step of exactly one.
                            if (r == 0) r = ReadDocumentMark(d, mark);
                            if (r == 0) r = d.PrintString(registrar::WideToAnsi(receipt_layout::Separator(FLineLen)));
                            if (r == 0) r = d.RegisterItemCorrection(Summ);
                            if (r == 0) {
                                // Payment type 0 closes with 1 and any other value with 2.
                                r = d.CloseReceipt(PaymentType == 0 ? 1 : 2, Currency{});
                                if (r != 0) {
                                    TDocumentFate fate = TDocumentFate::Unknown;
                                    r = SettleLostClose(d, mark, r, note, fate);
                                }
                            }
                            // Any failure, including 3011, ends in a cancel. On success the fiscal
                            // numbers are read; a failed read is ignored and leaves the caller's
                            // values.
                            if (r != 0)
                                CancelAfterFailure(d);
                            else
                                ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
                            d.ExitMode();
                            return r;
                        });
}
