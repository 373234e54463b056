// The windows' layout at the DPI they run at: sizes scaled from the 96-dpi units they are
// designed in, a font scaled the same way, every caption fitting its control, and no two visible
// controls over each other (group boxes, tabs and the pages on them excepted).
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "window_checks_win32.h"
#include "window_probe_win32.h"

namespace window_check {

namespace {

using GetDpiForWindowFn = UINT(WINAPI *)(HWND);

int Scaled(int units, int dpi) { return MulDiv(units, dpi, 96); }

std::wstring ClassOf(HWND h) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

bool IsGroupBox(HWND h) {
    return lstrcmpiW(ClassOf(h).c_str(), L"Button") == 0 && (GetWindowLongW(h, GWL_STYLE) & 0x0F) == BS_GROUPBOX;
}

std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h)) out.push_back(h);
    return out;
}

// The space the control's caption takes with the control's font, laid out in the given width.
SIZE CaptionExtent(HWND h, int width, bool wraps) {
    const std::wstring text = TextOf(h);
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return {r.right, r.bottom};
}

// The caption of a button, check box, group box or label fits the control.
std::string CaptionProblem(HWND h) {
    const std::wstring cls = ClassOf(h);
    if (TextOf(h).empty() || (lstrcmpiW(cls.c_str(), L"Button") != 0 && lstrcmpiW(cls.c_str(), L"Static") != 0))
        return {};
    RECT c{};
    GetClientRect(h, &c);
    const LONG style = GetWindowLongW(h, GWL_STYLE);
    const bool label = lstrcmpiW(cls.c_str(), L"Static") == 0;
    const bool check = !label && ((style & 0x0F) == BS_AUTOCHECKBOX || (style & 0x0F) == BS_CHECKBOX ||
                                  (style & 0x0F) == BS_AUTORADIOBUTTON || (style & 0x0F) == BS_RADIOBUTTON);
    int room = c.right;
    if (check) room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
    else if (!label) room -= 6;  // a push button's or group box's frame
    const SIZE need = CaptionExtent(h, room, label);
    if (need.cx <= room && (IsGroupBox(h) || need.cy <= c.bottom)) return {};
    return "\"" + U8(TextOf(h)) + "\" needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + ", has " +
           std::to_string(room) + "x" + std::to_string(c.bottom);
}

// How a failure names a control: its caption, or for a box (which may hold a password) its
// class and ID.
std::string NameOf(HWND h) {
    const std::wstring cls = ClassOf(h);
    if (lstrcmpiW(cls.c_str(), L"Button") == 0 || lstrcmpiW(cls.c_str(), L"Static") == 0) return "\"" + U8(TextOf(h)) + "\"";
    return U8(cls) + "#" + std::to_string(GetDlgCtrlID(h));
}

bool Exempt(HWND h) {
    const std::wstring cls = ClassOf(h);
    return IsGroupBox(h) || cls == L"#32770" || cls == L"SysTabControl32";
}

}  // namespace

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

void CheckLayout(HWND window, const std::string &name, SIZE client96, int buttonId, int buttonHeight96) {
    int dpi = ScreenDpi();
    if (auto fn = reinterpret_cast<GetDpiForWindowFn>(
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"))))
        if (const UINT d = fn(window)) dpi = static_cast<int>(d);
    RECT client{};
    GetClientRect(window, &client);
    if (client96.cx > 0)
        Check(std::abs(client.right - Scaled(client96.cx, dpi)) <= 1 && std::abs(client.bottom - Scaled(client96.cy, dpi)) <= 1,
              name + " at " + std::to_string(dpi) + " dpi: client " + std::to_string(client.right) + "x" +
                  std::to_string(client.bottom) + " for " + std::to_string(client96.cx) + "x" +
                  std::to_string(client96.cy) + " units");
    if (buttonId) {
        RECT b{};
        GetWindowRect(GetDlgItem(window, buttonId), &b);
        Check(std::abs((b.bottom - b.top) - Scaled(buttonHeight96, dpi)) <= 1,
              name + ": a button " + std::to_string(b.bottom - b.top) + " px high for " + std::to_string(buttonHeight96) + " units");
    }
    // The font: a character cell near 13 to 16 pixels at 96 dpi, scaled with the DPI.
    HWND any = buttonId ? GetDlgItem(window, buttonId) : GetWindow(window, GW_CHILD);
    HDC dc = GetDC(any);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(any, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(any, dc);
    const int cell96 = MulDiv(tm.tmHeight, 96, dpi);
    Check(cell96 >= 11 && cell96 <= 18,
          name + ": font " + std::to_string(tm.tmHeight) + " px high (" + std::to_string(cell96) + " at 96 dpi)");

    std::vector<HWND> all = VisibleChildren(window);
    for (HWND h : all)
        if (ClassOf(h) == L"#32770")
            for (HWND inner : VisibleChildren(h)) all.push_back(inner);
    std::string cut, overlaps;
    for (HWND h : all)
        if (const std::string p = CaptionProblem(h); !p.empty()) cut += " " + p;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (GetParent(all[i]) != GetParent(all[j]) || Exempt(all[i]) || Exempt(all[j])) continue;
            RECT a{}, b{}, both{};
            GetWindowRect(all[i], &a);
            GetWindowRect(all[j], &b);
            if (IntersectRect(&both, &a, &b))
                overlaps += " " + NameOf(all[i]) + "/" + NameOf(all[j]);
        }
    Check(cut.empty(), name + ": every caption fits its control" + cut);
    Check(overlaps.empty(), name + ": no control over another" + overlaps);
}

}  // namespace window_check
