// ShowDriverSettingsWindow on Windows: the common settings window with the registrar page, modal
// over the host's active window, per-monitor DPI aware.
#include <windows.h>

#include "ui/driver_operations.h"
#include "ui/settings_driver.h"
#include "ui/win32/settings_windows.h"

bool ShowDriverSettingsWindow(TDriver &Driver) {
    win32ui::TDpiAwareScope dpi;
    TDriverOperations operations(Driver);
    win32ui::TCommonSettingsWindow window(Driver, operations);
    return window.RunModal(GetActiveWindow()) == IDOK;
}

bool SettingsWindowAvailable() { return true; }
