// The grid of the operators, sections, payment types and header dialogs: numbered rows of text
// cells, the titles of the columns, and each dialog's input rules (which keys a cell accepts and
// how an edited text is cut). The view shows the cells; a secret column is drawn masked.
#pragma once

#include <vector>

#include "ui/table_dialog.h"

// What becomes of a key typed into a cell.
enum TKeyVerdict { kvAccept, kvDrop, kvNextColumn };

constexpr OLECHAR kKeyBackspace = 8;
constexpr OLECHAR kKeyEnter = 13;

class TGridDialog : public TTableDialog {
public:
    TGridDialog(TRegistrarOperations &ADeviceManager, TTableDialogView &AView, int ProgressStep, int Rows,
                std::vector<WideString> Titles);

    int RowCount() const { return static_cast<int>(FCells.size()); }
    int ColumnCount() const { return static_cast<int>(FTitles.size()); }
    // The titles of the data columns (the row numbers have their own first column).
    const std::vector<WideString> &Titles() const { return FTitles; }
    virtual WideString NumberTitle() const { return {}; }
    virtual WideString GridHint() const { return {}; }
    virtual bool SecretColumn(int /*Column*/) const { return false; }
    // The longest text a cell of the column keeps (0: no limit), for the editor's limit.
    std::size_t MaxLength(int Column) const { return ColumnLimit(Column); }

    const WideString &Cell(int Row, int Column) const { return FCells[Row][Column]; }
    // The user edited a cell: the text is kept as the dialog's rules allow; returns what the cell holds.
    const WideString &EditCell(int Row, int Column, WideStringView Text);
    // A key typed into a cell holding CellText.
    virtual TKeyVerdict KeyPressed(int /*Row*/, int /*Column*/, OLECHAR /*Key*/, WideStringView /*CellText*/) const {
        return kvAccept;
    }

protected:
    // The longest text a column keeps (0: no limit).
    virtual std::size_t ColumnLimit(int /*Column*/) const { return 0; }
    void SetCell(int Row, int Column, WideStringView Text) { FCells[Row][Column] = WideString(Text); }

private:
    std::vector<WideString> FTitles;
    std::vector<std::vector<WideString>> FCells;
};
