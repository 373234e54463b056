// The common window's own parts as a user reaches them: the help popups of the title bar's help
// button, the "Дополнительно" menu with its debug-log submenu, and the full settings list's editor.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/win32/control_ids.h"
#include "window_checks_win32.h"
#include "window_probe_win32.h"

namespace window_check {

namespace {

// What the help button followed by a click on the control sends the window.
HWND AskHelp(HWND main, HWND control) {
    // Fills in the HELPINFO that a help-button click on the control produces: its ID, handle and
    // context help ID, and a mouse point 10 px inside its top-left corner.
    RECT r{};
    GetWindowRect(control, &r);
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(control);
    info.hItemHandle = control;
    info.dwContextId = GetWindowContextHelpId(control);
    info.MousePos = {r.left + 10, r.top + 10};
    // Sent, not posted, so the window has handled the request before the wait starts. The wait
    // allows up to 3 s for a KestrelHelpPopup window owned by main.
    SendMessageW(main, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return WaitOwnedWindow(L"KestrelHelpPopup", main, 3000);
}

void CheckHelp(HWND main, int id, const std::wstring &expected, const char *shot) {
    HWND control = GetDlgItem(main, id);
    HWND popup = AskHelp(main, control);
    // Fails when no popup appears or its text differs; the line shows the popup's first 40
    // characters.
    Check(popup && TextOf(popup) == expected,
          "help popup of control " + std::to_string(id) + ": \"" + U8(popup ? TextOf(popup).substr(0, 40) : L"") + "\"");
    if (!popup) return;
    RECT p{}, c{};
    GetWindowRect(popup, &p);
    GetWindowRect(control, &c);
    // Only the tabs' popup is checked for position: it must sit at the tab control's top-left
    // corner.
    if (id == win32ui::idTabs)
        Check(p.left == c.left && p.top == c.top, "the tabs' popup at the tabs' top-left corner");
    // The picture covers the union of the main window and the popup, since the popup can reach
    // beyond the window.
    if (shot) {
        RECT both{};
        GetWindowRect(main, &both);
        UnionRect(&both, &both, &p);
        ShotRect(both, shot);
    }
    // A click inside the popup must close it.
    PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Check(WaitGone(popup), "help popup closed by a click");
}

// Presses "Дополнительно" and reads the menu it opens, then closes the menu.
std::vector<MenuItem> MoreMenu(HWND main, const char *shot) {
    // Posted, so this thread isn't held while the button's menu runs its own loop; the menu
    // appears as a "#32768" window owned by main.
    PostMessageW(GetDlgItem(main, win32ui::idMore), BM_CLICK, 0, 0);
    HWND menu = WaitOwnedWindow(L"#32768", main, 5000);
    Check(menu != nullptr, "\"Дополнительно\" opened its menu");
    if (!menu) return {};
    // A short pause for the menu to fill before its items are read.
    Sleep(200);
    std::vector<MenuItem> items = OpenMenuItems(menu);
    if (shot) {
        RECT both{}, m{};
        GetWindowRect(main, &both);
        GetWindowRect(menu, &m);
        UnionRect(&both, &both, &m);
        ShotRect(both, shot);
    }
    // Escape closes the menu; the items were read beforehand and are returned after it is gone.
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitGone(menu);
    return items;
}

// Matches the whole text exactly, leading blanks included. An answer of 0 means not found, so the
// checks treat a zero ID as absent.
UINT ItemId(const std::vector<MenuItem> &items, const std::wstring &text) {
    for (const MenuItem &i : items)
        if (i.text == text) return i.id;
    return 0;
}

// Chooses a menu item the way the menu does on a click.
void Choose(HWND main, UINT id) { PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Appends the caption of each visible top-level window in brackets; returning TRUE keeps the
// enumeration going.
BOOL CALLBACK AddAny(HWND h, LPARAM l) {
    if (IsWindowVisible(h)) *reinterpret_cast<std::string *>(l) += " [" + U8(TextOf(h)) + "]";
    return TRUE;
}
// Used only in a failure message, to show what was on screen instead.
std::string AllWindows() {
    std::string s;
    EnumWindows(AddAny, reinterpret_cast<LPARAM>(&s));
    return s;
}

struct ChildSearch {
    const wchar_t *windowClass;
    HWND found;
};

// Stops at the first window whose class name matches exactly, case included. EnumChildWindows
// walks all descendants, so the match may lie deeper than a direct child.
BOOL CALLBACK MatchChild(HWND h, LPARAM l) {
    auto *s = reinterpret_cast<ChildSearch *>(l);
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    if (lstrcmpW(name, s->windowClass) != 0) return TRUE;
    s->found = h;
    return FALSE;
}

// Null when no descendant has that class.
HWND FindChildOfClass(HWND parent, const wchar_t *windowClass) {
    ChildSearch s{windowClass, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

}  // namespace

void CheckHelpPopups(HWND main) {
    // Only the first popup is pictured.
    CheckHelp(main, IDOK, L"Сохранить настройки и закрыть окно", "help-popup");
    CheckHelp(main, IDCANCEL, L"Закрыть окно без сохранения настроек", nullptr);
    CheckHelp(main, win32ui::idMore,
              L"Дополнительные функции: \r\n - Установка параметров в значегие по умолчанию\r\n - Тест "
              L"работоспособности устройства\r\n - Отображение полного списка настроек\r\n - Справка",
              nullptr);
    CheckHelp(main, win32ui::idTabs, L"Настройка параметров и подробная информация о драйвере", nullptr);
}

void CheckMoreMenu(HWND main) {
    const std::vector<MenuItem> items = MoreMenu(main, "more-menu");
    std::string texts;
    for (const MenuItem &i : items) texts += (texts.empty() ? "" : " | ") + U8(i.text);
    // Both command items need a nonzero ID, while the log entry must come with UINT(-1), which
    // sets it apart from the command items.
    Check(ItemId(items, L"Показать полный список настроек") != 0 && ItemId(items, L"Выполнить тест устройства") != 0 &&
              ItemId(items, L"Просмотр отладочных логов") == static_cast<UINT>(-1),
          "menu: " + texts);
    // The submenu's entries carry two leading blanks in their texts, and ItemId needs those blanks
    // to match.
    const UINT current = ItemId(items, L"  Открыть текущий отладочный лог");
    const UINT folder = ItemId(items, L"  Открыть папку с файлами отладочных логов");
    Check(current != 0 && folder != 0, "the debug-log submenu while the debug log is on");

    // The current log exists (the calls before the window wrote it): the shell opens it.
    Choose(main, current);
    HWND box = WaitWindow(L"Информация", 3000);
    Check(!box, "the current debug log found (no \"Отладочный лог не найден!\")");
    if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Waits up to 10 s for any window whose caption contains "Debug_". On failure the message
    // lists every visible top-level window.
    HWND viewer = WaitCaptionContaining(L"Debug_", 10000);
    Check(viewer != nullptr, "the shell opened the log: \"" + U8(viewer ? TextOf(viewer) : L"") + "\"" + (viewer ? std::string() : AllWindows()));
    if (viewer) {
        Shot(viewer, "debug-log");
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        Check(WaitGone(viewer), "the log's window closed");
    }

    // The folder: an open-file dialog over the device's folder, listing its logs.
    Choose(main, folder);
    // The folder item must open a dialog owned by main.
    HWND dialog = WaitOwnedDialog(main);
    Check(dialog != nullptr, "open-file dialog for the debug logs: \"" + U8(dialog ? TextOf(dialog) : L"") + "\"");
    if (!dialog) return;
    // One second for the dialog to fill its file list.
    Sleep(1000);
    HWND files = FindChildOfClass(dialog, L"SysListView32");
    bool listed = false;
    // Scans column 0 for a name starting with "Debug_". Without a list view, rows is 0 and the
    // check fails.
    for (int row = 0, rows = files ? GridRows(files) : 0; row < rows; ++row)
        listed = listed || GridCell(files, row, 0).rfind(L"Debug_", 0) == 0;
    Check(listed, "the dialog lists the device's debug log");
    Shot(dialog, "debug-log-folder");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(dialog), "open-file dialog closed");
}

namespace {

// Selects the row, starts its editor with F2 and returns the editor.
HWND StartEditing(HWND list, HWND grid, int row) {
    // Selects and focuses the row so that F2 edits that row.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(grid, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SendMessageW(grid, WM_KEYDOWN, VK_F2, 0);
    // The editor is looked up by its ID in the list window once the key has been handled; it is
    // null when F2 opened no editor.
    return GetDlgItem(list, win32ui::idSettingEditor);
}

// Types the text into the editor and commits it with Enter.
void TypeAndCommit(HWND editor, const std::wstring &text) {
    // WM_SETTEXT puts the whole text in at once, with no keystrokes; Enter then commits it as a
    // user would.
    SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace

void CheckSettingsList(HWND main, HWND page) {
    // Opens the menu, without a picture, only to learn the item's ID, then chooses it.
    const UINT show = ItemId(MoreMenu(main, nullptr), L"Показать полный список настроек");
    Choose(main, show);
    HWND list = WaitWindow(L"Список настроек");
    Check(list != nullptr, "\"Список настроек\" opened");
    if (!list) return;
    HWND grid = GetDlgItem(list, win32ui::idSettingsGrid);
    // Rows are found by their text in column 0; a negative index means the row is absent, and the
    // test stops before any editing.
    const int port = GridFind(grid, 0, L"Порт TCP"), password = GridFind(grid, 0, L"Пароль связи"),
              cut = GridFind(grid, 0, L"Отключить отрезку");
    Check(port >= 0 && password >= 0 && cut >= 0, "rows \"Порт TCP\", \"Пароль связи\", \"Отключить отрезку\"");
    if (port < 0 || password < 0 || cut < 0) return;
    // Expects a 400x420-unit client area and a 26-unit button, scaled to the DPI: at 144 dpi that
    // is 600x630 px and a 39 px button.
    CheckLayout(list, "Список настроек", {400, 420}, IDOK, 26);
    // The password's value column must show "***", not the stored text.
    Check(GridCell(grid, password, 1) == L"***", "the connection password shown as \"" + U8(GridCell(grid, password, 1)) + "\"");

    HWND editor = StartEditing(list, grid, port);
    // The editor must start from the port box's current text on the page.
    Check(editor != nullptr && TextOf(editor) == TextOf(GetDlgItem(page, win32ui::idTcpPort)),
          "F2 opens a text box over the port's value: \"" + U8(editor ? TextOf(editor) : L"") + "\"");
    if (editor) TypeAndCommit(editor, L"7777");
    Check(GridCell(grid, port, 1) == L"7777", "port edited in the list: \"" + U8(GridCell(grid, port, 1)) + "\"");

    editor = StartEditing(list, grid, password);
    // The password's editor needs the ES_PASSWORD style.
    Check(editor && (GetWindowLongW(editor, GWL_STYLE) & ES_PASSWORD) != 0, "the password's editor is a password box");
    if (editor) {
        Shot(list, "settings-list-secret-editor");
        TypeAndCommit(editor, L"1234");
    }
    // The grid keeps the mask even after the edit; the typed value only shows on the page, after
    // OK.
    Check(GridCell(grid, password, 1) == L"***", "the edited password still shown masked");

    editor = StartEditing(list, grid, cut);
    wchar_t cls[32] = {};
    if (editor) GetClassNameW(editor, cls, 32);
    // A Boolean's editor must be a combo box with index 0 selected, which the check takes as
    // "False"; selecting index 1 and pressing Enter must then give "True".
    Check(editor && lstrcmpiW(cls, L"ComboBox") == 0 && SendMessageW(editor, CB_GETCURSEL, 0, 0) == 0,
          "a Boolean's editor is a False/True box at \"False\"");
    if (editor) {
        SendMessageW(editor, CB_SETCURSEL, 1, 0);
        SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    }
    Check(GridCell(grid, cut, 1) == L"True", "Boolean edited: \"" + U8(GridCell(grid, cut, 1)) + "\"");
    Shot(list, "settings-list");

    PostMessageW(list, WM_COMMAND, IDOK, 0);
    Check(WaitGone(list), "the list closed with OK");
    // OK must carry the edited values back to the page: the port as 7777 and the password as
    // typed, 1234.
    Check(TextOf(GetDlgItem(page, win32ui::idTcpPort)) == L"7777" && TextOf(GetDlgItem(page, win32ui::idPassword)) == L"1234",
          "the page reads the list's values: port " + U8(TextOf(GetDlgItem(page, win32ui::idTcpPort))));
}

// Only opens the list, checks its layout and takes a picture named with the suffix, then leaves
// with Cancel so that no value changes.
void CheckSettingsListLayout(HWND main, const std::string &suffix) {
    Choose(main, ItemId(MoreMenu(main, nullptr), L"Показать полный список настроек"));
    HWND list = WaitWindow(L"Список настроек");
    Check(list != nullptr, "\"Список настроек\" opened");
    if (!list) return;
    CheckLayout(list, "Список настроек", {400, 420}, IDOK, 26);
    Shot(list, "settings-list" + suffix);
    PostMessageW(list, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(list), "the list closed with Cancel");
}

}  // namespace window_check
