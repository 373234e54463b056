// What the window check sees and does as a user: one printed line per check, windows found by
// their caption and waited for, texts of controls and list-view cells, combo-box choices as the
// page receives them, the popup menu that is open, and pictures of windows saved as BMP files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace window_check {

// Prints "ok" or "FAIL" and the text; failures are counted.
void Check(bool ok, const std::string &what);
int Failures();
// The folder the pictures go to.
void SetShotFolder(const std::wstring &folder);

std::string U8(const std::wstring &w);
// A visible dialog with this caption, waited for up to ms milliseconds; null when none came.
HWND WaitWindow(const wchar_t *caption, int ms = 15000);
// A visible top-level window of this class, other than owner, made by owner's thread (its menu,
// its common dialog, its popup), waited for; null when none came.
HWND WaitOwnedWindow(const wchar_t *windowClass, HWND owner, int ms = 10000);
// A visible dialog owned by owner (a common dialog it opened), waited for; null when none came.
HWND WaitOwnedDialog(HWND owner, int ms = 10000);
// A visible top-level window of any program whose caption contains part, waited for.
HWND WaitCaptionContaining(const wchar_t *part, int ms);
// The captions of the visible top-level windows of the thread of h, for a failure's report.
std::string VisibleWindows(HWND h);
// Waits up to ten seconds for the window to go; true when it went.
bool WaitGone(HWND h);
std::wstring TextOf(HWND h);
// The text of a message box's message.
std::wstring BoxText(HWND box);
// Saves what the screen shows of the window (it is on top) as <folder>\<name>.bmp.
void Shot(HWND h, const std::string &name);
// Saves a part of the screen.
void ShotRect(const RECT &r, const std::string &name);
// Chooses the item in a combo box the way a click does: the page hears CBN_SELCHANGE.
void Select(HWND parent, int id, int index);
std::wstring GridCell(HWND grid, int row, int column);
int GridRows(HWND grid);
// The row whose first text column equals text, or -1.
int GridFind(HWND grid, int column, const std::wstring &text);

// The items of the popup menu that is open (texts and command IDs; a submenu's items follow it,
// indented by two spaces).
struct MenuItem {
    std::wstring text;
    UINT id;
};
std::vector<MenuItem> OpenMenuItems(HWND menuWindow);

}  // namespace window_check
