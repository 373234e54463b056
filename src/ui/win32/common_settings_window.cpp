// "Настройки", the common settings window, as a Win32 modal window: the coloured header with the
// logo and the model and version, the tabs (the driver's pages, then "Информация"), the
// "Дополнительно" menu, OK and Cancel, and the help popups of the title bar's help button (the
// fixed texts in the window's own popup, a help file's topics through HTML Help).
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "ui/win32/help_popup.h"
#include "ui/win32/settings_windows.h"

namespace win32ui {

namespace {

// The same colour paints the header band, the brush made in OnInit and the three header statics'
// text background, so they blend into one band.
constexpr COLORREF kHeaderColour = 0x00C6FF;
// This height is in 96-DPI units. WM_ERASEBKGND scales it to pixels, and OnInit places the tab
// control 8 units below it.
constexpr int kHeaderHeight = 56;
// Menu command ids start at 4001, above every control id of control_ids.h, so OnCommand can tell a
// menu pick from a control's notice. Additional action i gets miFirstAction + i, so the third
// action is 4102.
enum TMenuItem : int {
    miDefaults = 4001, miDeviceTest, miSettingsList, miCurrentLog, miLogFolder, miHelp, miFirstAction = 4100
};

// The information tab: the driver's information texts.
class TInfoPage : public TDialogWindow {
public:
    // info_ keeps a reference to the texts passed in, so they must outlive this page.
    explicit TInfoPage(const TDeviceInfoTexts &Info) : info_(Info) {}

protected:
    std::wstring WindowCaption() const override { return L"Информация"; }
    SIZE ClientSize() const override { return {440, 330}; }
    void OnInit() override {
        const std::pair<const wchar_t *, const std::wstring *> rows[] = {
            {L"Тип:", &info_.Type}, {L"Модель:", &info_.Model}, {L"Версия:", &info_.Version},
            {L"Разработчик:", &info_.Developer}, {L"Описание:", &info_.Description}};
        // Each row is 26 units below the one before it. The five rows start at 12, 38, 64, 90 and
        // 116, so the contacts label lands at 142 and its text at 164.
        int y = 12;
        for (const auto &[label, value] : rows) {
            Label(label, 12, y, 110);
            Label(*value, 126, y, 300, 18);
            y += 26;
        }
        Label(L"Контактная информация:", 12, y, 300);
        std::wstring contacts = info_.Contacts;
        // Every tab character becomes one space. The search restarts from the front each time,
        // which is enough because a space never matches again.
        for (std::size_t at; (at = contacts.find(L'\t')) != std::wstring::npos;) contacts.replace(at, 1, L" ");
        Label(contacts, 24, y + 22, 400, 90);
    }

private:
    const TDeviceInfoTexts &info_;
};

// Popups of the help button through HTML Help, bound at run time.
struct HelpPopup {
    // The fields follow HTML Help's HH_POPUP layout in order, because ShowHelp passes HTML Help
    // the address of one as a DWORD_PTR, with cbStruct holding its size.
    int cbStruct;
    HINSTANCE hinst;
    UINT idString;
    LPCWSTR pszText;
    POINT pt;
    COLORREF clrForeground;
    COLORREF clrBackground;
    RECT rcMargins;
    LPCWSTR pszFont;
};
using HtmlHelpWFn = HWND(WINAPI *)(HWND, LPCWSTR, UINT, DWORD_PTR);
constexpr UINT kDisplayTextPopup = 0x000E;  // HH_DISPLAY_TEXT_POPUP
constexpr UINT kDisplayToc = 0x0001;        // HH_DISPLAY_TOC

HtmlHelpWFn HtmlHelp() {
    // The library is loaded on the first call only and kept for the process. A missing library or
    // a missing HtmlHelpW export gives nullptr, and every caller then shows nothing.
    static HMODULE module = LoadLibraryW(L"hhctrl.ocx");
    return module ? reinterpret_cast<HtmlHelpWFn>(reinterpret_cast<void *>(GetProcAddress(module, "HtmlHelpW"))) : nullptr;
}

}  // namespace

void TCommonSettingsWindow::OnInit() {
    // The brush lives as long as the window: WM_DESTROY deletes it, and WM_CTLCOLORSTATIC and
    // WM_ERASEBKGND paint with it.
    headerBrush_ = CreateSolidBrush(kHeaderColour);
    // SS_NOTIFY makes the logo report clicks as STN_CLICKED, which OnCommand turns into
    // OpenMakerSite.
    Add(L"STATIC", L"KESTREL", SS_NOTIFY | SS_CENTERIMAGE, 12, 8, 120, 40, idLogo);
    Add(L"STATIC", L"", SS_RIGHT | SS_NOPREFIX, 140, 8, 328, 20, idModelLabel);
    Add(L"STATIC", L"", SS_RIGHT, 140, 30, 328, 18, idVersionLabel);
    tabs_ = Add(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS | TCS_MULTILINE, 8, kHeaderHeight + 8, 464, 364, idTabs);
    // These context ids arrive in WM_HELP's HELPINFO, and ShowHelp chooses the popup's text by
    // them.
    SetWindowContextHelpId(tabs_, static_cast<DWORD>(kHelpContextTabs));
    HWND more = Button(L"Дополнительно", 8, 438, 110, 26, idMore);
    Hint(more, L"Дополнительные функции");
    SetWindowContextHelpId(more, static_cast<DWORD>(kHelpContextMore));
    HWND ok = Button(L"ОК", 288, 438, 88, 26, IDOK, BS_DEFPUSHBUTTON);
    Hint(ok, L"Сохранить и закрыть");
    SetWindowContextHelpId(ok, static_cast<DWORD>(kHelpContextOk));
    HWND cancel = Button(L"Отмена", 384, 438, 88, 26, IDCANCEL);
    Hint(cancel, L"Закрыть без сохранения");
    SetWindowContextHelpId(cancel, static_cast<DWORD>(kHelpContextCancel));

    // The factory makes each driver page: a child window of this window, then its presenter bound
    // to that window. The window is kept in pages_, so its index matches its place in the tab
    // order.
    auto page = [this](TfrmCommonSettings &) -> std::unique_ptr<TfrmBaseSettings> {
        auto window = std::make_unique<TSettingsPageWindow>(driver_);
        HWND pageHwnd = window->CreateChild(hwnd_);
        // Posting rather than sending queues the port-state notice for the page window's own
        // message loop, so the callback does not run the page's handler itself.
        auto presenter = CreatePage<TfrmSettings>(driver_, *window, TPortSource{}, [pageHwnd] {
            PostMessageW(pageHwnd, kPortStatesChanged, 0, 0);
        });
        window->Attach(presenter.get());
        pages_.push_back(std::move(window));
        return presenter;
    };
    // The presenter receives this window as its host and the one page factory above.
    presenter_ = std::make_unique<TfrmCommonSettings>(device_, *this, std::vector<TfrmCommonSettings::TPageFactory>{page});

    // The information page is made after the presenter because its texts come from it, and it is
    // appended last so it sits after the driver's pages.
    auto info = std::make_unique<TInfoPage>(presenter_->InfoTexts());
    info->CreateChild(hwnd_);
    pages_.push_back(std::move(info));
    AddPageTab(L"Информация");
    // The page area is known only once every tab exists: the tabs' row takes its top.
    const RECT area = PageArea();
    // Each page, the driver's and the information page, covers the same area on top of the
    // z-order. ShowTab then decides which one is visible.
    for (const auto &p : pages_)
        SetWindowPos(p->Handle(), HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
    SetText(idModelLabel, presenter_->InfoTexts().HeaderModel);
    SetText(idVersionLabel, presenter_->InfoTexts().HeaderVersion);
    Hint(tabs_, std::wstring(TfrmCommonSettings::TabsHint));
    ShowTab(0);
    // SetForegroundWindow brings the settings window in front of the window that opened it.
    SetForegroundWindow(hwnd_);
}

RECT TCommonSettingsWindow::PageArea() const {
    RECT r{};
    GetWindowRect(tabs_, &r);
    // The tab control's screen rectangle, taken as two points, is mapped into this window's client
    // coordinates. TCM_ADJUSTRECT with FALSE then shrinks it from the whole control to the display
    // area below the tabs' row.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&r), 2);
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

void TCommonSettingsWindow::AddPageTab(WideStringView Caption) {
    std::wstring text(Caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // pszText takes a non-const pointer, so the caption is copied into a local string first.
    item.pszText = text.data();
    // Inserting at the current count appends the tab at the end, keeping tab i matched with
    // pages_[i].
    const int count = static_cast<int>(SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0));
    SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&item));
}

void TCommonSettingsWindow::ShowTab(int Index) {
    SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(Index), 0);
    // Only the page whose index equals the selected tab is shown. This relies on pages_ being in
    // tab order.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        ShowWindow(pages_[i]->Handle(), static_cast<int>(i) == Index ? SW_SHOW : SW_HIDE);
}

