// The registrar page and the reports dialog over an in-memory registrar: reading and saving the
// boxes, the validation messages, each button's connect -> mode -> dialog -> disconnect
// sequence and its failures, the clock question, the connection test, Cancel after a button
// (every value the page wrote comes back), and the reports' modes.
#include <gtest/gtest.h>

#include "fake_operations.h"
#include "ui/ufmMainSettings.h"
#include "ui/ufmReports.h"

namespace {

// Records what the page shows; RunDialog also writes into the registrar's journal whether the
// device is enabled at that moment, so its place between EnterMode and ExitMode can be checked.
class FakePageView : public RecordingHost<TSettingsPageView> {
public:
    // Must point at the fixture's ops before any dialog runs; the fixture constructor sets it.
    FakeOperations *ops = nullptr;
    bool local = true;
    std::vector<TPageDialog> dialogs;
    void ShowLocalPanel(bool Local) override { local = Local; }
    void ContentChanged() override {}
    void RunDialog(TPageDialog d, TRegistrarOperations &) override {
        dialogs.push_back(d);
        ops->journal.push_back(std::string("dialog, device ") + (ops->device->Enabled() ? "enabled" : "disabled"));
    }
};

// Two serial ports, 1 and 3; the probe answers true for each entry.
TPortSource Ports() {
    return {[] { return std::vector<platform::SerialPortEntry>{{1, OLESTR("COM1"), {}}, {3, OLESTR("COM3"), {}}}; },
            [](const platform::SerialPortEntry &) { return true; }};
}

struct SettingsPageTest : ::testing::Test {
    // Members are built in this order, so ops and view exist before the page that takes them.
    FakeOperations ops;
    FakePageView view;
    TfrmSettings page{ops, view, Ports()};
    TBaseDevice &dev = ops.Device();

    SettingsPageTest() { view.ops = &ops; }
    // Reads every setting as text, so numbers compare as strings such as "0".
    std::string Setting(const char *id) { return U8(dev.GetSettingValueStr(W(id))); }
};

TEST_F(SettingsPageTest, ReadsAndSavesTheBoxes) {
    dev.SetSettingValue(OLESTR("ConnectionType"), Variant::Int(1));
    dev.SetSettingValue(OLESTR("IPAddress"), Variant::Str(OLESTR("127.0.0.1")));
    dev.SetSettingValue(OLESTR("PortNumber"), Variant::Int(7));
    dev.SetSettingValue(OLESTR("BaudRate"), Variant::Int(9600));
    // ConnectionType 1 hides the local panel, 9600 selects baud index 2, and port 7, missing from
    // ports 1 and 3, is appended.
    page.OnReadSettings();
    EXPECT_EQ(page.ConnectionIndex, 1);
    EXPECT_FALSE(view.local);
    EXPECT_EQ(U8(page.IPAddress), "127.0.0.1");
    EXPECT_EQ(U8(page.TCPPort), "7778");
    EXPECT_EQ(page.PortBox().PortNumber(), 7);  // not present: appended
    EXPECT_EQ(page.BaudIndex, 2);

    dev.SetSettingValue(OLESTR("BaudRate"), Variant::Int(14400));  // not in the list: selection kept
    page.OnReadSettings();
    EXPECT_EQ(page.BaudIndex, 2);

    page.ConnectionChanged(0);
    EXPECT_TRUE(view.local);
    // Switching back to the local connection probes the ports again; WaitProbe waits for that
    // before the state is read.
    page.PortBox().WaitProbe();  // shown again: probed anew
    EXPECT_EQ(page.PortBox().Entries()[0].PortState, psFree);
    page.PortBox().SetPortNumber(3);
    // Baud index 6 is saved as 115200; elsewhere index 5 gives 57600 and index 2 gives 9600.
    page.BaudIndex = 6;
    page.Password = W("1234");
    page.TCPPort = W("5555");
    page.OnSaveSettings();
    EXPECT_EQ(Setting("ConnectionType"), "0");
    EXPECT_EQ(Setting("PortNumber"), "3");
    EXPECT_EQ(Setting("BaudRate"), "115200");
    EXPECT_EQ(Setting("ConnectPassword"), "1234");
    EXPECT_EQ(Setting("TCPPort"), "5555");
}

TEST_F(SettingsPageTest, NetworkWithoutAddressOrPortStopsBeforeConnecting) {
    page.OnReadSettings();
    page.ConnectionChanged(1);
    // An address of only spaces counts as missing: the error is shown and no connect is made.
    page.IPAddress = W("   ");
    page.OpenDialog(pdSections);
    EXPECT_EQ(view.messages, (std::vector<ShownMessage>{{mtError, "Не указан IP адрес"}}));
    EXPECT_EQ(ops.device->connects, 0);
    page.IPAddress = W("10.0.0.1");
    page.TCPPort = W("");
    bool allow = true;
    // An empty TCP port makes OnSaveSettings clear allow; the empty journal shows no operation was
    // reached.
    page.OnSaveSettings(allow);  // the window's OK likewise stays open
    EXPECT_FALSE(allow);
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "Не указан TCP порт"}));
    EXPECT_TRUE(ops.journal.empty());
}

