// The grid dialogs' window: list view, cell editor, progress, and the header dialog's extras.
#include "ui/win32/grid_dialog_window.h"

#include <commctrl.h>

#include "ui/win32/dialog_windows.h"

namespace win32ui {

namespace {

// Layout in 96-dpi units: a 480-wide dialog with a margin of 8, an 18-high progress strip below
// the grid and a 40-high button strip at the bottom.
constexpr int kWidth = 480;
constexpr int kMargin = 8;
constexpr int kButtonsHeight = 40;
constexpr int kProgressHeight = 18;
// One-shot timer that defers the presenter's first read until the message loop runs.
constexpr UINT_PTR kReadTimer = 1;
// Subclass id of the cell editor; SetWindowSubclass and RemoveWindowSubclass must use the same id
// and procedure.
constexpr UINT_PTR kEditorSubclass = 1;
// Repeated once per character of a secret cell, so its length shows but not its content.
constexpr wchar_t kSecretBullet = 0x25CF;

// Sets one cell's text; column 0 holds the row number and data columns start at 1. The list view
// keeps its own copy, so the string may go after the call.
void SetItemText(HWND grid, int row, int column, const std::wstring &text) {
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = const_cast<wchar_t *>(text.c_str());
    SendMessageW(grid, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
}

}  // namespace

// Make receives this window as the presenter's view, and its result becomes the owned presenter.
TGridDialogWindow::TGridDialogWindow(const TMake &Make) : FPresenter(Make(*this)) {}

TGridDialogWindow::~TGridDialogWindow() {
    if (mono_) DeleteObject(mono_);
}

// Grid, progress strip, extra controls and buttons stacked: the base dialog gives 8 + 300 + 8 + 18
// + 0 + 40 = 374, the header dialog 8 + 330 + 8 + 18 + 112 + 40 = 516.
SIZE TGridDialogWindow::ClientSize() const {
    return {kWidth, kMargin + GridHeight() + kMargin + kProgressHeight + ExtraHeight() + kButtonsHeight};
}

void TGridDialogWindow::OnInit() {
    grid_ = Add(WC_LISTVIEWW, L"", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kMargin,
                kMargin, kWidth - 2 * kMargin, GridHeight(), idGrid);
    SendMessageW(grid_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (Monospaced()) {
        LOGFONTW lf{};
        // A negative height asks for a 10-point character height at the window's DPI: at 96 dpi
        // MulDiv rounds 13.3 to 13, at 144 dpi it gives 20. The font belongs to this window and is
        // deleted in the destructor.
        lf.lfHeight = -MulDiv(10, dpi_, 72);
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        wcscpy(lf.lfFaceName, L"Courier New");
        mono_ = CreateFontIndirectW(&lf);
        SendMessageW(grid_, WM_SETFONT, reinterpret_cast<WPARAM>(mono_), FALSE);
    }
    Hint(grid_, FPresenter->GridHint());
    const int numberWidth = 44;
    // The width left after both margins, the number column and 24 more units is shared evenly: 480
    // - 16 - 44 - 24 = 396, so two columns get 198 each.
    const int dataWidth = (kWidth - 2 * kMargin - numberWidth - 24) / FPresenter->ColumnCount();
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    // Titles are copied into local strings because LVCOLUMNW takes a non-const text pointer.
    std::wstring number = FPresenter->NumberTitle();
    col.pszText = number.data();
    col.cx = Scale(numberWidth);
    SendMessageW(grid_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    for (int c = 0; c < FPresenter->ColumnCount(); ++c) {
        std::wstring title = FPresenter->Titles()[static_cast<std::size_t>(c)];
        col.pszText = title.data();
        col.cx = Scale(dataWidth);
        SendMessageW(grid_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c + 1), reinterpret_cast<LPARAM>(&col));
    }
    // Each row is inserted with only its 1-based number in column 0; ContentChanged at the end of
    // OnInit fills the data cells.
    for (int r = 0; r < FPresenter->RowCount(); ++r) {
        std::wstring n = std::to_wstring(r + 1);
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = r;
        it.pszText = n.data();
        SendMessageW(grid_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
    // The progress bar sits 4 below the grid and is 14 high, leaving 18 units before the extra
    // controls start.
    const int progressTop = kMargin + GridHeight() + 4;
    HWND progress = Add(PROGRESS_CLASSW, L"", 0, kMargin, progressTop, kWidth - 2 * kMargin, kProgressHeight - 4, idProgress);
    SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    ShowWindow(progress, SW_HIDE);
    AddExtraControls(progressTop + kProgressHeight);
    // Buttons sit 6 into the button strip; OK is at 480 - 176 - 16 = 288 and Cancel at 480 - 88 -
    // 8 = 384, 8 apart.
    const int buttonsTop = kMargin + GridHeight() + kMargin + kProgressHeight + ExtraHeight() + 6;
    Button(L"ОК", kWidth - 2 * 88 - kMargin - 8, buttonsTop, 88, 26, IDOK, BS_DEFPUSHBUTTON);
    Button(L"Отмена", kWidth - 88 - kMargin, buttonsTop, 88, 26, IDCANCEL);
    // Shows the presenter's content as it stands, then the timer triggers the read.
    ContentChanged();
    SetTimer(hwnd_, kReadTimer, 1, nullptr);
}

void TGridDialogWindow::ShowProgress(bool Visible) { ShowWindow(Item(idProgress), Visible ? SW_SHOW : SW_HIDE); }

void TGridDialogWindow::SetProgress(int Position) { SendMessageW(Item(idProgress), PBM_SETPOS, static_cast<WPARAM>(Position), 0); }

// Index -1 applies the cleared state to every item, so afterwards at most one row is focused and a
// negative Row leaves none; the row always gets focus, gets selection only when Highlighted, and
// is scrolled into view.
void TGridDialogWindow::SetCurrentRow(int Row, bool Highlighted) {
    LVITEMW clear{};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(grid_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    if (Row < 0) return;
    LVITEMW it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_FOCUSED | (Highlighted ? LVIS_SELECTED : 0);
    SendMessageW(grid_, LVM_SETITEMSTATE, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&it));
    SendMessageW(grid_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(Row), FALSE);
}

std::wstring TGridDialogWindow::CellDisplay(int Row, int Column) const {
    const std::wstring &text = FPresenter->Cell(Row, Column);
    // Example: a secret cell holding four characters shows four mask characters.
    return FPresenter->SecretColumn(Column) ? std::wstring(text.size(), kSecretBullet) : text;
}

void TGridDialogWindow::ShowRow(int Row) {
    // Data column c goes to list column c + 1.
    for (int c = 0; c < FPresenter->ColumnCount(); ++c) SetItemText(grid_, Row, c + 1, CellDisplay(Row, c));
}

// Redraws every row, then the extra controls, which the base window does not have.
void TGridDialogWindow::ContentChanged() {
    for (int r = 0; r < FPresenter->RowCount(); ++r) ShowRow(r);
    ShowExtra();
}

bool TGridDialogWindow::OnMessage(UINT Msg, WPARAM W, LPARAM, INT_PTR &Result) {
    if (Msg != WM_TIMER || W != kReadTimer) return false;
    KillTimer(hwnd_, kReadTimer);
    FPresenter->Read();
    Result = 0;
    return true;
}

bool TGridDialogWindow::OnCommand(int, int, HWND) { return false; }

LRESULT TGridDialogWindow::OnNotify(NMHDR *Header) {
    // Only the grid's notifications are handled, and the result is 0 in every case.
    if (Header->hwndFrom != grid_) return 0;
    if (Header->code == NM_DBLCLK) {
        const auto *act = reinterpret_cast<NMITEMACTIVATE *>(Header);
        LVHITTESTINFO hit{};
        hit.pt = act->ptAction;
        SendMessageW(grid_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // The hit test gives a list column; the number column 0 maps to data column 0 and column k
        // to k - 1. A click below the last row gives iItem -1 and starts nothing.
        if (hit.iItem >= 0) BeginEdit(hit.iItem, hit.iSubItem >= 1 ? hit.iSubItem - 1 : 0);
    } else if (Header->code == LVN_KEYDOWN) {
        const auto *key = reinterpret_cast<NMLVKEYDOWN *>(Header);
        const int row = static_cast<int>(SendMessageW(grid_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        // F2 or Enter on the focused row edits its first data column.
        if ((key->wVKey == VK_F2 || key->wVKey == VK_RETURN) && row >= 0) BeginEdit(row, 0);
    }
    return 0;
}

void TGridDialogWindow::BeginEdit(int Row, int Column) {
    // An edit already open is committed before another starts.
    EndEdit(true);
    RECT r{};
    // For LVM_GETSUBITEMRECT, top carries the list column (data column + 1) and left the part of
    // the cell to measure; the message fails for a row out of range, and then no editor is made.
    r.top = Column + 1;
    r.left = LVIR_LABEL;
    if (!SendMessageW(grid_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&r))) return;
    // Converted from list view to dialog coordinates because the editor is a child of the dialog
    // laid over the grid, not of the grid.
    MapWindowPoints(grid_, hwnd_, reinterpret_cast<POINT *>(&r), 2);
    editRow_ = Row, editColumn_ = Column;
    const DWORD secret = FPresenter->SecretColumn(Column) ? ES_PASSWORD : 0;
    editor_ = CreateWindowExW(0, L"EDIT", FPresenter->Cell(Row, Column).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | secret, r.left, r.top,
                              r.right - r.left, r.bottom - r.top + Scale(4), hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(idCellEditor)), GetModuleHandleW(nullptr),
                              nullptr);
    // The editor takes the grid's font, so the header dialog edits in its fixed-pitch font.
    SendMessageW(editor_, WM_SETFONT, SendMessageW(grid_, WM_GETFONT, 0, 0), FALSE);
    // A MaxLength of 0 sets no limit here.
    if (const std::size_t limit = FPresenter->MaxLength(Column)) SendMessageW(editor_, EM_LIMITTEXT, limit, 0);
    // Raised above its sibling, the grid, so it is drawn on top of the cell.
    SetWindowPos(editor_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The subclass data carries this window, which EditorProc casts back for its calls.
    SetWindowSubclass(editor_, EditorProc, kEditorSubclass, reinterpret_cast<DWORD_PTR>(this));
    SendMessageW(editor_, EM_SETSEL, 0, -1);
    SetFocus(editor_);
}

void TGridDialogWindow::EndEdit(bool Commit) {
    if (!editor_) return;
    HWND editor = editor_;
    editor_ = nullptr;  // a focus change during the destruction must not end the edit twice
    if (Commit) {
        // Committing hands the text to the presenter and redraws only that row, masked again if
        // its column is secret.
        std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(editor)) + 1);
        GetWindowTextW(editor, buf.data(), static_cast<int>(buf.size()));
        FPresenter->EditCell(editRow_, editColumn_, buf.data());
        ShowRow(editRow_);
    }
    RemoveWindowSubclass(editor, EditorProc, kEditorSubclass);
    DestroyWindow(editor);
    SetFocus(grid_);
}

LRESULT CALLBACK TGridDialogWindow::EditorProc(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    auto *self = reinterpret_cast<TGridDialogWindow *>(data);
    switch (msg) {
    // Asking for all keys keeps the dialog manager from turning Enter and Escape into OK and
    // Cancel while a cell is edited, so they reach the editor as WM_CHAR.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DefSubclassProc(h, msg, w, l);
    case WM_CHAR: {
        // This is the editor's text before the key is applied; the presenter judges the key
        // against it.
        std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1);
        GetWindowTextW(h, buf.data(), static_cast<int>(buf.size()));
        const wchar_t key = static_cast<wchar_t>(w);
        if (key == VK_ESCAPE) {
            self->EndEdit(false);
            return 0;
        }
        // kvDrop discards the key; other verdicts let it through to the edit control, except
        // Enter, which commits.
        const TKeyVerdict verdict = self->FPresenter->KeyPressed(self->editRow_, self->editColumn_, key, buf.data());
        if (verdict == kvDrop) return 0;
        if (key == VK_RETURN) {
            // Row and next column are taken before the commit, and the next edit starts only
            // inside the column range: with three data columns, Enter in column 2 just ends
            // editing.
            const int row = self->editRow_, next = self->editColumn_ + 1;
            self->EndEdit(true);
            if (verdict == kvNextColumn && next < self->FPresenter->ColumnCount()) self->BeginEdit(row, next);
            return 0;
        }
        break;
    }
    case WM_KILLFOCUS: {
        const HWND to = reinterpret_cast<HWND>(w);
        const int id = to ? GetDlgCtrlID(to) : 0;
        // Focus moving to one of the header dialog's insert buttons keeps the edit open so the
        // button can insert into it; any other move commits.
        if (id != idInsertDoubleWidth && id != idInsertDash) self->EndEdit(true);
        break;
    }
    default: break;
    }
    return DefSubclassProc(h, msg, w, l);
}

bool TGridDialogWindow::CanClose(bool Ok) {
    // OK commits an open edit and Cancel discards it; only OK then takes the extra controls and
    // closes when Write succeeds.
    EndEdit(Ok);
    if (!Ok) return true;
    TakeExtra();
    return FPresenter->Write();
}

// ---- the header dialog ------------------------------------------------------------------------

THeaderDialogWindow::THeaderDialogWindow(TRegistrarOperations &Driver)
    : TGridDialogWindow([&Driver](TTableDialogView &v) { return std::make_unique<TfmHeaderFooter>(Driver, v); }) {}

// Places the line-count list, the two insert buttons to its right and the flag check boxes below,
// starting at Top.
void THeaderDialogWindow::AddExtraControls(int Top) {
    Label(L"Кол-во строк клише", kMargin, Top + 4, 150);
    HWND lines = Combo(kMargin + 152, Top, 70, idHeaderLines, {});
    // The list holds 0 to kMaxHeaderLines, so an entry's index equals its line count; ShowExtra
    // and TakeExtra rely on that.
    for (int i = 0; i <= TfmHeaderFooter::kMaxHeaderLines; ++i)
        SendMessageW(lines, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    Button(L"Вставить символ удвоения ширины", 240, Top, 232, 24, idInsertDoubleWidth);
    Button(L"Вставить символ —", 240, Top + 28, 232, 24, idInsertDash);
    for (int i = 0; i < TfmHeaderFooter::kFlagCount; ++i)
        Check(std::wstring(TfmHeaderFooter::FlagCaptions[i]), kMargin, Top + 30 + i * 24, 228, idFirstFlag + i);
}

void THeaderDialogWindow::ShowExtra() {
    // A count outside the list leaves no selection, and TakeExtra would then read -1.
    SendMessageW(Item(idHeaderLines), CB_SETCURSEL, static_cast<WPARAM>(Header().HeaderLines), 0);
    for (int i = 0; i < TfmHeaderFooter::kFlagCount; ++i) SetChecked(idFirstFlag + i, Header().Flags[i]);
}

void THeaderDialogWindow::TakeExtra() {
    Header().HeaderLines = static_cast<int>(SendMessageW(Item(idHeaderLines), CB_GETCURSEL, 0, 0));
    for (int i = 0; i < TfmHeaderFooter::kFlagCount; ++i) Header().Flags[i] = Checked(idFirstFlag + i);
}

bool THeaderDialogWindow::OnCommand(int Id, int Code, HWND) {
    // Only clicks of the two insert buttons are handled; all other commands return false, as in
    // the base grid window.
    if ((Id != idInsertDoubleWidth && Id != idInsertDash) || Code != BN_CLICKED) return false;
    HWND editor = Editor();
    if (!editor) return true;  // no cell is being edited
    std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(editor)) + 1);
    GetWindowTextW(editor, buf.data(), static_cast<int>(buf.size()));
    std::wstring text = buf.data();
    DWORD start = 0;
    // Only the selection start is read, and the character goes in at that position.
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    std::size_t caret = start;
    // The editor then shows the new text with the caret collapsed at caret's value after the call,
    // and gets the focus back from the button.
    TfmHeaderFooter::InsertCharacter(text, caret, Id == idInsertDoubleWidth ? TfmHeaderFooter::kDoubleWidthMark
                                                                            : TfmHeaderFooter::kEmDash);
    SetWindowTextW(editor, text.c_str());
    SendMessageW(editor, EM_SETSEL, caret, caret);
    SetFocus(editor);
    return true;
}

}  // namespace win32ui
