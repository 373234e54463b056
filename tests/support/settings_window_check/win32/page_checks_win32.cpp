// The registrar page as a user checks it: its controls, the two connection modes, the connection
// test against the emulator, and every table dialog read from the emulator.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/win32/control_ids.h"
#include "window_checks_win32.h"
#include "window_probe_win32.h"

namespace window_check {

// The steps run in a fixed order: the static checks, then the two connection modes (the page is
// left on network mode, index 1), then the connection test against the emulator. The window stays
// open for the steps that follow.
void CheckPage(HWND main, HWND page) {
    // Each missing control gets its own FAIL line, named by its id, so one absent control does not
    // hide the others.
    for (int id : {win32ui::idConnection, win32ui::idPortBox, win32ui::idBaudRate, win32ui::idIPAddress,
                   win32ui::idTcpPort, win32ui::idPassword, win32ui::idTestConnection, win32ui::idHeaderFooter})
        Check(GetDlgItem(page, id) != nullptr, "control " + std::to_string(id) + " present");
    Check(TextOf(GetDlgItem(page, win32ui::idIPAddress)) == L"127.0.0.1", "IP box holds the setting");
    Check(TextOf(GetDlgItem(page, win32ui::idTestConnection)) == L"Проверка связи", "\"Проверка связи\" button");
    Check((GetWindowLongW(GetDlgItem(page, win32ui::idPassword), GWL_STYLE) & ES_PASSWORD) != 0,
          "connection password box masked");
    HWND tabs = GetDlgItem(main, win32ui::idTabs);
    wchar_t caption[64] = {};
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = caption;
    tab.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tab));
    RECT first{};
    SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    RECT pageRect{};
    GetWindowRect(page, &pageRect);
    // The tab rectangle is in the tab control's client coordinates, while GetWindowRect gives
    // screen coordinates. Mapping the page's two corners into the tab control puts both in one
    // space, so first.bottom <= pageRect.top means the page starts below the tab row.
    MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT *>(&pageRect), 2);
    Check(std::wstring(caption) == L"Параметры" && first.bottom <= pageRect.top,
          "first tab \"" + U8(caption) + "\" above the page, not under it");
    Shot(main, "settings-network");

    Select(page, win32ui::idConnection, 0);
    Check(IsWindowVisible(GetDlgItem(page, win32ui::idPortBox)) && !IsWindowVisible(GetDlgItem(page, win32ui::idIPAddress)),
          "\"Локально\": the port box shown, the address hidden");
    Sleep(500);
    Shot(main, "settings-local");
    // The last mode chosen is the network one, so the connection test below goes to the address
    // shown.
    Select(page, win32ui::idConnection, 1);
    Check(!IsWindowVisible(GetDlgItem(page, win32ui::idPortBox)) && IsWindowVisible(GetDlgItem(page, win32ui::idIPAddress)),
          "\"По сети\": the address shown, the port box hidden");

    // The click is posted, not sent, because the handler shows a modal box, and a send would block
    // this thread until that box closed.
    PostMessageW(GetDlgItem(page, win32ui::idTestConnection), BM_CLICK, 0, 0);
    HWND box = WaitWindow(L"Информация");
    // If no information box comes within WaitWindow's default 15 s, one look is made for an error
    // box so its text gets reported. With neither, answer is empty and the check fails.
    if (!box) box = FindWindowW(L"#32770", L"Ошибка");
    const std::wstring answer = box ? BoxText(box) : L"";
    // rfind(..., 0) == 0 is a starts-with test. The report keeps only the text before the first
    // carriage return, or all of it when there is none.
    Check(answer.rfind(L"Kestrel DADIVA", 0) == 0, "\"Проверка связи\" answered: " + U8(answer.substr(0, answer.find(L'\r'))));
    if (box) {
        Shot(box, "connection-test");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
    }
}

