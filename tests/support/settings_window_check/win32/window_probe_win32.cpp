// The window check's eyes and hands: finding windows, reading controls, and pictures of windows.
#include "window_probe_win32.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "platform/wide_string.h"

namespace window_check {

namespace {
// Count of failed checks, which Failures reports and the program returns as its exit code.
int failures = 0;
// Empty until SetShotFolder; ShotRect writes "<folder>\<name>.bmp".
std::wstring shots;
}  // namespace

void Check(bool ok, const std::string &what) {
    // Flushed after each line, so a run ended early by ExitProcess still leaves every line
    // written.
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

int Failures() { return failures; }
void SetShotFolder(const std::wstring &folder) { shots = folder; }
std::string U8(const std::wstring &w) { return platform::WideToUtf8(w); }

// Only dialogs with exactly this caption count. It polls every 50 ms, so the default 15000 ms
// allows about 300 tries, and a hidden match keeps the wait going.
HWND WaitWindow(const wchar_t *caption, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (HWND h = FindWindowW(L"#32770", caption); h && IsWindowVisible(h)) return h;
        Sleep(50);
    }
    return nullptr;
}

namespace {
struct OwnedSearch {
    const wchar_t *windowClass;
    HWND owner;
    DWORD thread;
    HWND found;
};
// Returning FALSE stops EnumWindows at the first match. The owner itself is skipped, and the
// thread test keeps out other threads' windows. The class name is compared exactly, cut at 63
// characters.
BOOL CALLBACK MatchOwned(HWND h, LPARAM l) {
    auto *s = reinterpret_cast<OwnedSearch *>(l);
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    if (h != s->owner && IsWindowVisible(h) && lstrcmpW(name, s->windowClass) == 0 &&
        GetWindowThreadProcessId(h, nullptr) == s->thread) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND WaitOwnedWindow(const wchar_t *windowClass, HWND owner, int ms) {
    OwnedSearch s{windowClass, owner, GetWindowThreadProcessId(owner, nullptr), nullptr};
    for (int waited = 0; waited < ms && !s.found; waited += 50) {
        EnumWindows(MatchOwned, reinterpret_cast<LPARAM>(&s));
        if (!s.found) Sleep(50);
    }
    return s.found;
}

HWND WaitOwnedDialog(HWND owner, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        // Each sweep walks every top-level dialog, not just the first by caption, and only a
        // window directly owned by owner is returned.
        for (HWND h = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); h; h = FindWindowExW(nullptr, h, L"#32770", nullptr))
            if (IsWindowVisible(h) && GetWindow(h, GW_OWNER) == owner) return h;
        Sleep(50);
    }
    return nullptr;
}

namespace {
struct CaptionSearch {
    const wchar_t *part;
    HWND found;
};
BOOL CALLBACK MatchCaption(HWND h, LPARAM l) {
    auto *s = reinterpret_cast<CaptionSearch *>(l);
    // Matches a substring of the caption in any visible top-level window of any class or process.
    // The first one in enumeration order wins.
    if (!IsWindowVisible(h) || TextOf(h).find(s->part) == std::wstring::npos) return TRUE;
    s->found = h;
    return FALSE;
}
}  // namespace

HWND WaitCaptionContaining(const wchar_t *part, int ms) {
    CaptionSearch s{part, nullptr};
    for (int waited = 0; waited < ms && !s.found; waited += 100) {
        EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&s));
        if (!s.found) Sleep(100);
    }
    return s.found;
}

namespace {
// Always returns TRUE so that every window of the thread is listed, each as ` [class "caption"]`.
BOOL CALLBACK AddCaption(HWND h, LPARAM l) {
    if (!IsWindowVisible(h)) return TRUE;
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    *reinterpret_cast<std::wstring *>(l) += std::wstring(L" [") + name + L" \"" + TextOf(h) + L"\"]";
    return TRUE;
}
}  // namespace

std::string VisibleWindows(HWND h) {
    std::wstring all;
    EnumThreadWindows(GetWindowThreadProcessId(h, nullptr), AddCaption, reinterpret_cast<LPARAM>(&all));
    return U8(all);
}

bool WaitGone(HWND h) {
    // 200 tries of 50 ms, about ten seconds in all.
    for (int i = 0; i < 200 && IsWindow(h); ++i) Sleep(50);
    return !IsWindow(h);
}

std::wstring TextOf(HWND h) {
    // The extra slot holds the terminator. The vector starts zeroed, so a failed read, such as one
    // on a null handle from a missing control, gives an empty string.
    std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1);
    GetWindowTextW(h, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

std::wstring BoxText(HWND box) { return TextOf(GetDlgItem(box, 0xFFFF)); }

void ShotRect(const RECT &r, const std::string &name) {
    const int w = r.right - r.left, ht = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // The negative height makes the DIB top-down, matching BitBlt's rows, and the file keeps that
    // sign. At 32 bits a row needs no padding, so size is w*ht*4, e.g. 480×470 gives 902400 bytes.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -ht, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // What the screen shows: Wine's PrintWindow leaves the controls out.
    BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
    const DWORD size = static_cast<DWORD>(w) * static_cast<DWORD>(ht) * 4;
    // Pixels start right after the two headers, since 32-bit BI_RGB has no colour table.
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                        static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader)};
    const std::wstring path = shots + L"\\" + platform::Utf8ToWide(name) + L".bmp";
    // If the file cannot be opened, no picture is written and no check fails.
    if (FILE *f = _wfopen(path.c_str(), L"wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        std::fwrite(bits, size, 1, f);
        std::fclose(f);
    }
    // The old bitmap is selected back first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

void Shot(HWND h, const std::string &name) {
    // Paints the window and its children now, then pauses 300 ms, because the picture is copied
    // from the screen. Anything covering the window shows in it.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    RECT r{};
    GetWindowRect(h, &r);
    ShotRect(r, name);
}

void Select(HWND parent, int id, int index) {
    // CB_SETCURSEL alone sends no notification, so CBN_SELCHANGE is sent to the parent with the
    // combo's id and handle, as a user's choice would.
    SendMessageW(GetDlgItem(parent, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(parent, id)));
}

std::wstring GridCell(HWND grid, int row, int column) {
    wchar_t buf[256] = {};
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = buf;
    it.cchTextMax = 256;
    // Copies up to 255 characters. buf starts zeroed, so a missing row or column gives an empty
    // string.
    SendMessageW(grid, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
    return buf;
}

int GridRows(HWND grid) { return static_cast<int>(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0)); }

// Scans the given column from the top. A duplicate gives its first row, and an empty grid or no
// match gives -1.
int GridFind(HWND grid, int column, const std::wstring &text) {
    for (int row = 0, rows = GridRows(grid); row < rows; ++row)
        if (GridCell(grid, row, column) == text) return row;
    return -1;
}

namespace {
// Depth-first: each item is followed by its submenu's items, indented two more spaces. Texts
// longer than 127 characters are cut.
void AddItems(HMENU menu, const std::wstring &indent, std::vector<MenuItem> &items) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        items.push_back({indent + text, GetMenuItemID(menu, i)});
        if (HMENU sub = GetSubMenu(menu, i)) AddItems(sub, indent + L"  ", items);
    }
}
}  // namespace

std::vector<MenuItem> OpenMenuItems(HWND menuWindow) {
    constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU
    std::vector<MenuItem> items;
    // When no menu handle comes back, the list is empty.
    if (HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenu, 0, 0))) AddItems(menu, L"", items);
    return items;
}

}  // namespace window_check
