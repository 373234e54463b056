// TDriver's shift and cash operations: opening the shift, the X and Z reports, cash in and out
// (with the check of what became of a cash document whose answer was lost), the report on the
// current state of settlements and the count of documents not yet sent to the data operator.
// Every one runs in the operation frame. One that fails after entering a mode returns at once and
// leaves that mode entered; the next mode entry leaves it first.
#include <limits>

#include "driver/receipt_layout.h"
#include "driver/uDriver.h"
#include "registrar/uCommonUtils.h"

using registrar::TextToRegistrar;
using registrar::WideToAnsi;

namespace {

constexpr std::uint8_t kShiftMode = 1;
constexpr std::uint8_t kXReportMode = 2;
constexpr std::uint8_t kZReportMode = 3;
constexpr std::uint8_t kXReportKind = 1;
constexpr std::uint8_t kSettlementsReportKind = 9;
// "Операция невозможна при открытой смене".
constexpr std::int32_t kResultShiftIsOpen = 4009;
// "Не удалось определить результат пробития чека".
constexpr std::int32_t kResultOutcomeUnknown = 3011;

// The cash command's amount: the sign decides between cash in (positive) and cash out. The most
// negative amount has no opposite; its magnitude is beyond any cash amount, which the command
// layer refuses.
Currency CashAmount(std::int32_t EncashmentType, Currency Sum) {
    if (EncashmentType != 0) return Sum;
    if (Sum.scaled == std::numeric_limits<std::int64_t>::min())
        return Currency::FromScaled(std::numeric_limits<std::int64_t>::max());
    return Currency::FromScaled(-Sum.scaled);
}

}  // namespace

void TDriver::UsualCut(TDevice &Device) {
    if (!FAutoCut && !FDisableCut) Device.Cut(false);
}

std::int32_t TDriver::OpenDay(const WideString &, const WideString &CashierName, std::int32_t &DayNum,
                              std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                              WideString &ResultDescription) {
    return RunOperation(OLESTR("OpenDay"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        std::int32_t r = d.CancelReceipt();
        if (r == 0) r = d.EnterMode(kShiftMode, std::string());
        if (r == 0 && !receipt_layout::IsBlank(CashierName))
            r = d.SetOperatorName(TextToRegistrar(WideToAnsi(CashierName)));
        if (r == 0) r = SettleLostShiftChange(d, d.OpenDay(), true);
        if (r != 0) return r;
        // The shift is open: a failed read of its numbers leaves them as they were, not a failure.
        ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
        UsualCut(d);
        d.ExitMode();
        return 0;
    });
}

namespace {

// The X or the Z report: the mode, the cashier, the report, the numbers, the cut.
template <class Report>
std::int32_t ShiftReport(TDevice &d, std::uint8_t mode, const WideString &CashierName, Report &&report) {
    d.CancelReceipt();
    std::int32_t r = d.EnterMode(mode, std::string());
    if (r == 0 && !receipt_layout::IsBlank(CashierName))
        r = d.SetOperatorName(TextToRegistrar(WideToAnsi(CashierName)));
    if (r == 0) r = report();
    return r;
}

}  // namespace

std::int32_t TDriver::PrintXReport(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                   double &RecDate, WideString &ResultDescription, const WideString &CashierName) {
    return RunOperation(OLESTR("PrintXReport"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        std::int32_t r = ShiftReport(d, kXReportMode, CashierName, [&] { return d.XReport(kXReportKind); });
        if (r != 0) return r;
        r = ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
        UsualCut(d);
        d.ExitMode();
        return r;
    });
}

std::int32_t TDriver::PrintZReport(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                   double &RecDate, WideString &ResultDescription, const WideString &CashierName) {
    return RunOperation(OLESTR("PrintZReport"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        std::int32_t r = ShiftReport(d, kZReportMode, CashierName,
                                     [&] { return SettleLostShiftChange(d, d.ZReport(), false); });
        if (r != 0) return r;
        // The shift is closed: a failed read of the numbers leaves them as they were, not a failure.
        ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
        UsualCut(d);
        d.ExitMode();
        return 0;
    });
}

