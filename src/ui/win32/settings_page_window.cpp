// The registrar page as a Win32 child window: connection boxes, the owner-drawn port box with its
// probe's coloured marks, and the buttons of "Настройка устройства".
#include <windows.h>
#include <commctrl.h>
#include <oleauto.h>

#include "ui/win32/dialog_windows.h"
#include "ui/win32/settings_windows.h"

namespace win32ui {

namespace {

// One button of the "Настройка устройства" group: control id, caption and tooltip text.
struct PageButton {
    int id;
    const wchar_t *caption;
    const wchar_t *hint;
};

// Order sets position: OnInit places entry i in column i % 2 and row i / 2.
const PageButton kButtons[] = {
    {idCommonParams, L"Основные параметры", L"Основные параметры работы ФР"},
    {idOperators, L"Операторы и пароли", L"Имена и пароли кассиров"},
    {idSections, L"Отделы", L"Отделы"},
    {idPaymentTypes, L"Типы оплат", L"Типы оплат"},
    {idClock, L"Изменить дату и время", L"Изменить дату и время ФР"},
    {idReports, L"Отчеты", L"Печать отчетов, закрытие смены"},
    {idHeaderFooter, L"Вид чека", L"Шапка и подвал чека"},
    {idEthernet, L"Подключение по сети", L"Подключение по сети"},
};

// Local and network controls sit at the same coordinates; ShowLocalPanel shows one set and hides
// the other.
const int kLocalControls[] = {idPortBox, idBaudRate};
const int kNetworkControls[] = {idIPAddress, idTcpPort};
// Each set's two labels use this id and the next one, so ShowLocalPanel can reach them by id.
constexpr int kLocalLabels = 2001, kNetworkLabels = 2003;  // two labels each

// Maps a button id to its page dialog; any other id, idReports included, gives pdReports.
TPageDialog DialogOf(int id) {
    switch (id) {
    case idCommonParams: return pdCommonParams;
    case idOperators: return pdOperators;
    case idSections: return pdSections;
    case idPaymentTypes: return pdPaymentTypes;
    case idHeaderFooter: return pdHeaderFooter;
    case idEthernet: return pdEthernet;
    default: return pdReports;
    }
}

// Current local time as an OLE automation date (whole days plus the time as a fraction); stays 0
// if the conversion fails.
double NowOleDate() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    double date = 0;
    SystemTimeToVariantTime(&st, &date);
    return date;
}

}  // namespace

void TSettingsPageWindow::OnInit() {
    Group(L"Параметры связи", 8, 4, 424, 170);
    Label(L"Подключение:", 20, 28, 110);
    Hint(Combo(134, 24, 160, idConnection, {L"Локально", L"По сети"}), L"Тип подключения к ККТ");
    // Labels that are switched with their panel get explicit ids; the always-visible ones do not
    // need them.
    Label(L"Номер порта:", 20, 60, 110, 18, kLocalLabels);
    // Owner-drawn without CBS_HASSTRINGS: its items carry empty texts, and DrawPort paints each
    // one from the presenter's entry with the same index.
    HWND ports = Add(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 134, 56, 286,
                     240, idPortBox);
    Hint(ports, L"Номер COM-порта");
    Label(L"Скорость:", 20, 92, 110, 18, kLocalLabels + 1);
    Hint(Combo(134, 88, 160, idBaudRate, {L"2400", L"4800", L"9600", L"19200", L"38400", L"57600", L"115200"}),
         L"Скорость обмена");
    Label(L"IP адрес:", 20, 60, 110, 18, kNetworkLabels);
    Hint(Edit(134, 56, 160, idIPAddress), L"IP адрес ККТ");
    Label(L"Порт:", 20, 92, 110, 18, kNetworkLabels + 1);
    Hint(Edit(134, 88, 160, idTcpPort, ES_NUMBER), L"TCP порт ККТ");
    Label(L"Пароль:", 20, 124, 110);
    HWND password = Edit(134, 120, 160, idPassword, ES_NUMBER | ES_PASSWORD);
    // The password box takes no more than kPasswordLength digits.
    SendMessageW(password, EM_LIMITTEXT, TfrmSettings::kPasswordLength, 0);
    Hint(Button(L"Проверка связи", 300, 118, 120, 28, idTestConnection), L"Проверка связи с ФР");
    Group(L"Настройка устройства", 8, 182, 424, 140);
    // Two columns 206 units apart and rows 28 apart; for example entry 5 goes to x = 226, y = 260.
    for (int i = 0; i < 8; ++i)
        Hint(Button(kButtons[i].caption, 20 + (i % 2) * 206, 204 + (i / 2) * 28, 196, 26, kButtons[i].id), kButtons[i].hint);
}

void TSettingsPageWindow::ShowLocalPanel(bool Local) {
    for (int id : kLocalControls) ShowWindow(Item(id), Local ? SW_SHOW : SW_HIDE);
    for (int id : kNetworkControls) ShowWindow(Item(id), Local ? SW_HIDE : SW_SHOW);
    for (int i = 0; i < 2; ++i) {
        ShowWindow(Item(kLocalLabels + i), Local ? SW_SHOW : SW_HIDE);
        ShowWindow(Item(kNetworkLabels + i), Local ? SW_HIDE : SW_SHOW);
    }
}

