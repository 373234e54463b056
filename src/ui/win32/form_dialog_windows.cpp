// The dialogs without a grid as Win32 windows: main parameters (six check boxes and a progress
// bar), the network interface (address boxes and DHCP) and the reports; and RunPageDialog, which
// opens any dialog of the page.
#include <windows.h>
#include <commctrl.h>
#include <oleauto.h>

#include "ui/ufmCommonParams.h"
#include "ui/ufmEthernetSettings.h"
#include "ui/ufmOperators.h"
#include "ui/ufmReports.h"
#include "ui/win32/dialog_windows.h"
#include "ui/win32/grid_dialog_window.h"

namespace win32ui {

namespace {

// Identifies the one-shot timer each window sets at the end of OnInit; the presenter's Read then
// runs from the dialog's message loop rather than during the window's initialisation.
constexpr UINT_PTR kReadTimer = 1;

// Shows the main-parameter flags as check boxes exchanged through the presenter's Checked array;
// as a table view it also takes the presenter's progress and content-change calls, and ignores the
// current-row call.
class TCommonParamsWindow : public TDialogWindow, public TWin32Host<TTableDialogView> {
public:
    explicit TCommonParamsWindow(TRegistrarOperations &Driver) : presenter_(Driver, *this) {}
    // Called by the presenter around a read or write; the bar starts hidden, and Position is
    // expected within the range 0 to 100 that OnInit sets.
    void ShowProgress(bool Visible) override { ShowWindow(Item(idProgress), Visible ? SW_SHOW : SW_HIDE); }
    void SetProgress(int Position) override {
        SendMessageW(Item(idProgress), PBM_SETPOS, static_cast<WPARAM>(Position), 0);
    }
    void SetCurrentRow(int, bool) override {}
    // Copies every flag into its check box; box i has id idFirstFlag + i, the same mapping OnInit
    // and CanClose use.
    void ContentChanged() override {
        for (int i = 0; i < TfrmCommonParams::kFlagCount; ++i) SetChecked(idFirstFlag + i, presenter_.Checked[i]);
    }

protected:
    std::wstring WindowCaption() const override { return presenter_.Caption(); }
    // Width 360; the height is 8 above the flags, 26 per flag and 70 for the progress bar and
    // buttons, so six flags give 8 + 156 + 70 = 234.
    SIZE ClientSize() const override { return {360, 8 + TfrmCommonParams::kFlagCount * 26 + 70}; }
    void OnInit() override {
        for (int i = 0; i < TfrmCommonParams::kFlagCount; ++i)
            Check(TfrmCommonParams::Fields[i].Caption, 12, 10 + i * 26, 336, idFirstFlag + i);
        // Top of the strip below the last flag row: the progress bar sits 6 below it and the
        // buttons 32 below it.
        const int bottom = 8 + TfrmCommonParams::kFlagCount * 26;
        HWND progress = Add(PROGRESS_CLASSW, L"", 0, 12, bottom + 6, 336, 14, idProgress);
        SendMessageW(progress, PBM_SETRANGE32, 0, 100);
        ShowWindow(progress, SW_HIDE);
        Button(L"ОК", 164, bottom + 32, 88, 26, IDOK, BS_DEFPUSHBUTTON);
        Button(L"Отмена", 260, bottom + 32, 88, 26, IDCANCEL);
        SetTimer(hwnd_, kReadTimer, 1, nullptr);
    }
    bool OnMessage(UINT Msg, WPARAM W, LPARAM, INT_PTR &Result) override {
        // Only the read timer is handled; every other message goes back to the base window.
        if (Msg != WM_TIMER || W != kReadTimer) return false;
        // Killed before reading, so the read runs once even if Read lets messages through while it
        // works.
        KillTimer(hwnd_, kReadTimer);
        presenter_.Read();
        Result = 0;
        return true;
    }
    // Cancel closes without writing; OK copies the boxes into the presenter and closes only when
    // Write reports success.
    bool CanClose(bool Ok) override {
        if (!Ok) return true;
        for (int i = 0; i < TfrmCommonParams::kFlagCount; ++i) presenter_.Checked[i] = Checked(idFirstFlag + i);
        return presenter_.Write();
    }
    HWND Owner() const override { return hwnd_; }

private:
    TfrmCommonParams presenter_;
};

// Edits the network interface settings: four edit boxes and a DHCP check box, exchanged with the
// presenter's string and flag fields.
class TEthernetWindow : public TDialogWindow, public TWin32Host<TUiHost> {
public:
    explicit TEthernetWindow(TRegistrarOperations &Driver) : presenter_(Driver, *this) {}

protected:
    std::wstring WindowCaption() const override { return TfmEthernetSettings::Caption(); }
    SIZE ClientSize() const override { return {330, 200}; }
    void OnInit() override {
        // Row i holds label i and the edit with id idAddress + i, 30 units apart, and the fourth
        // row accepts digits only; SetText and Text below use idAddress, idMask, idGateway and
        // idPort, so these ids must run on from idAddress in that order.
        const wchar_t *labels[] = {L"IP-адрес:", L"Маска подсети:", L"Шлюз:", L"IP-порт:"};
        for (int i = 0; i < 4; ++i) {
            Label(labels[i], 12, 14 + i * 30, 110);
            Edit(126, 10 + i * 30, 190, idAddress + i, i == 3 ? ES_NUMBER : 0);
        }
        Check(L"Включить DHCP", 126, 130, 190, idDhcp);
        Button(L"ОК", 134, 164, 88, 26, IDOK, BS_DEFPUSHBUTTON);
        Button(L"Отмена", 228, 164, 88, 26, IDCANCEL);
        SetTimer(hwnd_, kReadTimer, 1, nullptr);
    }
    // This window is a plain host, not a table view, so after the deferred read the presenter's
    // fields are copied into the controls here.
    bool OnMessage(UINT Msg, WPARAM W, LPARAM, INT_PTR &Result) override {
        if (Msg != WM_TIMER || W != kReadTimer) return false;
        KillTimer(hwnd_, kReadTimer);
        presenter_.Read();
        SetText(idAddress, presenter_.IPAddress);
        SetText(idMask, presenter_.Mask);
        SetText(idGateway, presenter_.Gateway);
        SetText(idPort, presenter_.Port);
        SetChecked(idDhcp, presenter_.Dhcp);
        Result = 0;
        return true;
    }
    // OK copies all five values back and closes only when Write succeeds; Cancel closes without
    // writing.
    bool CanClose(bool Ok) override {
        if (!Ok) return true;
        presenter_.IPAddress = Text(idAddress);
        presenter_.Mask = Text(idMask);
        presenter_.Gateway = Text(idGateway);
        presenter_.Port = Text(idPort);
        presenter_.Dhcp = Checked(idDhcp);
        return presenter_.Write();
    }
    HWND Owner() const override { return hwnd_; }

private:
    TfmEthernetSettings presenter_;
};

// Returns today's local date as an OLE automation date with the time cleared, so the value is a
// whole number of days; if the conversion fails, 0 is returned.
double Today() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    double date = 0;
    SystemTimeToVariantTime(&st, &date);
    return date;
}

// Runs reports from buttons; the dates, shift numbers and report kinds are copied into the
// presenter before each report.
class TReportsWindow : public TDialogWindow, public TWin32Host<TUiHost> {
public:
    explicit TReportsWindow(TRegistrarOperations &Driver) : presenter_(Driver, *this, Today()) {}

protected:
    std::wstring WindowCaption() const override { return TfmReports::Caption(); }
    SIZE ClientSize() const override { return {420, 250}; }
    void OnInit() override {
        Hint(Button(L"X - отчет", 12, 10, 190, 28, idXReport), L"Печать отчета без гашения");
        Hint(Button(L"Z - отчет", 218, 10, 190, 28, idZReport), L"Печать отчета с гашением");
        Group(L"Периодические отчеты", 8, 48, 404, 156);
        Hint(Button(L"Отчет по датам", 20, 70, 180, 26, idByDates), L"Отчет по ЭКЛЗ в диапазоне дат");
        Label(L"С", 20, 106, 14);
        Hint(Add(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, 36, 102, 110, 24, idDateFrom), L"Начальная дата");
        Label(L"По", 156, 106, 20);
        Hint(Add(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, 180, 102, 110, 24, idDateTo), L"Конечная дата");
        // Both kind lists hold two entries and start at index 0 (set below); the selected index
        // goes to the presenter as DateKind or ShiftKind.
        Hint(Combo(300, 102, 100, idDateKind, {L"Краткий", L"Полный"}), L"Вид отчета");
        Hint(Button(L"Отчет по номерам смен", 20, 138, 180, 26, idByShifts), L"Отчет по ЭКЛЗ в диапазоне смен");
        Label(L"С", 20, 174, 14);
        Hint(Edit(36, 170, 110, idShiftFrom, ES_NUMBER), L"Начальная смена");
        Label(L"По", 156, 174, 20);
        Hint(Edit(180, 170, 110, idShiftTo, ES_NUMBER), L"Конечная смена");
        Hint(Combo(300, 170, 100, idShiftKind, {L"Краткий", L"Полный"}), L"Вид отчета");
        SendMessageW(Item(idDateKind), CB_SETCURSEL, 0, 0);
        SendMessageW(Item(idShiftKind), CB_SETCURSEL, 0, 0);
        // The shift fields start from the presenter's values; the date pickers are not set from
        // the presenter here.
        SetText(idShiftFrom, presenter_.BeginShift);
        SetText(idShiftTo, presenter_.EndShift);
        // Close carries the IDCANCEL id and CanClose is not overridden, so closing this window
        // writes nothing.
        Button(L"Закрыть", 324, 216, 88, 26, IDCANCEL, BS_DEFPUSHBUTTON);
    }
    bool OnCommand(int Id, int Code, HWND) override {
        if (Code != BN_CLICKED) return false;
        // Take runs for every click, including Close, which then falls to default and is left to
        // the base window.
        Take();
        switch (Id) {
        case idXReport: presenter_.XReport(); return true;
        case idZReport: presenter_.ZReport(); return true;
        case idByDates: presenter_.ReportByDates(); return true;
        case idByShifts: presenter_.ReportByShifts(); return true;
        default: return false;
        }
    }
    HWND Owner() const override { return hwnd_; }

private:
    // Reads a picker's date, drops the time of day and converts it the same way as Today, giving
    // whole days.
    double PickerDate(int Id) const {
        SYSTEMTIME st{};
        SendMessageW(Item(Id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
        double date = 0;
        SystemTimeToVariantTime(&st, &date);
        return date;
    }
    void Take() {
        presenter_.BeginDate = PickerDate(idDateFrom);
        presenter_.EndDate = PickerDate(idDateTo);
        // CB_GETCURSEL returns -1 when nothing is selected; OnInit selects index 0, so 0 or 1 is
        // expected here.
        presenter_.DateKind = static_cast<int>(SendMessageW(Item(idDateKind), CB_GETCURSEL, 0, 0));
        presenter_.BeginShift = Text(idShiftFrom);
        presenter_.EndShift = Text(idShiftTo);
        presenter_.ShiftKind = static_cast<int>(SendMessageW(Item(idShiftKind), CB_GETCURSEL, 0, 0));
    }

    TfmReports presenter_;
};

// Builds the factory that TGridDialogWindow calls in its constructor; Driver is captured by
// reference, so the factory must run while Driver lives, as it does when RunPageDialog constructs
// the window.
template <class TPresenter>
TGridDialogWindow::TMake Grid(TRegistrarOperations &Driver) {
    return [&Driver](TTableDialogView &v) { return std::make_unique<TPresenter>(Driver, v); };
}

}  // namespace

// Each window is a temporary that lives to the end of its statement, so it is destroyed after
// RunModal returns; a Dialog value not listed opens nothing.
void RunPageDialog(TPageDialog Dialog, TRegistrarOperations &Driver, HWND Owner) {
    switch (Dialog) {
    case pdCommonParams: TCommonParamsWindow(Driver).RunModal(Owner); break;
    case pdOperators: TGridDialogWindow(Grid<TfrmOperators>(Driver)).RunModal(Owner); break;
    case pdSections: TGridDialogWindow(Grid<TfmSections>(Driver)).RunModal(Owner); break;
    case pdPaymentTypes: TGridDialogWindow(Grid<TfmPaymentTypes>(Driver)).RunModal(Owner); break;
    case pdHeaderFooter: THeaderDialogWindow(Driver).RunModal(Owner); break;
    case pdEthernet: TEthernetWindow(Driver).RunModal(Owner); break;
    case pdReports: TReportsWindow(Driver).RunModal(Owner); break;
    }
}

}  // namespace win32ui