namespace {

// One table dialog: the page button that opens it, the caption it is found by, and the picture's
// base name.
struct DialogCase {
    int button;
    const wchar_t *caption;
    std::string name;
};

// Each dialog is closed with Cancel. A dialog that never opens is one FAIL, and its remaining
// steps are skipped.
void CheckDialog(HWND page, const DialogCase &c, const std::string &suffix) {
    PostMessageW(GetDlgItem(page, c.button), BM_CLICK, 0, 0);
    HWND dlg = WaitWindow(c.caption);
    Check(dlg != nullptr, "dialog opened: " + U8(c.caption));
    if (!dlg) return;
    // The reading starts 1 ms after the dialog is shown: wait for its first value (at most 10 s).
    HWND grid = GetDlgItem(dlg, win32ui::idGrid), address = GetDlgItem(dlg, win32ui::idAddress);
    // Polls every 100 ms for up to 10 s. A grid is ready when row 0, column 1 has text, and an
    // address box when it is non-empty. A dialog with neither gets 1.5 s, and an error box ends
    // the wait at once.
    for (int waited = 0; waited < 10000; waited += 100) {
        if ((grid && !GridCell(grid, 0, 1).empty()) || (address && !TextOf(address).empty())) break;
        if (!grid && !address && waited >= 1500) break;
        if (FindWindowW(L"#32770", L"Ошибка")) break;
        Sleep(100);
    }
    // The error is counted and dismissed, and the contents are still checked so the report shows
    // what was read.
    if (HWND error = FindWindowW(L"#32770", L"Ошибка")) {
        Check(false, "reading " + U8(c.caption) + ": " + U8(BoxText(error)));
        PostMessageW(error, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
    if (grid) {
        const std::wstring first = GridCell(grid, 0, 1);
        Check(GridRows(grid) > 0 && !first.empty(),
              U8(c.caption) + " grid: " + std::to_string(GridRows(grid)) + " rows, first \"" + U8(first) + "\"");
        if (c.button == win32ui::idOperators) {
            // The passwords' column (after the number and the name) shows bullets only.
            const std::wstring password = GridCell(grid, 0, 2);
            // find_first_not_of gives npos only when every character is the bullet. The emptiness
            // test is needed because an empty string also gives npos.
            Check(!password.empty() && password.find_first_not_of(L'\x25CF') == std::wstring::npos,
                  "operators' passwords shown as bullets: \"" + U8(password) + "\"");
        }
    } else if (address) {
        Check(TextOf(address) == L"192.168.0.10", "network address box: " + U8(TextOf(address)));
    } else {
        Check(true, U8(c.caption) + " shown");
    }
    // {0, 0} skips the client-size check. The Cancel button must be 26 pixels high at 96 DPI,
    // scaled to the screen.
    CheckLayout(dlg, U8(c.caption), {0, 0}, IDCANCEL, 26);
    Shot(dlg, c.name + suffix);
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    // A dialog still open after WaitGone's ten seconds is a FAIL, and the next case runs anyway.
    Check(WaitGone(dlg), "dialog closed: " + U8(c.caption));
}

}  // namespace

// The dialogs are opened one at a time, each closed before the next button is clicked. The suffix
// is empty in a normal run and "-<dpi>dpi" in a layout run, so pictures of both runs do not
// overwrite each other.
void CheckTableDialogs(HWND page, const std::string &suffix) {
    const DialogCase cases[] = {
        {win32ui::idCommonParams, L"Основные параметры", "common-params"},
        {win32ui::idOperators, L"Операторы и пароли", "operators"},
        {win32ui::idSections, L"Отделы и коды налогов", "sections"},
        {win32ui::idPaymentTypes, L"Типы оплат", "payment-types"},
        {win32ui::idHeaderFooter, L"Вид чека", "header"},
        {win32ui::idEthernet, L"Настройки подключения по сети", "network"},
        {win32ui::idReports, L"Отчеты", "reports"},
    };
    for (const DialogCase &c : cases) CheckDialog(page, c, suffix);
}

}  // namespace window_check