void TSettingsPageWindow::FillPortBox() {
    HWND box = Item(idPortBox);
    // Cleared first so the item count always equals the entry count.
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    const std::size_t count = presenter_->PortBox().Count();
    // Placeholder items only, so combo index i and entry i name the same port.
    for (std::size_t i = 0; i < count; ++i) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(presenter_->PortBox().ItemIndex()), 0);
}

void TSettingsPageWindow::ContentChanged() {
    // Does nothing before a presenter is attached or the window exists.
    if (!presenter_ || !hwnd_) return;
    // While syncing_ is set, OnCommand ignores the change notifications that these programmatic
    // updates raise, so they are not written back to the presenter.
    syncing_ = true;
    SendMessageW(Item(idConnection), CB_SETCURSEL, static_cast<WPARAM>(presenter_->ConnectionIndex), 0);
    SendMessageW(Item(idBaudRate), CB_SETCURSEL, static_cast<WPARAM>(presenter_->BaudIndex), 0);
    SetText(idIPAddress, presenter_->IPAddress);
    SetText(idTcpPort, presenter_->TCPPort);
    SetText(idPassword, presenter_->Password);
    FillPortBox();
    syncing_ = false;
}

void TSettingsPageWindow::RunDialog(TPageDialog Dialog, TRegistrarOperations &Driver) {
    // Dialogs are owned by the page's top-level window; see Owner.
    RunPageDialog(Dialog, Driver, Owner());
}

bool TSettingsPageWindow::OnCommand(int Id, int Code, HWND) {
    if (!presenter_) return false;
    // Each keystroke copies the whole box text into the matching presenter field.
    if (Code == EN_CHANGE && !syncing_) {
        if (Id == idIPAddress) presenter_->IPAddress = Text(Id);
        if (Id == idTcpPort) presenter_->TCPPort = Text(Id);
        if (Id == idPassword) presenter_->Password = Text(Id);
        return true;
    }
    if (Code == CBN_SELCHANGE && !syncing_) {
        const int sel = static_cast<int>(SendMessageW(Item(Id), CB_GETCURSEL, 0, 0));
        if (Id == idConnection) presenter_->ConnectionChanged(sel);
        if (Id == idBaudRate) presenter_->BaudIndex = sel;
        // Combo index and entry index are the same by FillPortBox's construction.
        if (Id == idPortBox) presenter_->PortBox().SetItemIndex(sel);
        return true;
    }
    if (Code != BN_CLICKED) return false;
    if (Id == idTestConnection) {
        presenter_->TestConnection();
    } else if (Id == idClock) {
        presenter_->SynchronizeClock(NowOleDate());
    } else if (Id >= idCommonParams && Id <= idEthernet) {
        presenter_->OpenDialog(DialogOf(Id));
    } else {
        return false;
    }
    return true;
}

void TSettingsPageWindow::DrawPort(const DRAWITEMSTRUCT &d) {
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // itemID is -1 when the box has no item to draw; only the background is painted then.
    if (static_cast<int>(d.itemID) < 0) return;
    // Entries are read anew on each draw; an index past their end is skipped.
    const std::vector<TPortProp> entries = presenter_->PortBox().Entries();
    if (d.itemID >= entries.size()) return;
    const TPortProp &p = entries[d.itemID];
    const TPortStateColours c = PortStateColours(p.PortState);
    HBRUSH fill = CreateSolidBrush(c.Fill);
    HPEN outline = CreatePen(PS_SOLID, 1, c.Outline);
    // The old brush and pen are put back before the new ones are deleted, since a GDI object
    // should not be deleted while it is still selected into a DC.
    HGDIOBJ oldBrush = SelectObject(d.hDC, fill), oldPen = SelectObject(d.hDC, outline);
    const int l = d.rcItem.left, t = d.rcItem.top;
    // State mark: a circle 10 scaled units across, 2 units in from the item's top left corner.
    Ellipse(d.hDC, l + Scale(2), t + Scale(2), l + Scale(12), t + Scale(12));
    SelectObject(d.hDC, oldBrush);
    SelectObject(d.hDC, oldPen);
    DeleteObject(fill);
    DeleteObject(outline);
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = d.rcItem;
    // Text starts 16 units in, past the mark's right edge at 12.
    text.left += Scale(16);
    DrawTextW(d.hDC, p.PortName.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

bool TSettingsPageWindow::OnMessage(UINT Msg, WPARAM W, LPARAM L, INT_PTR &Result) {
    switch (Msg) {
    case WM_MEASUREITEM: {
        auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(L);
        if (m->CtlID != idPortBox) return false;
        // A 16-unit row holds the 2 to 12 mark with a margin.
        m->itemHeight = static_cast<UINT>(Scale(16));
        Result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(L);
        if (d->CtlID != idPortBox || !presenter_) return false;
        DrawPort(*d);
        Result = TRUE;
        return true;
    }
    case kPortStatesChanged:
        // TRUE erases the background, so every item is painted again with its new state colour.
        InvalidateRect(Item(idPortBox), nullptr, TRUE);
        Result = 0;
        return true;
    case WM_SHOWWINDOW:
        // Returns false so the message still gets its default handling.
        if (W && presenter_) presenter_->Shown();
        return false;
    default: return false;
    }
}

}  // namespace win32ui
