// What the registrar table dialogs share: the driver they talk to, the progress bar that advances
// a fixed step per item while a dialog reads or writes, the grid's current and highlighted row,
// and the error box with the driver's text of a result code.
#pragma once

#include <cstdint>

#include "ui/registrar_operations.h"
#include "ui/ui_host.h"

class TTableDialogView : public TUiHost {
public:
    virtual void ShowProgress(bool Visible) = 0;
    virtual void SetProgress(int Position) = 0;
    // The grid's current data row (0-based), with the whole row highlighted or not; -1 none.
    virtual void SetCurrentRow(int Row, bool Highlighted) = 0;
    // The presenter's values changed: show them again.
    virtual void ContentChanged() = 0;
};

class TTableDialog {
public:
    TTableDialog(TRegistrarOperations &ADeviceManager, TTableDialogView &AView, int ProgressStep)
        : FDeviceManager(ADeviceManager), FView(AView), FStep(ProgressStep) {}
    virtual ~TTableDialog() = default;
    TTableDialog(const TTableDialog &) = delete;
    TTableDialog &operator=(const TTableDialog &) = delete;

    virtual WideString Caption() const = 0;
    // Reads the dialog's part of the registrar's tables (once, just after the dialog is shown).
    void Read();
    // OK: writes the content in the reading order; false (the dialog stays open) on a failure.
    bool Write();
    int Progress() const { return FProgress; }

protected:
    // The items in order; each returns its result code.
    virtual std::int32_t ReadItems() = 0;
    virtual std::int32_t WriteItems() = 0;
    // Grids: the first data row becomes current after reading or writing.
    virtual bool HasGrid() const { return true; }

    // One item done (or about to be): the progress advances, the grid follows Row (-1: none).
    void Step(int Row);
    // The error box with the driver's text, when Code is not 0; true when it was 0.
    bool Check(std::int32_t Code);

    // A failure of the dialog's own (not a driver result) to show in place of the code's text.
    WideString FNote;

    TRegistrarOperations &FDeviceManager;
    TTableDialogView &FView;

private:
    std::int32_t Run(std::int32_t (TTableDialog::*Items)());

    int FStep;
    int FProgress = 0;
};
