// The common settings window, its registrar page and the full settings list as Win32 windows
// over their presenters.
#pragma once

#include <memory>
#include <vector>

#include "ui/ufmCommonSettings.h"
#include "ui/ufmMainSettings.h"
#include "ui/ufmSettingsList.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/dialog_window.h"

namespace win32ui {

// A private message the port probe posts to the page: repaint the port box.
constexpr UINT kPortStatesChanged = 45108;

// Child page over a TfrmSettings presenter; the presenter drives it through ShowLocalPanel,
// ContentChanged and RunDialog.
class TSettingsPageWindow : public TDialogWindow, public TWin32Host<TSettingsPageView> {
public:
    explicit TSettingsPageWindow(TRegistrarOperations &Driver) : driver_(Driver) {}
    // Until a presenter is attached, OnCommand, WM_DRAWITEM and ContentChanged do nothing.
    void Attach(TfrmSettings *Presenter) { presenter_ = Presenter; }

    void ShowLocalPanel(bool Local) override;
    void ContentChanged() override;
    void RunDialog(TPageDialog Dialog, TRegistrarOperations &Driver) override;

protected:
    std::wstring WindowCaption() const override { return L"Параметры"; }
    SIZE ClientSize() const override { return {440, 330}; }
    void OnInit() override;
    bool OnCommand(int Id, int Code, HWND Control) override;
    bool OnMessage(UINT Msg, WPARAM W, LPARAM L, INT_PTR &Result) override;
    // The top-level ancestor, so page dialogs are owned by the settings window rather than by this
    // child window.
    HWND Owner() const override { return GetAncestor(hwnd_, GA_ROOT); }

private:
    void FillPortBox();
    void DrawPort(const DRAWITEMSTRUCT &d);

    TRegistrarOperations &driver_;
    TfrmSettings *presenter_ = nullptr;
    // True only while ContentChanged writes presenter values into the controls.
    bool syncing_ = false;
};

// List window over a TfrmSettingsList it holds by reference, so the list must outlive the window.
class TSettingsListWindow : public TDialogWindow {
public:
    explicit TSettingsListWindow(TfrmSettingsList &List) : list_(List) {}

protected:
    std::wstring WindowCaption() const override { return std::wstring(TfrmSettingsList::Caption); }
    SIZE ClientSize() const override { return {400, 420}; }
    void OnInit() override;
    bool OnCommand(int Id, int Code, HWND Control) override;
    LRESULT OnNotify(NMHDR *Header) override;
    bool OnMessage(UINT Msg, WPARAM W, LPARAM L, INT_PTR &Result) override;
    bool CanClose(bool Ok) override;

private:
    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    int Selected() const;
    void BeginEdit();
    void EndEdit(bool Commit);

    TfrmSettingsList &list_;
    HWND grid_ = nullptr;
    // Non-null only while a cell editor is open; BeginEdit and EndEdit check it to avoid opening
    // twice or closing twice.
    HWND editor_ = nullptr;
    std::vector<std::wstring> texts_;  // keeps the texts the list view was handed alive
};

class TCommonSettingsWindow : public TDialogWindow, public TWin32Host<TCommonSettingsView> {
public:
    TCommonSettingsWindow(TBaseDevice &Device, TRegistrarOperations &Driver) : device_(Device), driver_(Driver) {}

    // TCommonSettingsView
    void AddPageTab(WideStringView Caption) override;
    void ActivateFirstTab() override { ShowTab(0); }
    void SetResetItemVisible(bool Visible) override { resetVisible_ = Visible; }
    void SetHelpItemVisible(bool Visible) override { helpVisible_ = Visible; }
    void ShellOpen(WideStringView Target) override;
    WideString ChooseFile(WideStringView Folder, WideStringView Filter) override;
    bool RunSettingsList(TfrmSettingsList &List) override;

protected:
    std::wstring WindowCaption() const override { return L"Настройки"; }
    SIZE ClientSize() const override { return {480, 470}; }
    // Adds the title bar's help button; the question-mark requests it raises carry the HELPINFO
    // that ShowHelp takes.
    DWORD ExtraExStyle() const override { return WS_EX_CONTEXTHELP; }
    void OnInit() override;
    bool OnCommand(int Id, int Code, HWND Control) override;
    LRESULT OnNotify(NMHDR *Header) override;
    bool OnMessage(UINT Msg, WPARAM W, LPARAM L, INT_PTR &Result) override;
    // Whether the window may close is decided by the presenter.
    bool CanClose(bool Ok) override { return presenter_->CanClose(Ok); }
    // The window owns its own dialogs.
    HWND Owner() const override { return hwnd_; }

private:
    void ShowTab(int Index);
    void ShowMoreMenu();
    void ShowHelp(const HELPINFO &Info);
    RECT PageArea() const;

    TBaseDevice &device_;
    TRegistrarOperations &driver_;
    // Owned by the window and released together with it.
    std::unique_ptr<TfrmCommonSettings> presenter_;
    std::vector<std::unique_ptr<TDialogWindow>> pages_;  // the driver's pages, then "Информация"
    HWND tabs_ = nullptr;
    HBRUSH headerBrush_ = nullptr;
    bool resetVisible_ = true;
    bool helpVisible_ = false;
};

}  // namespace win32ui
