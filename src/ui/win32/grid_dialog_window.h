// The window of the grid dialogs (operators, sections, payment types, header): a report list view
// with a numbered first column, an editor laid over the cell being edited (a password box in a
// secret column, keys filtered by the presenter's rules, Enter commits, Escape cancels), a
// progress bar, OK and Cancel. The header dialog adds its list, check boxes and insert buttons.
#pragma once

#include <functional>
#include <memory>

#include "ui/grid_dialog.h"
#include "ui/ufmHeaderFooter.h"
#include "ui/win32/dialog_window.h"

namespace win32ui {

class TGridDialogWindow : public TDialogWindow, public TWin32Host<TTableDialogView> {
public:
    using TMake = std::function<std::unique_ptr<TGridDialog>(TTableDialogView &View)>;
    explicit TGridDialogWindow(const TMake &Make);
    ~TGridDialogWindow() override;

    // TTableDialogView
    void ShowProgress(bool Visible) override;
    void SetProgress(int Position) override;
    void SetCurrentRow(int Row, bool Highlighted) override;
    void ContentChanged() override;

protected:
    std::wstring WindowCaption() const override { return FPresenter->Caption(); }
    SIZE ClientSize() const override;
    void OnInit() override;
    bool OnCommand(int Id, int Code, HWND Control) override;
    LRESULT OnNotify(NMHDR *Header) override;
    bool OnMessage(UINT Msg, WPARAM W, LPARAM L, INT_PTR &Result) override;
    bool CanClose(bool Ok) override;
    HWND Owner() const override { return hwnd_; }

    // The header dialog's extra controls below the grid (height in 96-dpi units).
    virtual int ExtraHeight() const { return 0; }
    virtual void AddExtraControls(int /*Top*/) {}
    virtual void ShowExtra() {}
    virtual void TakeExtra() {}
    virtual int GridHeight() const { return 300; }
    virtual bool Monospaced() const { return false; }

    void BeginEdit(int Row, int Column);
    void EndEdit(bool Commit);
    HWND Editor() const { return editor_; }

    std::unique_ptr<TGridDialog> FPresenter;

private:
    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void ShowRow(int Row);
    std::wstring CellDisplay(int Row, int Column) const;

    HWND grid_ = nullptr;
    HWND editor_ = nullptr;
    HFONT mono_ = nullptr;
    int editRow_ = -1, editColumn_ = -1;
};

class THeaderDialogWindow : public TGridDialogWindow {
public:
    explicit THeaderDialogWindow(TRegistrarOperations &Driver);

protected:
    int ExtraHeight() const override { return 112; }
    void AddExtraControls(int Top) override;
    void ShowExtra() override;
    void TakeExtra() override;
    int GridHeight() const override { return 330; }
    bool Monospaced() const override { return true; }
    bool OnCommand(int Id, int Code, HWND Control) override;

private:
    TfmHeaderFooter &Header() const { return static_cast<TfmHeaderFooter &>(*FPresenter); }
};

}  // namespace win32ui