TEST_F(SettingsPageTest, ButtonConnectsEntersModeRunsDialogAndRestoresTheSettings) {
    page.OnReadSettings();
    page.ConnectionChanged(1);
    page.IPAddress = W("10.0.0.5");
    page.TCPPort = W("7000");
    // The page connects with the boxes' values, enters mode 4, runs the dialog with the device
    // enabled, then exits the mode and disconnects.
    page.OpenDialog(pdHeaderFooter);
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"EnterMode 4", "dialog, device enabled", "ExitMode"}));
    EXPECT_EQ(view.dialogs, std::vector<TPageDialog>{pdHeaderFooter});
    EXPECT_FALSE(ops.device->Enabled());  // disconnected afterwards
    EXPECT_EQ(Setting("IPAddress"), "0.0.0.0");  // the registry holds the stored values again
    EXPECT_EQ(Setting("ConnectionType"), "0");
    // Back to 0: every busy start was matched by an end.
    EXPECT_EQ(view.busyDepth, 0);
    EXPECT_TRUE(view.messages.empty());

    ops.journal.clear();
    page.OpenDialog(pdReports);  // reports: no mode around the dialog
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"dialog, device enabled"}));
}

TEST_F(SettingsPageTest, FailuresOfEnableOrModeAreShownAndNothingOpens) {
    page.OnReadSettings();
    // The device fails to enable: the code's text is shown and no operation is journaled.
    ops.device->connectCode = 3739;
    page.OpenDialog(pdOperators);
    EXPECT_TRUE(view.dialogs.empty());
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "текст 3739"}));
    EXPECT_TRUE(ops.journal.empty());

    ops.device->connectCode = 0;
    ops.failures["EnterMode 4"] = 3580;
    page.OpenDialog(pdOperators);
    // A failed EnterMode is not followed by ExitMode, but the device is still disabled afterwards.
    EXPECT_EQ(ops.journal, std::vector<std::string>{"EnterMode 4"});  // no ExitMode without the mode
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "текст 3580"}));
    EXPECT_FALSE(ops.device->Enabled());
    EXPECT_EQ(ops.device->disconnects, 2);
}

TEST_F(SettingsPageTest, ClockAsksFirst) {
    page.OnReadSettings();
    view.answerYes = false;
    // With "no" the question is asked and nothing connects.
    page.SynchronizeClock(46000.5);
    EXPECT_EQ(view.questions, std::vector<std::string>{"Дата и время ФР будут синхронизированы с компьютером. Продолжить?"});
    EXPECT_TRUE(ops.journal.empty());
    EXPECT_EQ(ops.device->connects, 0);
    view.answerYes = true;
    ops.failures["SetDateTime 46000"] = 3502;
    page.SynchronizeClock(46000.5);
    // A failed SetDateTime is still followed by ExitMode, and its code's text is shown.
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"EnterMode 4", "SetDateTime 46000", "ExitMode"}));
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "текст 3502"}));
}

