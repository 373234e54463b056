// "Список настроек" as a Win32 window: a virtual report list of every setting (secrets masked),
// the selected setting's description, and an editor over the value column (a False/True box for
// a Boolean, a text box otherwise; a password box for a secret).
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/settings_windows.h"

namespace win32ui {

namespace {

// Subclass id used by both SetWindowSubclass and RemoveWindowSubclass; the removal only matches
// when the procedure and this id are the same as at install.
constexpr UINT_PTR kEditorSubclass = 2;
// Commands of the grid's right-click menu; TrackPopupMenu sends them to hwnd_ as WM_COMMAND, so
// they come back through OnCommand.
constexpr int kMenuEdit = 3001, kMenuDefault = 3002;

}  // namespace

void TSettingsListWindow::OnInit() {
    // LVS_OWNERDATA makes this a virtual list: it stores no texts and asks for each cell through
    // LVN_GETDISPINFOW, so it only needs a row count.
    grid_ = Add(WC_LISTVIEWW, L"", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                8, 8, 384, 320, idSettingsGrid);
    SendMessageW(grid_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Widths are in unscaled units, passed through Scale; column 1, "Значение", is the one the
    // editor covers.
    const std::pair<const wchar_t *, int> columns[] = {{L"Наименование", 190}, {L"Значение", 90}, {L"По-умолчанию", 90}};
    int i = 0;
    for (const auto &[title, width] : columns) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<wchar_t *>(title);
        col.cx = Scale(width);
        SendMessageW(grid_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&col));
    }
    // Row count is set once; the list view then asks for rows 0 to RowCount() - 1.
    SendMessageW(grid_, LVM_SETITEMCOUNT, list_.RowCount(), 0);
    Label(L"", 8, 334, 384, 36, idSettingDescription);
    Hint(Button(L"По-умолчанию", 8, 384, 110, 26, idAllDefaults), L"Установить все значения по-умолчанию");
    Button(L"ОК", 208, 384, 88, 26, IDOK, BS_DEFPUSHBUTTON);
    Button(L"Отмена", 304, 384, 88, 26, IDCANCEL);
}

