// TDriver's further reports: the host's PrintExtReport (the reports without clearing by sections
// and by cashiers, a shift's journal, the fiscal storage's reports by dates and by shifts) and the
// reports dialog's XReport, ZReport, PrintExtReportDate and PrintExtReportNumber, which send the
// report alone in the mode the dialog entered.
//
// PrintExtReport runs outside the operation frame: it writes no log lines, cancels no receipt and
// issues no cut. It does open the TCP link of connection type 1 for its commands and close it
// afterwards, as the frame does: that link is closed at the end of every other call, so without
// this a host on TCP could never print these reports.
#include "driver/uDriver.h"

namespace {

constexpr std::uint8_t kXReportMode = 2;
constexpr std::uint8_t kStorageReportMode = 6;
constexpr std::uint8_t kXReportKind = 1;

// Shift numbers go to the registrar as four BCD digits; a negative or longer number would reach it
// as another shift's number (its magnitude, or its first four digits), so it is refused instead.
bool IsShiftNumber(std::int32_t Num) { return Num >= 0 && Num <= 9999; }

// The report of one ReportType: its mode and its command.
struct TExtReport {
    std::uint8_t Mode = 0;
    std::function<std::int32_t(TDevice &)> Command;
};

bool FindExtReport(std::int32_t ReportType, double BeginDate, double EndDate, std::int32_t BeginDay,
                   std::int32_t EndDay, TExtReport &Report) {
    switch (ReportType) {
    case 3:
        Report = {kXReportMode, [](TDevice &d) { return d.XReport(2); }};
        return true;
    case 4:
        Report = {kXReportMode, [](TDevice &d) { return d.XReport(3); }};
        return true;
    case 9:
        Report = {kStorageReportMode, [=](TDevice &d) { return d.PrintDayJournal(BeginDay); }};
        return true;
    case 12:
        Report = {kStorageReportMode, [=](TDevice &d) { return d.PrintRepByDates(BeginDate, EndDate, false); }};
        return true;
    case 13:
        Report = {kStorageReportMode, [=](TDevice &d) { return d.PrintRepByDays(BeginDay, EndDay, false); }};
        return true;
    default:
        return false;
    }
}

}  // namespace

std::int32_t TDriver::PrintExtReport(std::int32_t ReportType, double BeginDate, double EndDate, std::int32_t BeginDay,
                                     std::int32_t EndDay, std::int32_t, std::int32_t &DayNum, std::int32_t &RecNum,
                                     std::int32_t &DocumentNum, double &RecDate, WideString &ResultDescription) {
    ResultDescription.clear();
    TExtReport report;
    if (!FindExtReport(ReportType, BeginDate, EndDate, BeginDay, EndDay, report)) return kResultNotSupported;
    if ((ReportType == 9 || ReportType == 13) && !(IsShiftNumber(BeginDay) && IsShiftNumber(EndDay)))
        return kResultBadParameters;
    if (!FDevice) return kResultNoDevice;
    std::int32_t r = ConnectSocket();
    if (r != 0) return r;
    struct TLinkCloser {
        TDriver &Driver;
        ~TLinkCloser() { Driver.DisconnectSocket(); }
    } closer{*this};
    TDevice &d = *FDevice;
    r = d.EnterMode(report.Mode, std::string());
    if (r != 0) return r;
    r = report.Command(d);
    d.ExitMode();
    if (r == 0) ReadFiscalParams(d, DayNum, RecNum, DocumentNum, RecDate);
    return r;
}

std::int32_t TDriver::XReport() {
    if (!FDevice) return kResultNoDevice;
    const std::int32_t r = FDevice->XReport(kXReportKind);
    if (r == 0) UsualCut(*FDevice);
    return r;
}

std::int32_t TDriver::ZReport() {
    if (!FDevice) return kResultNoDevice;
    const std::int32_t r = FDevice->ZReport();
    if (r == 0) UsualCut(*FDevice);
    return r;
}

std::int32_t TDriver::PrintExtReportDate(double BeginDate, double EndDate, bool Extended) {
    return FDevice ? FDevice->PrintRepByDates(BeginDate, EndDate, Extended) : kResultNoDevice;
}

std::int32_t TDriver::PrintExtReportNumber(std::int32_t BeginNum, std::int32_t EndNum, bool Extended) {
    if (!FDevice) return kResultNoDevice;
    if (!IsShiftNumber(BeginNum) || !IsShiftNumber(EndNum)) return kResultBadParameters;
    return FDevice->PrintRepByDays(BeginNum, EndNum, Extended);
}
