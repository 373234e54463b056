// TDialogWindow: the base of every window of the settings user interface on Windows. A window is
// a dialog built from an empty in-memory template, its controls created in code with the
// common controls and the wide API, sized in 96-dpi units scaled to the window's DPI, with the
// system's message font, hints as tooltips, and the message boxes and hourglass cursor the
// presenters ask for (TWin32Host). Modal windows run with DialogBoxIndirectParamW; a page is a
// child dialog placed on a tab.
#pragma once

#include <windows.h>

#include <string>

#include "ui/ui_host.h"

namespace win32ui {

// Makes the calling thread per-monitor DPI aware while it lives (a DLL cannot choose the
// process's awareness; the thread's is enough for its own windows).
class TDpiAwareScope {
public:
    TDpiAwareScope();
    ~TDpiAwareScope();
    TDpiAwareScope(const TDpiAwareScope &) = delete;
    TDpiAwareScope &operator=(const TDpiAwareScope &) = delete;

private:
    void *previous_ = nullptr;
};

class TDialogWindow {
public:
    virtual ~TDialogWindow();
    TDialogWindow() = default;
    TDialogWindow(const TDialogWindow &) = delete;
    TDialogWindow &operator=(const TDialogWindow &) = delete;

    // Shows the window modally over Owner; IDOK or IDCANCEL.
    INT_PTR RunModal(HWND Owner);
    // Creates the window as a child of Parent (a page on a tab).
    HWND CreateChild(HWND Parent);
    HWND Handle() const { return hwnd_; }
    int Scale(int v) const { return MulDiv(v, dpi_, 96); }

protected:
    virtual std::wstring WindowCaption() const = 0;
    // The client size in 96-dpi units.
    virtual SIZE ClientSize() const = 0;
    virtual void OnInit() = 0;
    virtual bool OnCommand(int /*Id*/, int /*Code*/, HWND /*Control*/) { return false; }
    virtual LRESULT OnNotify(NMHDR * /*Header*/) { return 0; }
    // Any other message; true when handled (Result is the dialog procedure's answer).
    virtual bool OnMessage(UINT /*Msg*/, WPARAM /*W*/, LPARAM /*L*/, INT_PTR & /*Result*/) { return false; }
    // OK or Cancel pressed (or the window closed): true lets the window close.
    virtual bool CanClose(bool /*Ok*/) { return true; }
    virtual DWORD ExtraStyle() const { return 0; }
    virtual DWORD ExtraExStyle() const { return 0; }

    // A control at (x, y, w, h) in 96-dpi units, with the window's font.
    HWND Add(const wchar_t *Class, const std::wstring &Text, DWORD Style, int X, int Y, int W, int H, int Id = 0,
             DWORD ExStyle = 0);
    HWND Label(const std::wstring &Text, int X, int Y, int W, int H = 18, int Id = 0);
    HWND Button(const std::wstring &Text, int X, int Y, int W, int H, int Id, DWORD Style = 0);
    HWND Check(const std::wstring &Text, int X, int Y, int W, int Id);
    HWND Edit(int X, int Y, int W, int Id, DWORD Style = 0);
    HWND Combo(int X, int Y, int W, int Id, std::initializer_list<const wchar_t *> Items, DWORD Style = CBS_DROPDOWNLIST);
    HWND Group(const std::wstring &Text, int X, int Y, int W, int H);
    void Hint(HWND Control, const std::wstring &Text);
    HWND Item(int Id) const { return GetDlgItem(hwnd_, Id); }
    std::wstring Text(int Id) const;
    void SetText(int Id, const std::wstring &Text);
    bool Checked(int Id) const { return IsDlgButtonChecked(hwnd_, Id) == BST_CHECKED; }
    void SetChecked(int Id, bool On) { CheckDlgButton(hwnd_, Id, On ? BST_CHECKED : BST_UNCHECKED); }
    HFONT Font() const { return font_; }

    HWND hwnd_ = nullptr;
    int dpi_ = 96;

private:
    static INT_PTR CALLBACK Proc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L);
    INT_PTR Handle(UINT Msg, WPARAM W, LPARAM L);
    void Prepare();

    HFONT font_ = nullptr;
    HWND tips_ = nullptr;
    bool child_ = false;
};

// The presenters' window services on a window: message boxes, the hourglass, letting messages through.
void ShowBox(HWND Owner, TMsgDlgType Kind, const std::wstring &Text);
bool AskBox(HWND Owner, const std::wstring &Text);
void SetBusy(bool Busy);
void PumpMessages();

// TUiHost answered by a window of the settings user interface.
template <class TView>
class TWin32Host : public TView {
public:
    void ShowMessage(TMsgDlgType Kind, WideStringView Text) override { ShowBox(Owner(), Kind, std::wstring(Text)); }
    bool AskYesNo(WideStringView Text) override { return AskBox(Owner(), std::wstring(Text)); }
    void SetBusyCursor(bool Busy) override { SetBusy(Busy); }
    void ProcessMessages() override { PumpMessages(); }

protected:
    virtual HWND Owner() const = 0;
};

}  // namespace win32ui
