// The control identifiers of the settings windows and dialogs: the windows create their controls
// with them, and the window check (tests/support/settings_window_check) finds the controls by them
// without linking the windows' code.
#pragma once

namespace win32ui {

// The common window, the registrar page and the full settings list.
enum TSettingsControl : int {
    idConnection = 1000,
    idPortBox = 1001,
    idBaudRate = 1002,
    idIPAddress = 1003,
    idTcpPort = 1004,
    idPassword = 1005,
    idTestConnection = 1006,
    idCommonParams = 1010,
    idOperators,
    idSections,
    idPaymentTypes,
    idClock,
    idReports,
    idHeaderFooter,
    idEthernet,
    idTabs = 1200,
    idMore = 1201,
    idLogo = 1202,
    idModelLabel = 1203,
    idVersionLabel = 1204,
    idSettingsGrid = 1300,
    idSettingDescription = 1301,
    idAllDefaults = 1302,
    idSettingEditor = 1303,
};

// The table dialogs, the network dialog and the reports dialog.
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
