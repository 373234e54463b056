// The window check's steps, each run from the user's thread while the host's thread shows the
// settings window: the registrar page and its table dialogs, the help popups, the
// "Дополнительно" menu with the debug logs, and the full settings list's editor.
#pragma once

#include <windows.h>

namespace window_check {

// The page's controls, both connection modes, and "Проверка связи" against the emulator.
void CheckPage(HWND main, HWND page);
// Every dialog of the page's buttons opened, read from the emulator, pictured and cancelled.
void CheckTableDialogs(HWND page);
// The title bar's help on the window's buttons and on the tabs.
void CheckHelpPopups(HWND main);
// The menu's items with the debug-log submenu, the current debug log, the log folder's dialog.
void CheckMoreMenu(HWND main);
// "Показать полный список настроек": a number, a Boolean and a secret edited, the list closed
// with OK, the page showing the new values.
void CheckSettingsList(HWND main, HWND page);

}  // namespace window_check
