// The registrar table dialogs, the reports dialog and the network dialog as Win32 windows over
// their presenters, and the one entry the settings page uses to open any of them modally.
#pragma once

#include <windows.h>

#include "ui/registrar_operations.h"
#include "ui/ufmMainSettings.h"

namespace win32ui {

// Creates the dialog for the driver, shows it modally over Owner and frees it.
void RunPageDialog(TPageDialog Dialog, TRegistrarOperations &Driver, HWND Owner);

// Control identifiers the test program and the screenshots find the windows' parts by.
enum TDialogControl : int {
    idGrid = 1100,
    idProgress = 1101,
    idCellEditor = 1102,
    idHeaderLines = 1103,
    idInsertDoubleWidth = 1104,
    idInsertDash = 1105,
    idFirstFlag = 1110,  // the check boxes in order
    idAddress = 1120,
    idMask = 1121,
    idGateway = 1122,
    idPort = 1123,
    idDhcp = 1124,
    idXReport = 1130,
    idZReport = 1131,
    idByDates = 1132,
    idDateFrom = 1133,
    idDateTo = 1134,
    idDateKind = 1135,
    idByShifts = 1136,
    idShiftFrom = 1137,
    idShiftTo = 1138,
    idShiftKind = 1139,
};

}  // namespace win32ui
