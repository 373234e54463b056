// The reports dialog: mode, report, mode left; failures in an error box.
#include "ui/ufmReports.h"

#include "ui/box_text.h"

// Both date pickers start at the same OLE date, so a report by dates run without changes covers
// that one day.
TfmReports::TfmReports(TRegistrarOperations &ADeviceManager, TUiHost &AView, double Today)
    : BeginDate(Today), EndDate(Today), FDeviceManager(ADeviceManager), FView(AView) {}

template <class Report>
void TfmReports::Run(std::uint8_t Mode, Report report) {
    std::int32_t code = 0;
    {
        // The busy cursor is scoped to this block, so the hourglass is gone before the error box
        // appears.
        TBusyCursor busy(FView);
        code = FDeviceManager.EnterMode(Mode);
        // The report runs only when the mode was entered, and ExitMode runs only then. Its result
        // is not kept, so the box shows the failure of entering the mode or of the report.
        if (code == 0) {
            code = report();
            FDeviceManager.ExitMode();
        }
    }
    if (code != 0) FView.ShowMessage(mtError, FDeviceManager.GetDriverResultDescription(code));
}

void TfmReports::XReport() {
    Run(kModeX, [&] { return FDeviceManager.XReport(); });
}

void TfmReports::ZReport() {
    Run(kModeZ, [&] { return FDeviceManager.ZReport(); });
}

void TfmReports::ReportByDates() {
    Run(kModePeriodic, [&] { return FDeviceManager.PrintExtReportDate(BeginDate, EndDate, DateKind == kKindFull); });
}

void TfmReports::ReportByShifts() {
    Run(kModePeriodic, [&] {
        return FDeviceManager.PrintExtReportNumber(ShiftNumber(BeginShift), ShiftNumber(EndShift), ShiftKind == kKindFull);
    });
}

std::int32_t TfmReports::ShiftNumber(WideStringView Text) {
    // DigitsNumber yields no value for text it cannot read, and that becomes 0.
    return static_cast<std::int32_t>(DigitsNumber(Text, 9).value_or(0));
}