void TCommonSettingsWindow::ShellOpen(WideStringView Target) {
    const std::wstring target(Target);
    // The shell's "open" verb picks the program for the target, a file or a folder, and shows it
    // maximized.
    ShellExecuteW(hwnd_, L"open", target.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

WideString TCommonSettingsWindow::ChooseFile(WideStringView Folder, WideStringView Filter) {
    std::wstring filter(Filter);
    // The filter is written with '|' between a title and its pattern, for example "Logs|*.log".
    // The dialog wants NUL separators and a double NUL at the end, which the pushed NUL plus the
    // string's own terminator give.
    for (wchar_t &c : filter)
        if (c == L'|') c = L'\0';
    filter.push_back(L'\0');
    const std::wstring folder(Folder);
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd_;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // If the user cancels or the dialog fails, the result is an empty text.
    return GetOpenFileNameW(&ofn) ? WideString(file) : WideString();
}

bool TCommonSettingsWindow::RunSettingsList(TfrmSettingsList &List) {
    // The full list is true only when its modal window closed with OK.
    return TSettingsListWindow(List).RunModal(hwnd_) == IDOK;
}

void TCommonSettingsWindow::ShowMoreMenu() {
    HMENU menu = CreatePopupMenu();
    // The reset item is added only when resetVisible_ is set, and the help item only when
    // helpVisible_ is set. The separator before help is always there.
    if (resetVisible_) AppendMenuW(menu, MF_STRING, miDefaults, L"Установить значения по-умолчанию");
    AppendMenuW(menu, MF_STRING, miDeviceTest, L"Выполнить тест устройства");
    AppendMenuW(menu, MF_STRING, miSettingsList, L"Показать полный список настроек");
    if (presenter_->DebugLogMenuVisible()) {
        HMENU logs = CreatePopupMenu();
        AppendMenuW(logs, MF_STRING, miCurrentLog, L"Открыть текущий отладочный лог");
        AppendMenuW(logs, MF_STRING, miLogFolder, L"Открыть папку с файлами отладочных логов");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(logs), L"Просмотр отладочных логов");
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (helpVisible_) AppendMenuW(menu, MF_STRING, miHelp, L"Справка");
    // The additional actions get their own section after a second separator, one item per action,
    // in the device's order.
    if (device_.GetAddActionsCount() > 0) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        for (std::size_t i = 0; i < device_.GetAddActionsCount(); ++i)
            AppendMenuW(menu, MF_STRING, miFirstAction + i, device_.GetAddAction(i)->Caption.c_str());
    }
    RECT r{};
    GetWindowRect(Item(idMore), &r);
    // The menu opens under the More button's bottom-left corner. Without TPM_RETURNCMD the chosen
    // item reaches OnCommand as a WM_COMMAND carrying its id.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, 0, hwnd_, nullptr);
    // DestroyMenu also destroys the log submenu appended to this menu.
    DestroyMenu(menu);
}

// The return value is true when the id was handled here. Any other id returns false, so the base
// can report the message as not processed.
bool TCommonSettingsWindow::OnCommand(int Id, int Code, HWND) {
    if (Id == idMore && Code == BN_CLICKED) {
        ShowMoreMenu();
    } else if (Id == idLogo && Code == STN_CLICKED) {
        presenter_->OpenMakerSite();
    } else if (Id == miDefaults) {
        presenter_->SetDefaults();
    } else if (Id == miDeviceTest) {
        presenter_->RunDeviceTest();
    } else if (Id == miSettingsList) {
        presenter_->ShowSettingsList();
    } else if (Id == miCurrentLog) {
        presenter_->OpenCurrentDebugLog();
    } else if (Id == miLogFolder) {
        presenter_->OpenDebugLogFolder();
    } else if (Id == miHelp) {
        if (auto hh = HtmlHelp()) hh(hwnd_, presenter_->HelpFile().c_str(), kDisplayToc, 0);
    } else if (Id >= miFirstAction && Id < miFirstAction + static_cast<int>(device_.GetAddActionsCount())) {
        presenter_->RunAdditionalAction(static_cast<std::size_t>(Id - miFirstAction));
    } else {
        return false;
    }
    return true;
}

LRESULT TCommonSettingsWindow::OnNotify(NMHDR *Header) {
    // Only a selection change of the tab control switches the visible page. Every other notice
    // gets 0.
    if (Header->hwndFrom == tabs_ && Header->code == TCN_SELCHANGE)
        ShowTab(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
    return 0;
}

void TCommonSettingsWindow::ShowHelp(const HELPINFO &Info) {
    std::wstring hint;
    POINT at = Info.MousePos;
    // Help asked for over the tab control shows the tabs' hint at the control's top-left corner
    // instead of at the mouse.
    if (Info.dwContextId == static_cast<DWORD>(kHelpContextTabs)) {
        hint = TfrmCommonSettings::TabsHint;
        RECT r{};
        GetWindowRect(tabs_, &r);
        at = {r.left, r.top};
    }
    const THelpPopup popup = presenter_->GetHelpByID(static_cast<std::int32_t>(Info.dwContextId), hint);
    // A popup without a help file shows its fixed text in the window's own popup. Otherwise HTML
    // Help reads the popup's topic from that file.
    if (popup.HelpFile.empty()) {
        ShowHelpPopup(hwnd_, std::wstring(popup.Text), at, Font(), dpi_);
        return;
    }
    // A topic of the help file's popups: HTML Help reads it from the file.
    HtmlHelpWFn hh = HtmlHelp();
    // Without HTML Help nothing is shown for a file topic.
    if (!hh) return;
    HelpPopup p{};
    p.cbStruct = sizeof p;
    p.idString = static_cast<UINT>(popup.Topic);
    p.pt = at;
    p.clrForeground = RGB(0, 0, 0);
    p.clrBackground = kPopupBackground;
    p.rcMargins = {5, 5, 5, 5};
    hh(hwnd_, popup.HelpFile.c_str(), kDisplayTextPopup, reinterpret_cast<DWORD_PTR>(&p));
}

bool TCommonSettingsWindow::OnMessage(UINT Msg, WPARAM W, LPARAM L, INT_PTR &Result) {
    switch (Msg) {
    case WM_CTLCOLORSTATIC: {
        // Only the logo, model and version statics get the header colour and brush. The other
        // statics fall through to the default colours.
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(L));
        if (id != idLogo && id != idModelLabel && id != idVersionLabel) return false;
        SetBkColor(reinterpret_cast<HDC>(W), kHeaderColour);
        // A dialog procedure returns the brush for WM_CTLCOLORSTATIC directly, and Handle passes
        // Result straight back.
        Result = reinterpret_cast<INT_PTR>(headerBrush_);
        return true;
    }
    case WM_ERASEBKGND: {
        // The band's height is scaled to this window's DPI, and its width comes from the client
        // rectangle.
        RECT header{0, 0, 0, Scale(kHeaderHeight)};
        RECT client{};
        GetClientRect(hwnd_, &client);
        header.right = client.right;
        // The whole client area is filled in the button face colour first, then the header band on
        // top. Returning TRUE tells Windows the background is erased.
        FillRect(reinterpret_cast<HDC>(W), &client, GetSysColorBrush(COLOR_BTNFACE));
        FillRect(reinterpret_cast<HDC>(W), &header, headerBrush_);
        Result = TRUE;
        return true;
    }
    case WM_HELP:
        ShowHelp(*reinterpret_cast<HELPINFO *>(L));
        Result = TRUE;
        return true;
    case WM_DESTROY:
        // The presenter is reset only after the page windows are gone, then the header brush is
        // freed. Returning false leaves the rest of the destroy handling to the default.
        pages_.clear();  // the page windows and their probes go before the window
        presenter_.reset();
        if (headerBrush_) DeleteObject(headerBrush_);
        headerBrush_ = nullptr;
        return false;
    default: return false;
    }
}

}  // namespace win32ui