std::int32_t TDriver::Encash(std::int32_t EncashmentType, Currency Sum, std::int32_t &DayNum, std::int32_t &RecNum,
                             std::int32_t &DocumentNum, double &RecDate, WideString &ResultDescription) {
    return RunOperation(OLESTR("Encash"), ResultDescription, [&](TDevice &d, WideString &note) -> std::int32_t {
        std::int32_t r = d.EnterMode(kShiftMode, std::string());
        if (r != 0) return r;
        const Currency amount = CashAmount(EncashmentType, Sum);
        // The counter and the shift before the cash document, to judge a lost answer by. Without
        // them (the registrar refused the reads) a lost answer can only be reported as unknown.
        // A read that failed on the link is tried once more on a link opened again; when that
        // fails too, nothing has been sent yet and the operation fails as it is, for the cashier
        // to repeat, instead of sending a cash document whose fate could not be judged.
        TDocumentMark mark;
        bool shiftOpen = false;
        bool marked = false;
        if (amount.scaled != 0) {
            const auto readMark = [&] {
                const std::int32_t code = ReadDocumentMark(d, mark);
                return code != 0 ? code : d.IsDayOpened(shiftOpen);
            };
            r = readMark();
            if (IsUncertainOutcome(r) && RestoreLink(d) == kResultOk) r = readMark();
            if (IsUncertainOutcome(r)) return r;
            marked = r == 0;
        }
        r = d.Encash(amount);
        if (r != 0 && IsUncertainOutcome(r)) r = SettleLostCash(d, marked ? &mark : nullptr, shiftOpen, r, note);
        d.ExitMode();
        if (r == 0) ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
        UsualCut(d);
        return r;
    });
}

std::int32_t TDriver::SettleLostShiftChange(TDevice &Device, std::int32_t Code, bool OpenWanted) {
    if (!IsUncertainOutcome(Code)) return Code;
    bool open = !OpenWanted;
    std::int32_t r = Device.IsDayOpened(open);
    if (IsUncertainOutcome(r) && RestoreLink(Device) == kResultOk) r = Device.IsDayOpened(open);
    return r == 0 && open == OpenWanted ? kResultOk : Code;
}

std::int32_t TDriver::SettleLostCash(TDevice &Device, const TDocumentMark *Before, bool ShiftWasOpen,
                                     std::int32_t CashCode, WideString &Note) {
    TDocumentFate fate = TDocumentFate::Unknown;
    if (Before) {
        // A closed shift is opened by the cash document itself: the counter then moves by two.
        TDocumentMark expected = *Before;
        if (!ShiftWasOpen) expected.LastDocument += 1;
        fate = LearnDocumentFate(Device, expected, [&] { return RestoreLink(Device); }, platform::DefaultClock());
        // Against that mark, nothing issued at all reads as a step back, not as "not registered".
        TDocumentMark now;
        if (fate == TDocumentFate::Unknown && !ShiftWasOpen && ReadDocumentMark(Device, now) == 0 &&
            now.LastDocument == Before->LastDocument)
            fate = TDocumentFate::NotRegistered;
    }
    switch (fate) {
    case TDocumentFate::Registered:
        return kResultOk;
    case TDocumentFate::StillOpen:
    case TDocumentFate::NotRegistered:
        return CashCode;
    case TDocumentFate::Unknown:
        break;
    }
    Note = OLESTR("Не удалось определить результат внесения или выплаты: ответ ФР потерян (") +
           GetDriverResultDescription(CashCode) +
           OLESTR("). Документ мог быть зарегистрирован: проверьте последний документ ФР перед повтором операции");
    return kResultOutcomeUnknown;
}

std::int32_t TDriver::PrintSettlementsCurrentStatus(std::int32_t &DayNum, std::int32_t &RecNum,
                                                    std::int32_t &DocumentNum, double &RecDate,
                                                    WideString &ResultDescription) {
    return RunOperation(OLESTR("PrintSettlementsCurrentStatus"), ResultDescription,
                        [&](TDevice &d, WideString &) -> std::int32_t {
                            bool open = false;
                            std::int32_t r = d.IsDayOpened(open);
                            if (r != 0) return r;
                            if (open) return kResultShiftIsOpen;
                            r = d.EnterMode(kXReportMode, std::string());
                            if (r != 0) return r;
                            r = d.XReport(kSettlementsReportKind);
                            UsualCut(d);
                            d.ExitMode();
                            if (r == 0) r = ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
                            return r;
                        });
}

std::int32_t TDriver::CheckUnsentDocuments(std::int32_t &DocQuantity, double &DocDate,
                                           WideString &ResultDescription) {
    return RunOperation(OLESTR("CheckUnsentDocuments"), ResultDescription,
                        [&](TDevice &d, WideString &) -> std::int32_t {
                            std::int32_t r = d.GetCountUnsentDoc(DocQuantity);
                            if (r != 0) return r;
                            return d.GetDateUnsentDoc(DocDate);
                        });
}
