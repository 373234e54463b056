// The settings windows' base on Windows: the in-memory dialog template, DPI scaling, the message
// font, tooltips for hints, and the message boxes and cursor of the presenters.
#include "ui/win32/dialog_window.h"

#include <commctrl.h>

#include <vector>

namespace win32ui {

namespace {

using SetThreadDpiAwarenessContextFn = void *(WINAPI *)(void *);
using GetDpiForWindowFn = UINT(WINAPI *)(HWND);

// user32 is already loaded, so only a lookup is needed. An export the running Windows lacks gives
// null, and the callers then use their older route.
FARPROC User32(const char *name) { return GetProcAddress(GetModuleHandleW(L"user32.dll"), name); }

int WindowDpi(HWND hwnd) {
    // GetDpiForWindow returns 0 for a null or invalid window, and that falls through to the
    // screen's DPI. If that also gives no positive value, 96 is used.
    if (auto fn = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void *>(User32("GetDpiForWindow"))))
        if (const UINT dpi = fn(hwnd)) return static_cast<int>(dpi);
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

int SystemDpi() { return WindowDpi(nullptr); }

void InitControlsOnce() {
    // Common control classes are registered once per process, before the first dialog that uses
    // tabs, lists, progress bars, date pickers or tooltips.
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                             ICC_DATE_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    done = true;
}

// An empty dialog template: the controls are created in code.
struct alignas(4) EmptyTemplate {
    DLGTEMPLATE header;
    WORD menu = 0, windowClass = 0, title = 0;
};

}  // namespace

TDpiAwareScope::TDpiAwareScope() {
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then the first per-monitor form where V2 is unknown.
    if (auto fn = reinterpret_cast<SetThreadDpiAwarenessContextFn>(
            reinterpret_cast<void *>(User32("SetThreadDpiAwarenessContext")))) {
        previous_ = fn(reinterpret_cast<void *>(static_cast<INT_PTR>(-4)));
        // If both calls fail, previous_ stays null and the destructor leaves the thread's
        // awareness as it was.
        if (!previous_) previous_ = fn(reinterpret_cast<void *>(static_cast<INT_PTR>(-3)));
    }
}

TDpiAwareScope::~TDpiAwareScope() {
    if (!previous_) return;
    if (auto fn = reinterpret_cast<SetThreadDpiAwarenessContextFn>(
            reinterpret_cast<void *>(User32("SetThreadDpiAwarenessContext"))))
        fn(previous_);
}

TDialogWindow::~TDialogWindow() {
    // A child window outlives this object until its parent is destroyed: it forgets the object.
    if (hwnd_ && IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (font_) DeleteObject(font_);
}

INT_PTR TDialogWindow::RunModal(HWND Owner) {
    InitControlsOnce();
    EmptyTemplate t{};
    t.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | ExtraStyle();
    t.header.dwExtendedStyle = WS_EX_DLGMODALFRAME | ExtraExStyle();
    // child_ is set before the dialog is created because Prepare reads it while handling
    // WM_INITDIALOG. The result is the id passed to EndDialog.
    child_ = false;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.header, Owner, Proc, reinterpret_cast<LPARAM>(this));
}

HWND TDialogWindow::CreateChild(HWND Parent) {
    InitControlsOnce();
    EmptyTemplate t{};
    t.header.style = WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS | ExtraStyle();
    t.header.dwExtendedStyle = WS_EX_CONTROLPARENT | ExtraExStyle();
    child_ = true;
    // A modeless child returns its handle at once. The caller positions it and shows it.
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.header, Parent, Proc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TDialogWindow::Proc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) {
    // WM_INITDIALOG carries this object in L. Storing it in GWLP_USERDATA lets every later message
    // find it, and messages that arrive before this one get FALSE, the default handling.
    if (Msg == WM_INITDIALOG) {
        auto *self = reinterpret_cast<TDialogWindow *>(L);
        SetWindowLongPtrW(Hwnd, GWLP_USERDATA, L);
        self->hwnd_ = Hwnd;
        // Prepare runs before OnInit so the DPI, font and tooltip window exist when OnInit adds
        // controls and hints.
        self->Prepare();
        self->OnInit();
        return TRUE;
    }
    auto *self = reinterpret_cast<TDialogWindow *>(GetWindowLongPtrW(Hwnd, GWLP_USERDATA));
    return self ? self->Handle(Msg, W, L) : FALSE;
}

void TDialogWindow::Prepare() {
    dpi_ = WindowDpi(hwnd_);
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        // The message font is sized for the system DPI and is rescaled to this window's DPI. For
        // example, a height of -12 at 96 becomes -18 on a 144-DPI window.
        ncm.lfMessageFont.lfHeight = MulDiv(ncm.lfMessageFont.lfHeight, dpi_, SystemDpi());
        font_ = CreateFontIndirectW(&ncm.lfMessageFont);
    }
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The tooltip window is owned by this window, so it is destroyed along with it.
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                            0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowTextW(hwnd_, WindowCaption().c_str());
    const SIZE client = ClientSize();
    RECT r{0, 0, Scale(client.cx), Scale(client.cy)};
    if (child_) {
        // A child only takes its scaled client size. Its position is set by its parent.
        SetWindowPos(hwnd_, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOMOVE);
        return;
    }
    // For a top-level dialog the scaled client size is grown to the outer size for its frame and
    // caption, then the window is centred in the work area.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
                 w, h, SWP_NOZORDER);
}

