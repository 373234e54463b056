// The dialogs' grid of text cells and the cutting of edited texts.
#include "ui/grid_dialog.h"

// Builds Rows rows of one empty cell per title. FTitles is declared before FCells, so it is
// already filled when FCells reads its size.
TGridDialog::TGridDialog(TRegistrarOperations &ADeviceManager, TTableDialogView &AView, int ProgressStep, int Rows,
                         std::vector<WideString> Titles)
    : TTableDialog(ADeviceManager, AView, ProgressStep), FTitles(std::move(Titles)),
      FCells(static_cast<std::size_t>(Rows), std::vector<WideString>(FTitles.size())) {}

// A column with limit 8 keeps the first 8 characters of a 10-character text. A limit of 0 keeps
// any length.
const WideString &TGridDialog::EditCell(int Row, int Column, WideStringView Text) {
    const std::size_t limit = ColumnLimit(Column);
    SetCell(Row, Column, limit != 0 && Text.size() > limit ? Text.substr(0, limit) : Text);
    return FCells[Row][Column];
}
