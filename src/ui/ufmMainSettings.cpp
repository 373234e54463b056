// The registrar page: reading and saving its boxes, the connection test and the buttons'
// connect -> mode -> dialog -> disconnect sequence.
#include "ui/ufmMainSettings.h"

#include "automation/variant_convert.h"
#include "ui/box_text.h"

namespace {

WideString Trimmed(const WideString &text) { return TrimmedBoxText(text); }

// A digits box as a number; 0 when it holds none.
std::int32_t BoxNumber(const WideString &text) {
    // Takes up to 9 digits of the trimmed box. When DigitsNumber gives no number, the result is 0;
    // the saved TCPPort and the test both use this value.
    return static_cast<std::int32_t>(DigitsNumber(Trimmed(text), 9).value_or(0));
}

const OLECHAR kNoAddress[] = OLESTR("Не указан IP адрес");
const OLECHAR kNoPort[] = OLESTR("Не указан TCP порт");
const OLECHAR kClockQuestion[] = OLESTR("Дата и время ФР будут синхронизированы с компьютером. Продолжить?");

}  // namespace

// BaudIndex indexes this list, so for example index 6 means 115200.
const std::vector<std::int32_t> TfrmSettings::BaudRates = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The page writes all six when it saves; buffering all six lets Cancel bring every one back.
const std::vector<WideString> TfrmSettings::ButtonSettings = {
    OLESTR("PortNumber"), OLESTR("BaudRate"), OLESTR("ConnectPassword"),
    OLESTR("ConnectionType"), OLESTR("IPAddress"), OLESTR("TCPPort")};

TfrmSettings::TfrmSettings(TRegistrarOperations &ADriver, TSettingsPageView &AView, TPortSource Ports,
                           std::function<void()> PortStatesChanged)
    : TfrmBaseSettings(ADriver.Device(), AView), FDriver(ADriver), FView(AView),
      FPortBox(std::move(Ports), std::move(PortStatesChanged)) {}

// Character code 8 is Backspace, so clearing still works in digits-only boxes.
bool TfrmSettings::DigitKey(OLECHAR Key) { return (Key >= '0' && Key <= '9') || Key == 8; }

void TfrmSettings::OnReadSettings() {
    const std::int32_t type = FDeviceManager.GetSettingValueInt(OLESTR("ConnectionType"));
    // Only 0 (local) and 1 (network) have list items. Any other stored value leaves the list with
    // no selection (-1).
    ConnectionIndex = type == 0 || type == 1 ? type : -1;
    IPAddress = FDeviceManager.GetSettingValueStr(OLESTR("IPAddress"));
    TCPPort = FDeviceManager.GetSettingValueStr(OLESTR("TCPPort"));
    Password = FDeviceManager.GetSettingValueStr(OLESTR("ConnectPassword"));
    FPortBox.SetPortNumber(FDeviceManager.GetSettingValueInt(OLESTR("PortNumber")));
    const std::int32_t baud = FDeviceManager.GetSettingValueInt(OLESTR("BaudRate"));
    // A stored rate not in the list, such as 1200, leaves BaudIndex at its previous value, which
    // is 6 (115200) on a new page.
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        if (BaudRates[i] == baud) {
            BaudIndex = static_cast<int>(i);
            break;
        }
    // With no selection (-1), the local panel is hidden and the network panel shows.
    FView.ShowLocalPanel(ConnectionIndex == 0);
    FView.ContentChanged();
}

bool TfrmSettings::NetworkBoxesFilled() {
    if (ConnectionIndex != 1) return true;
    if (Trimmed(IPAddress).empty()) {
        FView.ShowMessage(mtError, kNoAddress);
        return false;
    }
    if (Trimmed(TCPPort).empty()) {
        FView.ShowMessage(mtError, kNoPort);
        return false;
    }
    return true;
}

// Saving is allowed only when NetworkBoxesFilled passes. With "Локально" or no selection, it
// always passes.
void TfrmSettings::OnSaveSettings(bool &AllowColse) { AllowColse = NetworkBoxesFilled(); }

