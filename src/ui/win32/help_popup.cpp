// The help popup window: registered once per module, painted from its own window text.
#include "ui/win32/help_popup.h"

namespace win32ui {

namespace {

// Both are in 96-dpi units and scaled by the Dpi passed to ShowHelpPopup.
constexpr int kMargin = 5;
constexpr int kMaxWidth = 360;  // in 96-dpi units: longer lines wrap
// The one popup on screen; a new popup destroys it first, and the popup's WM_DESTROY clears this.
HWND current = nullptr;

// Per-window data kept in GWLP_USERDATA, made in ShowHelpPopup and deleted in WM_DESTROY; the font
// handle is only borrowed, so the caller's font must outlive the popup.
struct TPopupData {
    HFONT font;
    int margin;
};

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // Null until ShowHelpPopup attaches the data after creation, and again after WM_DESTROY;
    // painting then draws only the background.
    auto *data = reinterpret_cast<TPopupData *>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r{};
        GetClientRect(h, &r);
        // The brush is made and deleted on each paint.
        HBRUSH back = CreateSolidBrush(kPopupBackground);
        FillRect(dc, &r, back);
        DeleteObject(back);
        if (data) {
            InflateRect(&r, -data->margin, -data->margin);
            HGDIOBJ old = SelectObject(dc, data->font);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkMode(dc, TRANSPARENT);
            // The text is the window's own text, given at creation, wrapped within the client
            // rectangle less the margin.
            const int length = GetWindowTextLengthW(h);
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            GetWindowTextW(h, text.data(), length + 1);
            DrawTextW(dc, text.c_str(), length, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
        // Any click, key or loss of focus closes the popup; the close is posted so the window is
        // not destroyed inside its own message.
        PostMessageW(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        if (current == h) current = nullptr;
        // Deleting and zeroing the pointer leaves any later message with no data.
        delete data;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        return 0;
    default: return DefWindowProcW(h, msg, w, l);
    }
}

// Returns the module holding this code, not the process's executable, without adding a reference;
// the class is registered in and created from it.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PopupProc), &module);
    return module;
}

bool RegisterOnce(HINSTANCE module) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered in the module is reused, so repeated calls register it once.
    if (GetClassInfoExW(module, kHelpPopupClass, &existing)) return true;
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_DROPSHADOW | CS_SAVEBITS;
    c.lpfnWndProc = PopupProc;
    c.hInstance = module;
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    c.lpszClassName = kHelpPopupClass;
    return RegisterClassExW(&c) != 0;
}

}  // namespace

void ShowHelpPopup(HWND Owner, const std::wstring &Text, POINT At, HFONT Font, int Dpi) {
    // Replaces any popup already shown.
    if (current) DestroyWindow(current);
    HINSTANCE module = ThisModule();
    if (!RegisterOnce(module)) return;
    // Example at 144 dpi: margin 5 becomes 8 (7.5 rounded) and the wrap width 360 becomes 540.
    const int margin = MulDiv(kMargin, Dpi, 96);
    RECT r{0, 0, MulDiv(kMaxWidth, Dpi, 96), 0};
    HDC dc = GetDC(Owner);
    HGDIOBJ old = SelectObject(dc, Font);
    // DT_CALCRECT only measures: with right fixed it wraps at that width and sets bottom to the
    // text height, and right may shrink to the widest line.
    DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(Owner, dc);
    // Text size plus a margin on each side and 2 for the one-pixel border: text of 200 by 32 with
    // margin 5 gives 212 by 44.
    const int w = r.right + 2 * margin + 2, h = r.bottom + 2 * margin + 2;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // The popup is moved left or up to fit the work area, then no further than its left or top
    // edge: with right edge 1920, At.x 1800 and w 212, x becomes 1708.
    const int x = At.x + w > area.right ? area.right - w : At.x;
    const int y = At.y + h > area.bottom ? area.bottom - h : At.y;
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kHelpPopupClass, Text.c_str(), WS_POPUP | WS_BORDER,
                                 x < area.left ? area.left : x, y < area.top ? area.top : y, w, h, Owner, nullptr,
                                 module, nullptr);
    if (!popup) return;
    // Data is attached after creation, so messages sent during CreateWindowExW find none.
    SetWindowLongPtrW(popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TPopupData{Font, margin}));
    current = popup;
    ShowWindow(popup, SW_SHOW);
    // Taking focus means a later loss of focus closes it.
    SetFocus(popup);
}

}  // namespace win32ui
