// The window check's steps, each run from the user's thread while the host's thread shows the
// settings window: the registrar page and its table dialogs, the help popups, the
// "Дополнительно" menu with the debug logs, and the full settings list's editor.
#pragma once

#include <windows.h>

#include <string>

namespace window_check {

// The page's controls, both connection modes, and "Проверка связи" against the emulator.
void CheckPage(HWND main, HWND page);
// Every dialog of the page's buttons opened, read from the emulator, laid out, pictured (the
// name with suffix) and cancelled.
void CheckTableDialogs(HWND page, const std::string &suffix = {});
// The title bar's help on the window's buttons and on the tabs.
void CheckHelpPopups(HWND main);
// The menu's items with the debug-log submenu, the current debug log, the log folder's dialog.
void CheckMoreMenu(HWND main);
// "Показать полный список настроек": a number, a Boolean and a secret edited, the list closed
// with OK, the page showing the new values.
void CheckSettingsList(HWND main, HWND page);
// "Список настроек" opened, laid out, pictured (the name with suffix) and cancelled.
void CheckSettingsListLayout(HWND main, const std::string &suffix);

// The screen's DPI.
int ScreenDpi();
// The window's layout at its DPI: the client size scaled from client96 (skipped when zero), the
// button's height from buttonHeight96, the font scaled alike, each caption fitting its control,
// no control over another.
void CheckLayout(HWND window, const std::string &name, SIZE client96, int buttonId, int buttonHeight96);

}  // namespace window_check