void TfrmSettings::OnSaveSettings() {
    // Each setting with no valid choice keeps its stored value: the connection type at -1, the
    // port at 0 or below, and the baud rate outside the list.
    if (ConnectionIndex >= 0) FDeviceManager.SetSettingValue(OLESTR("ConnectionType"), Variant::Int(ConnectionIndex));
    if (const std::int32_t port = FPortBox.PortNumber(); port > 0)
        FDeviceManager.SetSettingValue(OLESTR("PortNumber"), Variant::Int(port));
    if (BaudIndex >= 0 && static_cast<std::size_t>(BaudIndex) < BaudRates.size())
        FDeviceManager.SetSettingValue(OLESTR("BaudRate"), Variant::Int(BaudRates[BaudIndex]));
    FDeviceManager.SetSettingValue(OLESTR("ConnectPassword"), Variant::Str(Password));
    FDeviceManager.SetSettingValue(OLESTR("IPAddress"), Variant::Str(IPAddress));
    // The port is saved as a number, so a box with no digits saves 0.
    FDeviceManager.SetSettingValue(OLESTR("TCPPort"), Variant::Int(BoxNumber(TCPPort)));
}

// Reapplies the current selection, so the panel and, for local, the port box match the values just
// read.
void TfrmSettings::Shown() { ConnectionChanged(ConnectionIndex); }

void TfrmSettings::ConnectionChanged(int Index) {
    ConnectionIndex = Index;
    FView.ShowLocalPanel(Index == 0);
    if (Index == 0) FPortBox.Shown();
}

std::int32_t TfrmSettings::TestConnection() {
    WideString description;
    std::int32_t code = 0;
    {
        TBusyCursor busy(FView);
        // Any selection other than 1, including -1, tests the local port. BaudIndex -1 tests at
        // speed 0.
        code = ConnectionIndex == 1
                   ? FDriver.TestConnection(IPAddress, BoxNumber(TCPPort), Password, description)
                   : FDriver.TestConnection(FPortBox.PortNumber(),
                                            BaudIndex >= 0 ? BaudRates[static_cast<std::size_t>(BaudIndex)] : 0,
                                            Password, description);
    }
    // The description is shown for success and failure alike, as information or as an error. It
    // appears only after the busy cursor is released.
    FView.ShowMessage(code == 0 ? mtInformation : mtError, description);
    return code;
}

template <class Action>
void TfrmSettings::WithDevice(bool ProgrammingMode, Action action) {
    // Empty network boxes stop the button before any connection is tried. The message has already
    // been shown by NetworkBoxesFilled.
    if (!NetworkBoxesFilled()) return;
    // ButtonSettings is passed so every one of the six settings the connection uses can be
    // restored after the disconnect.
    std::int32_t code = EnableDevice(ButtonSettings);
    if (code == 0 && ProgrammingMode) code = FDriver.EnterMode(kProgrammingMode);
    if (code == 0) {
        code = action();
        // Programming mode is left only when it was entered and the action ran. A failed EnterMode
        // skips both the action and ExitMode.
        if (ProgrammingMode) FDriver.ExitMode();
    }
    // The text is taken while the registrar object still exists: an extended error's text is the
    // registrar's own, kept by that object until the disconnect frees it.
    const WideString text = code != 0 ? FDriver.GetDriverResultDescription(code) : WideString();
    // Runs on every path, including failed connections, so the registrar is never left connected.
    DisableDevice();
    if (code != 0) FView.ShowMessage(mtError, text);
}

void TfrmSettings::OpenDialog(TPageDialog Dialog) {
    // Every dialog except the reports needs programming mode.
    WithDevice(Dialog != pdReports, [&] {
        FView.SetBusyCursor(false);  // the dialog shows its own cursor while it works
        FView.RunDialog(Dialog, FDriver);
        FView.SetBusyCursor(true);
        // The dialog reports its own errors, so 0 is returned here. Only a failed connection or
        // mode change reaches the error box.
        return std::int32_t{0};
    });
}

void TfrmSettings::SynchronizeClock(double Now) {
    // Answering No returns before any connection is made.
    if (!FView.AskYesNo(kClockQuestion)) return;
    WithDevice(true, [&] { return FDriver.SetDateTime(Now); });
}
