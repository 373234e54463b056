// The table dialogs' common reading and writing frame: cursor, progress, rows, error box.
#include "ui/table_dialog.h"

// The code is discarded because Run has already shown the error box for it.
void TTableDialog::Read() { (void)Run(&TTableDialog::ReadItems); }

// Only a code of 0 counts as success.
bool TTableDialog::Write() { return Run(&TTableDialog::WriteItems) == 0; }

// FNote is cleared first, so a note from an earlier run cannot replace this run's text. The inner
// block ends the busy cursor before Check shows its box.
std::int32_t TTableDialog::Run(std::int32_t (TTableDialog::*Items)()) {
    std::int32_t code = 0;
    {
        TBusyCursor busy(FView);
        FNote.clear();
        FProgress = 0;
        FView.SetProgress(0);
        FView.ShowProgress(true);
        code = (this->*Items)();
        FView.ShowProgress(false);
        FProgress = 0;
        FView.SetProgress(0);
        FView.SetCurrentRow(HasGrid() ? 0 : -1, false);
        FView.ContentChanged();
    }
    Check(code);
    return code;
}

// Called once per item. ProcessMessages lets the bar repaint during a long read: with step 16 and
// six items it reaches 96.
void TTableDialog::Step(int Row) {
    FProgress += FStep;
    FView.SetProgress(FProgress);
    if (Row >= 0) FView.SetCurrentRow(Row, true);
    FView.ContentChanged();
    FView.ProcessMessages();
}

// A note set by ReadItems or WriteItems wins over the driver's text of the code.
bool TTableDialog::Check(std::int32_t Code) {
    if (Code == 0) return true;
    FView.ShowMessage(mtError, FNote.empty() ? FDeviceManager.GetDriverResultDescription(Code) : FNote);
    return false;
}