TEST_F(SettingsPageTest, ConnectionTestUsesThePageAndLeavesTheRegistry) {
    page.OnReadSettings();
    page.PortBox().SetPortNumber(3);
    page.BaudIndex = 5;
    page.Password = W("0000");
    // The test uses the page's values, not the registry's: port 3 at index 5 gives COM3 at 57600.
    EXPECT_EQ(page.TestConnection(), 0);
    EXPECT_EQ(ops.journal.back(), "Test COM3@57600 0000");
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtInformation, "отчет"}));
    page.ConnectionChanged(1);
    page.IPAddress = W("127.0.0.1");
    page.TCPPort = W("7778");
    ops.testCode = 3739;
    EXPECT_EQ(page.TestConnection(), 3739);
    EXPECT_EQ(ops.journal.back(), "Test 127.0.0.1:7778 0000");
    // A non-zero result shows the same description as an error instead of information.
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "отчет"}));
    EXPECT_EQ(Setting("ConnectionType"), "0");
    EXPECT_EQ(Setting("IPAddress"), "0.0.0.0");
    // The registry keeps its stored values, and the device object is never connected.
    EXPECT_EQ(ops.device->connects, 0);
}

TEST(ReportsDialog, ModesReportsAndShiftNumbers) {
    FakeOperations ops;
    FakeHost view;
    // The dialog's begin date starts at the value passed in, here 46000.0.
    TfmReports dlg(ops, view, 46000.0);
    EXPECT_EQ(dlg.BeginDate, 46000.0);
    dlg.XReport();
    dlg.ZReport();
    dlg.DateKind = TfmReports::kKindFull;
    dlg.EndDate = 46003.0;
    dlg.ReportByDates();
    dlg.BeginShift = W("");
    dlg.EndShift = W("12");
    dlg.ReportByShifts();
    // X uses mode 2, Z mode 3, and both ranged reports mode 6; an empty begin shift is sent as 0,
    // and the shift report's kind, left unset, gives "short".
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"EnterMode 2", "XReport", "ExitMode", "EnterMode 3", "ZReport",
                                                     "ExitMode", "EnterMode 6", "ReportDates 46000-46003 full",
                                                     "ExitMode", "EnterMode 6", "ReportShifts 0-12 short", "ExitMode"}));
    EXPECT_TRUE(view.messages.empty());

    ops.journal.clear();
    ops.failures["EnterMode 3"] = 3580;
    // A failed EnterMode 3 skips ZReport and ExitMode; the failed XReport is still followed by
    // ExitMode.
    dlg.ZReport();
    ops.failures["XReport"] = 3502;
    dlg.XReport();
    EXPECT_EQ(ops.journal, (std::vector<std::string>{"EnterMode 3", "EnterMode 2", "XReport", "ExitMode"}));
    EXPECT_EQ(view.messages, (std::vector<ShownMessage>{{mtError, "текст 3580"}, {mtError, "текст 3502"}}));
    EXPECT_EQ(view.busyDepth, 0);
}

}  // namespace

// Without a window system the served driver answers ShowSettingsDlg with 1003, not "cancelled".
#include "ui/settings_driver.h"

namespace {

TEST(SettingsDriver, ShowSettingsDlgWithoutAWindowSystem) {
    // Skipped when this build can show the window.
    if (SettingsWindowAvailable()) GTEST_SKIP() << "this build shows the window (tested by the Wine window test)";
    TSettingsDriver *d = CreateSettingsDriverObject();
    EXPECT_TRUE(d->DeviceInfo().IsSettingsDlgExist);
    const TMethodStruct *m = nullptr;
    // Looks the method up by name among those the driver publishes, then calls it with empty
    // arguments.
    for (const TMethodStruct &x : d->Methods())
        if (U8(x.Name) == "ShowSettingsDlg") m = &x;
    ASSERT_NE(m, nullptr);
    Variant in, out;
    WideString description;
    EXPECT_EQ(m->PublicMethod(in, out, 0, description), 1003);
    EXPECT_FALSE(d->ShowSettingsWindow());
    d->Release();
}

}  // namespace
