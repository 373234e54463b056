// Opens the settings window of the served driver class over a registrar emulator on 127.0.0.1
// and checks it from a second thread the way a user works with it: finds the window by its
// caption, checks the page's controls, switches the connection mode, presses "Проверка связи"
// and reads the answer's box, opens each table dialog, waits for its reading and reads its grid
// or boxes, and closes everything with Cancel. Each window is saved as a BMP into the folder
// given. Prints one line per check; the exit code is the number of failed checks.
//
//   kestrel_settings_window_check.exe <emulator TCP port> <screenshot folder>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/wide_string.h"
#include "ui/settings_driver.h"
#include "ui/win32/dialog_windows.h"
#include "ui/win32/settings_windows.h"

namespace {

// The count of failed checks, which is also the exit code. The Drive thread adds to it while main
// waits in ShowSettingsWindow, and main reads it only after joining that thread.
int failures = 0;
// The screenshot folder from the second argument; Shot appends a backslash and the name plus
// ".bmp" to it.
std::wstring shots;

// Flushes after every line, so the results can be seen while the run is still going.
void Check(bool ok, const std::string &what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

std::string U8(const std::wstring &w) { return platform::WideToUtf8(w); }

// Polls every 50 ms for a visible dialog-class window ("#32770") with exactly this caption. The
// default allows 300 polls over 15 s; it returns null when none appears.
HWND WaitWindow(const wchar_t *caption, int ms = 15000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (HWND h = FindWindowW(L"#32770", caption); h && IsWindowVisible(h)) return h;
        Sleep(50);
    }
    return nullptr;
}

// Polls up to 200 times at 50 ms, about 10 s, for the window to be destroyed.
bool WaitGone(HWND h) {
    for (int i = 0; i < 200 && IsWindow(h); ++i) Sleep(50);
    return !IsWindow(h);
}

std::wstring TextOf(HWND h) {
    // One extra slot for the terminating null. An empty text gives a one-element buffer and an
    // empty string.
    std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1);
    GetWindowTextW(h, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

// The window's picture as a 32-bit BMP.
void Shot(HWND h, const std::string &name) {
    // The picture is copied from the screen, not asked of the window. So the window and all its
    // children are made to repaint first, and they get 300 ms to finish.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    RECT r{};
    GetWindowRect(h, &r);
    const int w = r.right - r.left, ht = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // A negative height makes the bitmap top-down, so rows are stored in screen order. At 32 bits
    // per pixel no row needs padding, which lets size below be width*height*4.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -ht, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // What the screen shows (the window is on top): Wine's PrintWindow leaves the controls out.
    BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
    const DWORD size = static_cast<DWORD>(w) * static_cast<DWORD>(ht) * 4;
    // The file header holds the type marker, the total size of both headers plus the pixels, and
    // the offset where the pixels start, right after the two headers.
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                        static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader)};
    const std::wstring path = shots + L"\\" + platform::Utf8ToWide(name) + L".bmp";
    // A folder that can't be written to gives no file and no failed check.
    if (FILE *f = _wfopen(path.c_str(), L"wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        std::fwrite(bits, size, 1, f);
        std::fclose(f);
    }
    // The old bitmap is selected back before the DIB section is deleted; then both DCs are freed.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// CB_SETCURSEL sent as a message raises no CBN_SELCHANGE. The notification is therefore sent to
// the page by hand, so the page reacts as it would to a user's choice.
void Select(HWND page, int id, int index) {
    SendMessageW(GetDlgItem(page, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// Reads a list-view cell into a 256-character buffer, so longer texts are cut. Column 0 is the
// item; higher columns are its subitems.
std::wstring GridCell(HWND grid, int row, int column) {
    wchar_t buf[256] = {};
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = buf;
    it.cchTextMax = 256;
    SendMessageW(grid, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
    return buf;
}

struct DialogCase {
    int button;
    const wchar_t *caption;
    const char *name;
};

void CheckDialog(HWND page, const DialogCase &c) {
    // The click is posted, not sent: a sent click would hold this thread inside the modal dialog's
    // loop until the dialog closed.
    PostMessageW(GetDlgItem(page, c.button), BM_CLICK, 0, 0);
    HWND dlg = WaitWindow(c.caption);
    Check(dlg != nullptr, "dialog opened: " + U8(c.caption));
    if (!dlg) return;
    // The reading starts 1 ms after the dialog is shown: wait for its first value (at most 10 s).
    HWND grid = GetDlgItem(dlg, win32ui::idGrid), address = GetDlgItem(dlg, win32ui::idAddress);
    // Polls every 100 ms for up to 10 s. It stops on the first value in column 1 of the grid, on
    // text in the address box, on an error box, or after 1.5 s when the dialog has neither
    // control.
    for (int waited = 0; waited < 10000; waited += 100) {
        if ((grid && !GridCell(grid, 0, 1).empty()) || (address && !TextOf(address).empty())) break;
        if (!grid && !address && waited >= 1500) break;
        if (FindWindowW(L"#32770", L"Ошибка")) break;
        Sleep(100);
    }
    // An error box counts as a failed check and quotes the message text, read from the box's
    // control with ID 0xFFFF. It is then dismissed with OK, so the dialog underneath can still be
    // checked and closed.
    if (HWND error = FindWindowW(L"#32770", L"Ошибка")) {
        Check(false, "reading " + U8(c.caption) + ": " + U8(TextOf(GetDlgItem(error, 0xFFFF))));
        PostMessageW(error, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
    if (grid) {
        const int rows = static_cast<int>(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0));
        const std::wstring first = GridCell(grid, 0, 1);
        Check(rows > 0 && !first.empty(), U8(c.caption) + " grid: " + std::to_string(rows) + " rows, first \"" + U8(first) + "\"");
    } else if (address) {
        Check(TextOf(address) == L"192.168.0.10", "network address box: " + U8(TextOf(address)));
    } else {
        Check(true, U8(c.caption) + " shown");
    }
    // The picture is taken before Cancel, while the dialog is still up.
    Shot(dlg, c.name);
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(dlg), "dialog closed: " + U8(c.caption));
}

void Drive() {
    // Runs on its own thread while main sits inside ShowSettingsWindow's modal loop, so it reaches
    // the windows only through Find, Send and Post calls.
    HWND main = WaitWindow(L"Настройки");
    Check(main != nullptr, "window found by its caption \"Настройки\"");
    if (!main) return;
    HWND page = FindWindowExW(main, nullptr, L"#32770", L"Параметры");
    Check(page != nullptr, "registrar page \"Параметры\"");
    if (!page) return;
    // Each listed control must exist on the page; a failure line names the control by its numeric
    // ID.
    for (int id : {win32ui::idConnection, win32ui::idPortBox, win32ui::idBaudRate, win32ui::idIPAddress,
                   win32ui::idTcpPort, win32ui::idPassword, win32ui::idTestConnection, win32ui::idHeaderFooter})
        Check(GetDlgItem(page, id) != nullptr, "control " + std::to_string(id) + " present");
    // The box must show the address wmain set before the window opened.
    Check(TextOf(GetDlgItem(page, win32ui::idIPAddress)) == L"127.0.0.1", "IP box holds the setting");
    Check(TextOf(GetDlgItem(page, win32ui::idTestConnection)) == L"Проверка связи", "\"Проверка связи\" button");
    Shot(main, "settings-network");
    // The two checks after each Select expect index 0 to show the port box and index 1 to show the
    // address.
    Select(page, win32ui::idConnection, 0);
    Check(IsWindowVisible(GetDlgItem(page, win32ui::idPortBox)) && !IsWindowVisible(GetDlgItem(page, win32ui::idIPAddress)),
          "\"Локально\": the port box shown, the address hidden");
    // Half a second for the page to redraw after the switch, before the picture is taken.
    Sleep(500);
    Shot(main, "settings-local");
    Select(page, win32ui::idConnection, 1);
    Check(!IsWindowVisible(GetDlgItem(page, win32ui::idPortBox)) && IsWindowVisible(GetDlgItem(page, win32ui::idIPAddress)),
          "\"По сети\": the address shown, the port box hidden");

    PostMessageW(GetDlgItem(page, win32ui::idTestConnection), BM_CLICK, 0, 0);
    HWND box = WaitWindow(L"Информация");
    // A failed connection test shows an "Ошибка" box instead of "Информация"; its text then fails
    // the prefix check below.
    if (!box) box = FindWindowW(L"#32770", L"Ошибка");
    const std::wstring answer = box ? TextOf(GetDlgItem(box, 0xFFFF)) : L"";
    // The failure line shows only the answer's first line, cut at the first CR. An answer with no
    // CR is shown whole, since find then returns npos.
    Check(answer.rfind(L"Kestrel DADIVA", 0) == 0, "\"Проверка связи\" answered: " + U8(answer.substr(0, answer.find(L'\r'))));
    if (box) {
        Shot(box, "connection-test");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
    }

    // Each entry holds the dialog's button, the caption to wait for and the BMP's name. The
    // dialogs are opened one after another, and each is closed before the next one opens.
    const DialogCase cases[] = {
        {win32ui::idCommonParams, L"Основные параметры", "common-params"},
        {win32ui::idOperators, L"Операторы и пароли", "operators"},
        {win32ui::idSections, L"Отделы и коды налогов", "sections"},
        {win32ui::idPaymentTypes, L"Типы оплат", "payment-types"},
        {win32ui::idHeaderFooter, L"Вид чека", "header"},
        {win32ui::idEthernet, L"Настройки подключения по сети", "network"},
        {win32ui::idReports, L"Отчеты", "reports"},
    };
    for (const DialogCase &c : cases) CheckDialog(page, c);

    // Cancel on the main window lets ShowSettingsWindow return on the main thread, which then
    // joins this one.
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(main), "window closed with Cancel");
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    // Exit code 100 for bad usage stays apart from a count of failures, as long as fewer than 100
    // checks fail.
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrel_settings_window_check <emulator port> <screenshot folder>\n");
        return 100;
    }
    shots = argv[2];
    TSettingsDriver *driver = CreateSettingsDriverObject();
    // These are the settings the window opens with; Drive later expects the IP box to hold
    // 127.0.0.1. _wtoi gives 0 for a port that isn't a number.
    driver->SetSettingValue(OLESTR("ConnectionType"), Variant::Int(1));
    driver->SetSettingValue(OLESTR("IPAddress"), Variant::Str(OLESTR("127.0.0.1")));
    driver->SetSettingValue(OLESTR("TCPPort"), Variant::Int(_wtoi(argv[1])));
    driver->SetSettingValue(OLESTR("ConnectPassword"), Variant::Str(OLESTR("0000")));
    // The user thread starts before the window exists; WaitWindow's polling covers the time the
    // window takes to appear.
    std::thread user(Drive);
    // Blocks until the window closes.
    const bool ok = driver->ShowSettingsWindow();
    user.join();
    Check(!ok, "ShowSettingsWindow answered False after Cancel");
    // No step in Drive touches the port, so after Cancel it must read back exactly as set here.
    Check(driver->GetSettingValueInt(OLESTR("TCPPort")) == _wtoi(argv[1]), "settings as before after Cancel");
    driver->Release();
    std::printf("%d failed\n", failures);
    return failures;
}
