// The registrar table dialogs, the reports dialog and the network dialog as Win32 windows over
// their presenters, and the one entry the settings page uses to open any of them modally.
#pragma once

#include <windows.h>

#include "ui/registrar_operations.h"
#include "ui/win32/control_ids.h"
#include "ui/ufmMainSettings.h"

namespace win32ui {

// Creates the dialog for the driver, shows it modally over Owner and frees it.
void RunPageDialog(TPageDialog Dialog, TRegistrarOperations &Driver, HWND Owner);

}  // namespace win32ui