INT_PTR TDialogWindow::Handle(UINT Msg, WPARAM W, LPARAM L) {
    INT_PTR result = 0;
    switch (Msg) {
    case WM_COMMAND: {
        const int id = LOWORD(W), code = HIWORD(W);
        // OK and Cancel close only a top-level dialog, and only when CanClose allows it. A child
        // passes them to OnCommand like any other command.
        if (!child_ && (id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
            if (CanClose(id == IDOK)) EndDialog(hwnd_, id);
            return TRUE;
        }
        return OnCommand(id, code, reinterpret_cast<HWND>(L)) ? TRUE : FALSE;
    }
    case WM_CLOSE:
        // The message is always reported as handled, so a child ignores the close and a refused
        // CanClose keeps the dialog open.
        if (!child_ && CanClose(false)) EndDialog(hwnd_, IDCANCEL);
        return TRUE;
    case WM_NOTIFY:
        // A dialog procedure's return only says whether the message was handled, so OnNotify's
        // result goes through DWLP_MSGRESULT.
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, OnNotify(reinterpret_cast<NMHDR *>(L)));
        return TRUE;
    default:
        if (OnMessage(Msg, W, L, result)) return result;
        return FALSE;
    }
}

HWND TDialogWindow::Add(const wchar_t *Class, const std::wstring &Text, DWORD Style, int X, int Y, int W, int H, int Id,
                        DWORD ExStyle) {
    // Positions and sizes are in 96-DPI units and are scaled here. Every control is a visible
    // child of this window.
    HWND h = CreateWindowExW(ExStyle, Class, Text.c_str(), WS_CHILD | WS_VISIBLE | Style, Scale(X), Scale(Y), Scale(W),
                             Scale(H), hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                             GetModuleHandleW(nullptr), nullptr);
    // Controls made with CreateWindowExW do not take the dialog's font, so each one gets font_
    // explicitly.
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return h;
}

HWND TDialogWindow::Label(const std::wstring &Text, int X, int Y, int W, int H, int Id) {
    return Add(L"STATIC", Text, SS_LEFT | SS_NOPREFIX, X, Y, W, H, Id);
}

HWND TDialogWindow::Button(const std::wstring &Text, int X, int Y, int W, int H, int Id, DWORD Style) {
    return Add(L"BUTTON", Text, WS_TABSTOP | BS_PUSHBUTTON | Style, X, Y, W, H, Id);
}

HWND TDialogWindow::Check(const std::wstring &Text, int X, int Y, int W, int Id) {
    return Add(L"BUTTON", Text, WS_TABSTOP | BS_AUTOCHECKBOX, X, Y, W, 20, Id);
}

HWND TDialogWindow::Edit(int X, int Y, int W, int Id, DWORD Style) {
    return Add(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL | Style, X, Y, W, 22, Id, WS_EX_CLIENTEDGE);
}

HWND TDialogWindow::Combo(int X, int Y, int W, int Id, std::initializer_list<const wchar_t *> Items, DWORD Style) {
    // For a combo box, the height of 240 is the size of its drop-down list, not of the closed box.
    HWND h = Add(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | Style, X, Y, W, 240, Id);
    for (const wchar_t *item : Items) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return h;
}

HWND TDialogWindow::Group(const std::wstring &Text, int X, int Y, int W, int H) {
    return Add(L"BUTTON", Text, BS_GROUPBOX, X, Y, W, H);
}

void TDialogWindow::Hint(HWND Control, const std::wstring &Text) {
    if (!tips_ || !Control) return;
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch that
    // control's mouse messages itself.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(Control);
    ti.lpszText = const_cast<wchar_t *>(Text.c_str());
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::wstring TDialogWindow::Text(int Id) const {
    HWND h = Item(Id);
    // The extra element is room for the terminator, so an empty control gives a one-element buffer
    // and an empty string.
    std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1);
    GetWindowTextW(h, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

void TDialogWindow::SetText(int Id, const std::wstring &Text) { SetDlgItemTextW(hwnd_, Id, Text.c_str()); }

void ShowBox(HWND Owner, TMsgDlgType Kind, const std::wstring &Text) {
    // mtError and mtWarning get their own captions and icons. Any other kind, including
    // mtConfirmation, shows as information.
    const wchar_t *caption = Kind == mtError ? L"Ошибка" : Kind == mtWarning ? L"Предупреждение" : L"Информация";
    const UINT icon = Kind == mtError ? MB_ICONERROR : Kind == mtWarning ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxW(Owner, Text.c_str(), caption, MB_OK | icon);
}

bool AskBox(HWND Owner, const std::wstring &Text) {
    return MessageBoxW(Owner, Text.c_str(), L"Предупреждение", MB_YESNO | MB_ICONWARNING) == IDYES;
}

void SetBusy(bool Busy) {
    constexpr WORD kArrow = 32512, kWait = 32514;  // IDC_ARROW, IDC_WAIT
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(Busy ? kWait : kArrow)));
}

void PumpMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // WM_QUIT is posted again and the pump stops, so the outer message loop still receives
            // it and ends.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace win32ui