// Gives the first selected row, or -1 when none is selected, since the search starts before row 0.
int TSettingsListWindow::Selected() const {
    return static_cast<int>(SendMessageW(grid_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TSettingsListWindow::BeginEdit() {
    const int row = Selected();
    // Nothing happens if an editor is already open, no row is selected, or list_ refuses to edit
    // that row.
    if (editor_ || row < 0 || !list_.BeginEdit(static_cast<std::size_t>(row))) return;
    RECT r{};
    // LVM_GETSUBITEMRECT reads the subitem index from top (1, the value column) and the kind of
    // rectangle from left.
    r.top = 1;
    r.left = LVIR_BOUNDS;
    SendMessageW(grid_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // The rectangle is in grid coordinates, but the editor is a child of hwnd_, so both corners
    // are mapped into hwnd_'s client area.
    MapWindowPoints(grid_, hwnd_, reinterpret_cast<POINT *>(&r), 2);
    const int width = static_cast<int>(SendMessageW(grid_, LVM_GETCOLUMNWIDTH, 1, 0));
    const TSettingEditor &e = list_.Editor();
    if (e.Kind == ekBoolean) {
        editor_ = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, r.left,
                                  r.top, width, Scale(80), hwnd_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(idSettingEditor)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(editor_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"False"));
        SendMessageW(editor_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"True"));
        // Items are added as False then True, so index 0 means False and 1 means True, matching
        // ItemIndex.
        SendMessageW(editor_, CB_SETCURSEL, static_cast<WPARAM>(e.ItemIndex), 0);
    } else {
        editor_ = CreateWindowExW(0, L"EDIT", e.Text.c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | (e.Secret ? ES_PASSWORD : 0),
                                  r.left, r.top, width, r.bottom - r.top + Scale(7), hwnd_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(idSettingEditor)), GetModuleHandleW(nullptr), nullptr);
        // Selects the whole value so typing replaces it.
        SendMessageW(editor_, EM_SETSEL, 0, -1);
    }
    SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    // Raised to the top of hwnd_'s children so it paints over the grid cell instead of under it.
    SetWindowPos(editor_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowSubclass(editor_, EditorProc, kEditorSubclass, reinterpret_cast<DWORD_PTR>(this));
    SetFocus(editor_);
}

void TSettingsListWindow::EndEdit(bool Commit) {
    if (!editor_) return;
    HWND editor = editor_;
    // editor_ is cleared first: destroying the editor and moving focus raise WM_KILLFOCUS, which
    // calls EndEdit again, and that nested call must return at once.
    editor_ = nullptr;
    if (Commit) {
        // Copy of the open editor's content; only the field for its kind is replaced by what the
        // user entered.
        TSettingEditor content = list_.Editor();
        if (content.Kind == ekBoolean) {
            content.ItemIndex = static_cast<int>(SendMessageW(editor, CB_GETCURSEL, 0, 0));
        } else {
            // One extra slot for the terminating null.
            std::vector<wchar_t> buf(static_cast<std::size_t>(GetWindowTextLengthW(editor)) + 1);
            GetWindowTextW(editor, buf.data(), static_cast<int>(buf.size()));
            content.Text = buf.data();
        }
        list_.CommitEdit(content);
    } else {
        list_.CancelEdit();
    }
    // The subclass is removed before DestroyWindow, so messages sent while the window is destroyed
    // no longer reach EditorProc and self.
    RemoveWindowSubclass(editor, EditorProc, kEditorSubclass);
    DestroyWindow(editor);
    // Repaints the virtual list so it asks again for the committed or reset cell text.
    InvalidateRect(grid_, nullptr, FALSE);
    SetFocus(grid_);
}

LRESULT CALLBACK TSettingsListWindow::EditorProc(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    auto *self = reinterpret_cast<TSettingsListWindow *>(data);
    switch (msg) {
    // Asks for every key, so Enter and Escape arrive here as WM_KEYDOWN instead of being taken by
    // dialog key handling.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DefSubclassProc(h, msg, w, l);
    case WM_KEYDOWN:
        if (w == VK_RETURN || w == VK_ESCAPE) {
            self->EndEdit(w == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        // The WM_CHAR that follows a handled Enter or Escape is dropped so the control does not
        // act on it too.
        if (w == VK_RETURN || w == VK_ESCAPE) return 0;
        break;
    case WM_KILLFOCUS:
        // w is the window taking the focus; focus moving anywhere else commits the edit.
        if (GetParent(reinterpret_cast<HWND>(w)) != h) self->EndEdit(true);  // not the drop-down's own list
        break;
    default: break;
    }
    return DefSubclassProc(h, msg, w, l);
}

LRESULT TSettingsListWindow::OnNotify(NMHDR *Header) {
    if (Header->hwndFrom != grid_) return 0;
    switch (Header->code) {
    case LVN_GETDISPINFOW: {
        auto *info = reinterpret_cast<NMLVDISPINFOW *>(Header);
        if (!(info->item.mask & LVIF_TEXT)) return 0;
        // One stored text per column: the pointer given to the list view stays valid until the
        // same column is asked for again.
        texts_.resize(3);
        std::wstring &text = texts_[static_cast<std::size_t>(info->item.iSubItem) % 3];
        text = list_.CellText(static_cast<std::size_t>(info->item.iItem), info->item.iSubItem);
        info->item.pszText = text.data();
        return 0;
    }
    case LVN_ITEMCHANGED: {
        // A selection change first commits any open edit (a no-op when none is open), then shows
        // the new row's description, or clears it when no row is selected.
        EndEdit(true);
        const int row = Selected();
        SetText(idSettingDescription, row >= 0 ? list_.Description(static_cast<std::size_t>(row)) : std::wstring());
        return 0;
    }
    case NM_DBLCLK: BeginEdit(); return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN *>(Header)->wVKey;
        if (key == VK_F2 || key == VK_RETURN) BeginEdit();
        if (key == VK_ESCAPE) EndEdit(true);
        return 0;
    }
    case NM_RCLICK: {
        // The menu lives only while TrackPopupMenu runs; the chosen command arrives as WM_COMMAND
        // with kMenuEdit or kMenuDefault.
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kMenuEdit, L"Редактировать");
        AppendMenuW(menu, MF_STRING, kMenuDefault, L"По-умолчанию");
        POINT pt;
        GetCursorPos(&pt);
        TrackPopupMenu(menu, TPM_LEFTALIGN, pt.x, pt.y, 0, hwnd_, nullptr);
        DestroyMenu(menu);
        return 0;
    }
    default: return 0;
    }
}

bool TSettingsListWindow::OnCommand(int Id, int Code, HWND) {
    if (Id == kMenuEdit) {
        BeginEdit();
    } else if (Id == kMenuDefault && Selected() >= 0) {
        list_.SetDefault(static_cast<std::size_t>(Selected()));
        InvalidateRect(grid_, nullptr, FALSE);
    } else if (Id == idAllDefaults && Code == BN_CLICKED) {
        // The open edit is cancelled, not committed, so its value cannot overwrite the defaults
        // set next.
        EndEdit(false);
        list_.SetAllDefault();
        InvalidateRect(grid_, nullptr, FALSE);
    } else {
        return false;
    }
    return true;
}

bool TSettingsListWindow::OnMessage(UINT, WPARAM, LPARAM, INT_PTR &) { return false; }

// OK commits an open edit and Cancel discards it; closing is never refused.
bool TSettingsListWindow::CanClose(bool Ok) {
    EndEdit(Ok);
    return true;
}

}  // namespace win32ui
