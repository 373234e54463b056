// The shift (0x9A open, 0x5A close with the Z report), reports without clearing (0x67), cash in
// and out (0x49, 0x4F) and the fiscal storage's reports and copies (0xAC, 0xAD, 0xAA, 0xAB).
//
// Report types of 0x67: 1 the X report, 2 by sections, 3 by cashiers (the same totals under
// another caption), 9 the report on the current state of settlements (a fiscal document). While a
// report prints, the short state reads 0x22 (X) or 0x23 then 0x17 (Z) for a configured number of
// queries, then the bare mode; any other command ends the printing at once.
// Errors: the shift already open 0x9C, no open shift for a Z report 0x8F, a shift over the time
// limit 0x88, cash out beyond the drawer 0x98, nothing in a requested range 0xAA, an unknown
// shift 0xA2, an unknown document 0xDA.
#include "emulator/charset.h"
#include "emulator/registrar.h"
#include "emulator/tables.h"

namespace emulator {
namespace {

// Builds the JSON number from the same formatted text that is printed, so sums in the issued
// document and on paper come from one formatting step.
Json Money(Kopecks k) { return Decimal(FormatMoney(k)); }

// Keys the receipt totals by receipt type written as a string, and falls back to a count of 0 when
// the count map has no entry for a type that has a sum.
Json TotalsJson(const ShiftTotals &t) {
    Json sums = Json::object();
    // Walks sumByType, not countByType, so a type that has a count but no sum entry is left out of
    // the JSON.
    for (const auto &[type, sum] : t.sumByType)
        sums[std::to_string(type)] = {{"count", t.countByType.count(type) ? t.countByType.at(type) : 0}, {"sum", Money(sum)}};
    return {{"receipts", sums},
            {"cash_in", Money(t.cashIn)},
            {"cash_out", Money(t.cashOut)},
            {"cash_in_count", t.cashInCount},
            {"cash_out_count", t.cashOutCount}};
}

// Uses find rather than operator[], so a const ShiftTotals can be read and a type never used reads
// as 0 without adding an entry.
Kopecks Sum(const ShiftTotals &t, int type) {
    auto it = t.sumByType.find(type);
    return it == t.sumByType.end() ? 0 : it->second;
}

int Count(const ShiftTotals &t, int type) {
    auto it = t.countByType.find(type);
    return it == t.countByType.end() ? 0 : it->second;
}

// Compares calendar days only, packing each date as year*10000 + month*100 + day; for example, day
// 5 of month 3 adds 305. The time of day is ignored, so a shift closed at any hour of the last day
// still falls in the range.
bool InRange(const DateTime &t, const DateTime &from, const DateTime &to) {
    auto day = [](const DateTime &d) { return d.year * 10000 + d.month * 100 + d.day; };
    return day(t) >= day(from) && day(t) <= day(to);
}

}  // namespace

// Prints one line for each receipt kind whose count is nonzero, in the fixed order of kKinds. The
// cash-in and cash-out lines are printed every time, even when both are zero.
void VirtualRegistrar::PrintShiftSummary(const ShiftRecord &r) {
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    static const std::pair<int, const char *> kKinds[] = {{1, "ПРИХОД"}, {2, "ВОЗВРАТ ПРИХОДА"}, {4, "РАСХОД"},
                                                          {5, "ВОЗВРАТ РАСХОДА"}, {7, "КОРРЕКЦИЯ ПРИХОДА"},
                                                          {9, "КОРРЕКЦИЯ РАСХОДА"}};
    for (const auto &[type, name] : kKinds) {
        // A kind is skipped on a zero count alone, so a sum recorded without a count would not be
        // printed.
        if (!Count(r.totals, type)) continue;
        Print(TwoColumns(std::string(name) + " " + std::to_string(Count(r.totals, type)),
                         "=" + FormatMoney(Sum(r.totals, type)), w));
    }
    Print(TwoColumns("ВНЕСЕНИЙ " + std::to_string(r.totals.cashInCount), "=" + FormatMoney(r.totals.cashIn), w));
    Print(TwoColumns("ВЫПЛАТ " + std::to_string(r.totals.cashOutCount), "=" + FormatMoney(r.totals.cashOut), w));
}

// Requires that no shift is open, then resets the receipt counter and the shift totals. The shift
// shown is lastClosedShift + 1, because the shift number only advances when a shift is closed.
Reply VirtualRegistrar::OpenShift(const std::string &caption) {
    if (state_.shiftOpen) return Reply{0x9C, 0, {}, "the shift is already open"};
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    state_.shiftOpen = true;
    state_.shiftOpened = Now();
    state_.lastReceipt = 0;
    state_.shift = ShiftTotals{};
    // The number is taken before the document is issued; the footer, the fiscal sign and
    // shiftFirstDocument must all use this same value. The sign is made with a sum of 0.
    const std::int64_t doc = state_.lastDocument + 1;
    state_.shiftFirstDocument = doc;
    BeginDocument();
    const bool print = TableByte(2, 1, kFieldPrintShiftOpening) != 0;
    if (print) {
        if (!caption.empty()) Print(Centered(caption, w));
        Print(Centered("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ", w));
        Print(TwoColumns("СМЕНА", std::to_string(state_.lastClosedShift + 1), w));
        Print(TwoColumns("КАССИР", OperatorName(), w));
        PrintFiscalFooter(doc, FiscalSign(doc, 0));
    }
    // The document is issued whether or not the table field asked for printing, so a shift opening
    // is always recorded. The paper is cut only when something was printed.
    IssueDocument("shift_open", true, {{"fp", FiscalSign(doc, 0)}});
    if (print) AutoCut();
    return Reply{};
}

// Refuses with 0x9B while a receipt is open. The caption arrives in the printer's charset and is
// converted to UTF-8; an empty caption prints no caption line.
Reply VirtualRegistrar::CmdOpenShift(const Params &p) {
    if (receipt_) return Reply{0x9B, 0, {}, "a receipt is open"};
    return OpenShift(PrintingToUtf8(p.Raw("text")));
}

// Works with the shift open or closed. An unknown type is rejected with 0xA3 before anything is
// printed. Types 1, 2 and 3 print the same body under different captions.
Reply VirtualRegistrar::CmdXReport(const Params &p) {
    const int type = static_cast<int>(p.Num("type"));
    const char *caption = type == 1   ? "X-ОТЧЕТ"
                          : type == 2 ? "ОТЧЕТ ПО СЕКЦИЯМ"
                          : type == 3 ? "ОТЧЕТ ПО КАССИРАМ"
                          : type == 9 ? "ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ"
                                      : nullptr;
    if (!caption) return Reply{0xA3, 0, {}, "no report type " + std::to_string(type)};
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    BeginDocument();
    Print(Centered(caption, w));
    // Only type 9 gets a document number, a fiscal sign and an issued record. The other types only
    // print and leave lastDocument unchanged.
    if (type == 9) {
        const std::int64_t doc = state_.lastDocument + 1;
        const std::string fp = FiscalSign(doc, 0);
        Print(TwoColumns("НЕПЕРЕДАННЫХ ФД", std::to_string(state_.unsent.size()), w));
        if (!state_.unsent.empty()) Print(TwoColumns("ПЕРВЫЙ НЕПЕРЕДАННЫЙ", FormatShort(state_.unsent.front().time), w));
        PrintFiscalFooter(doc, fp);
        IssueDocument("settlements_report", true,
                      {{"unsent", static_cast<std::int64_t>(state_.unsent.size())}, {"fp", fp}});
    } else {
        ShiftRecord current;
        current.totals = state_.shift;
        // With lastClosedShift at 7, this shows 8 while a shift is open and 7 once it is closed.
        Print(TwoColumns("СМЕНА", std::to_string(state_.lastClosedShift + (state_.shiftOpen ? 1 : 0)), w));
        PrintShiftSummary(current);
        Print(TwoColumns("НАЛИЧНЫХ В КАССЕ", "=" + FormatMoney(state_.cash), w));
        Print(FormatShort(Now()));
    }
    AutoCut();
    // Set after printing so that StateByte answers 0x22 for xReportQueries short-state queries.
    printing_ = Printing::XReport;
    printingQueries_ = config_.xReportQueries;
    return Reply{};
}

// Fails with 0x8F when no shift is open. The record is filled from the live state before that
// state is reset below, and its lastDocument is the number of this closing document.
Reply VirtualRegistrar::CmdZReport(const Params &) {
    if (!state_.shiftOpen) return Reply{0x8F, 0, {}, "no open shift to close"};
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    const std::int64_t doc = state_.lastDocument + 1;
    // The sign covers the drawer cash as it stands before the optional zeroing further down.
    const std::string fp = FiscalSign(doc, state_.cash);
    ShiftRecord record;
    record.number = state_.lastClosedShift + 1;
    record.opened = state_.shiftOpened;
    record.closed = Now();
    record.totals = state_.shift;
    record.firstDocument = state_.shiftFirstDocument;
    record.lastDocument = doc;
    BeginDocument();
    Print(Centered("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ", w));
    Print(TwoColumns("СМЕНА", std::to_string(record.number), w));
    PrintShiftSummary(record);
    Print(TwoColumns("НАЛИЧНЫХ В КАССЕ", "=" + FormatMoney(state_.cash), w));
    Print(TwoColumns("НЕПЕРЕДАННЫХ ФД", std::to_string(state_.unsent.size()), w));
    Print(TwoColumns("КАССИР", OperatorName(), w));
    PrintFiscalFooter(doc, fp);
    // TotalsJson reads state_.shift, so this call must come before the totals are cleared; moving
    // the reset above it would issue zeros.
    IssueDocument("shift_close", true, {{"totals", TotalsJson(state_.shift)}, {"cash", Money(state_.cash)}, {"fp", fp}});
    state_.shifts.push_back(record);
    state_.lastClosedShift = record.number;
    state_.shiftOpen = false;
    state_.shift = ShiftTotals{};
    // The drawer is emptied only when the table field is set, after the printout and the JSON have
    // recorded the amount held.
    if (TableByte(2, 1, kFieldZeroCashOnZ)) state_.cash = 0;
    Persist();
    AutoCut();
    // The short state then reports 0x23 for zPrintQueries queries, then 0x17 for zClearQueries
    // queries.
    printing_ = Printing::ZPrinting;
    printingQueries_ = config_.zPrintQueries;
    silentRequests_ = config_.zSilentRequests;
    return Reply{};
}

// Checks run in this order: open receipt (0x9B), zero sum (0x08), expired shift (0x88), then a
// cash out larger than the drawer (0x98). For example, with 500 held, a request to pay out 600
// fails before any shift is opened.
Reply VirtualRegistrar::CashMove(bool in, Kopecks sum) {
    if (receipt_) return Reply{0x9B, 0, {}, "a receipt is open"};
    if (sum == 0) return Reply{0x08, 0, {}, "a sum of 0"};
    if (ShiftExpired()) return Reply{0x88, 0, {}, "the shift has lasted too long"};
    if (!in && sum > state_.cash)
        return Reply{0x98, 0, {}, "the drawer holds " + FormatMoney(state_.cash) + ", " + FormatMoney(sum) + " asked"};
    // A closed shift is opened automatically, printing its opening report if the table field
    // allows. Any error from that is passed back unchanged.
    if (!state_.shiftOpen) {
        Reply r = OpenShift("");
        if (r.error) return r;
    }
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    // The balance is updated before printing, so the drawer line shows the new amount: 1000 held
    // minus a 300 payout prints 700.
    state_.cash += in ? sum : -sum;
    (in ? state_.shift.cashIn : state_.shift.cashOut) += sum;
    ++(in ? state_.shift.cashInCount : state_.shift.cashOutCount);
    BeginDocument();
    Print(Centered(in ? "ВНЕСЕНИЕ" : "ВЫПЛАТА", w));
    Print(TwoColumns("СУММА", "=" + FormatMoney(sum), w));
    Print(TwoColumns("НАЛИЧНЫХ В КАССЕ", "=" + FormatMoney(state_.cash), w));
    if (TableByte(2, 1, kFieldPrintCashier)) Print(TwoColumns("КАССИР", OperatorName(), w));
    Print(TwoColumns("СМЕНА " + std::to_string(state_.lastClosedShift + 1), FormatShort(Now()), w));
    // No fiscal sign is computed or printed for a cash movement.
    IssueDocument(in ? "cash_in" : "cash_out", false, {{"sum", Money(sum)}, {"cash", Money(state_.cash)}});
    AutoCut();
    return Reply{};
}

Reply VirtualRegistrar::CmdCashIn(const Params &p) { return CashMove(true, static_cast<Kopecks>(p.Num("sum"))); }
Reply VirtualRegistrar::CmdCashOut(const Params &p) { return CashMove(false, static_cast<Kopecks>(p.Num("sum"))); }

// Kind 0 is the full report and kind 1 the brief one; anything above 1 fails with 0x13. Two-digit
// years are taken as 2000 onward.
Reply VirtualRegistrar::CmdReportByDates(const Params &p) {
    if (p.Num("kind") > 1) return Reply{0x13, 0, {}, "report kind " + std::to_string(p.Num("kind"))};
    DateTime from, to;
    from.day = static_cast<int>(p.Num("day1")), from.month = static_cast<int>(p.Num("month1"));
    from.year = 2000 + static_cast<int>(p.Num("year1"));
    to.day = static_cast<int>(p.Num("day2")), to.month = static_cast<int>(p.Num("month2"));
    to.year = 2000 + static_cast<int>(p.Num("year2"));
    if (!IsValidDate(from.year, from.month, from.day) || !IsValidDate(to.year, to.month, to.day) ||
        ToSeconds(from) > ToSeconds(to))
        return Reply{0x94, 0, {}, "no such date range"};
    // Only closed shifts are searched, so the open shift never appears. Nothing is issued or cut
    // for this report.
    std::vector<const ShiftRecord *> found;
    for (const ShiftRecord &r : state_.shifts)
        if (InRange(r.closed, from, to)) found.push_back(&r);
    if (found.empty()) return Reply{0xAA, 0, {}, "no shift closed in that range"};
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    BeginDocument();
    Print(Centered(p.Num("kind") == 0 ? "ПОЛНЫЙ ОТЧЕТ ИЗ ФН ПО ДАТАМ" : "КРАТКИЙ ОТЧЕТ ИЗ ФН ПО ДАТАМ", w));
    Print(FormatShort(from).substr(0, 8) + " - " + FormatShort(to).substr(0, 8));
    for (const ShiftRecord *r : found) {
        Print(TwoColumns("СМЕНА " + std::to_string(r->number), FormatShort(r->closed), w));
        if (p.Num("kind") == 0) PrintShiftSummary(*r);
    }
    return Reply{};
}

// A first shift of 0, or a first shift after the last, fails with 0xA2. A valid range that holds
// no closed shift fails with 0xAA.
Reply VirtualRegistrar::CmdReportByShifts(const Params &p) {
    if (p.Num("kind") > 1) return Reply{0x13, 0, {}, "report kind " + std::to_string(p.Num("kind"))};
    const std::uint64_t first = p.Num("first"), last = p.Num("last");
    if (first == 0 || first > last) return Reply{0xA2, 0, {}, "no such shift range"};
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    std::vector<const ShiftRecord *> found;
    for (const ShiftRecord &r : state_.shifts)
        if (r.number >= static_cast<int>(first) && r.number <= static_cast<int>(last)) found.push_back(&r);
    if (found.empty()) return Reply{0xAA, 0, {}, "no shift closed in that range"};
    BeginDocument();
    Print(Centered(p.Num("kind") == 0 ? "ПОЛНЫЙ ОТЧЕТ ИЗ ФН ПО СМЕНАМ" : "КРАТКИЙ ОТЧЕТ ИЗ ФН ПО СМЕНАМ", w));
    for (const ShiftRecord *r : found) {
        Print(TwoColumns("СМЕНА " + std::to_string(r->number), FormatShort(r->closed), w));
        if (p.Num("kind") == 0) PrintShiftSummary(*r);
    }
    return Reply{};
}

// Accepts the open shift's number as well. All the lines are gathered before BeginDocument, for
// the same reason the copy is taken in CmdDocumentCopy.
Reply VirtualRegistrar::CmdShiftJournal(const Params &p) {
    const int shift = static_cast<int>(p.Num("shift"));
    const int newest = state_.lastClosedShift + (state_.shiftOpen ? 1 : 0);
    if (shift < 1 || shift > newest) return Reply{0xA2, 0, {}, "no shift " + std::to_string(shift)};
    std::vector<const DocumentRecord *> docs;
    for (const DocumentRecord &d : state_.documents)
        if (d.shift == shift) docs.push_back(&d);
    // A shift number in range whose documents are no longer in state_.documents answers 0xDA.
    if (docs.empty()) return Reply{0xDA, 0, {}, "the documents of shift " + std::to_string(shift) + " are no longer kept"};
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    std::vector<std::string> lines{Centered("КОНТРОЛЬНАЯ ЛЕНТА СМЕНЫ " + std::to_string(shift), w)};
    for (const DocumentRecord *d : docs) lines.insert(lines.end(), d->lines.begin(), d->lines.end());
    BeginDocument();
    for (const std::string &l : lines) Print(l);
    return Reply{};
}

// Searches linearly and prints the first document with a matching number. Nothing is issued, so
// the copy itself gets no new document number.
Reply VirtualRegistrar::CmdDocumentCopy(const Params &p) {
    const std::int64_t number = static_cast<std::int64_t>(p.Num("number"));
    for (const DocumentRecord &d : state_.documents) {
        if (d.number != number) continue;
        const std::vector<std::string> lines = d.lines;  // Print appends to the record's source
        BeginDocument();
        Print(Centered("КОПИЯ", static_cast<std::size_t>(LineWidth())));
        for (const std::string &l : lines) Print(l);
        return Reply{};
    }
    return Reply{0xDA, 0, {}, "no document " + std::to_string(number)};
}

}  // namespace emulator
