// TfmReports ("Отчеты"): X and Z reports and the periodic reports by dates or by shift numbers,
// each run in its registrar mode (entered, run, left) with failures shown in an error box.
#pragma once

#include "ui/registrar_operations.h"
#include "ui/ui_host.h"

class TfmReports {
public:
    // The date pickers start at Today (an OLE date).
    TfmReports(TRegistrarOperations &ADeviceManager, TUiHost &AView, double Today);
    static WideString Caption() { return OLESTR("Отчеты"); }

    static constexpr std::uint8_t kModeX = 2;
    static constexpr std::uint8_t kModeZ = 3;
    static constexpr std::uint8_t kModePeriodic = 6;
    static constexpr int kKindShort = 0;  // "Краткий"
    static constexpr int kKindFull = 1;   // "Полный"

    double BeginDate, EndDate;
    int DateKind = kKindShort;
    WideString BeginShift = OLESTR("0"), EndShift = OLESTR("9999");
    int ShiftKind = kKindShort;

    void XReport();
    void ZReport();
    void ReportByDates();
    void ReportByShifts();
    // A shift box's text as a number, 0 when it is none.
    static std::int32_t ShiftNumber(WideStringView Text);

private:
    template <class Report>
    void Run(std::uint8_t Mode, Report report);

    TRegistrarOperations &FDeviceManager;
    TUiHost &FView;
};
