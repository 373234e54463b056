// The registrar page and its dialogs against the emulator over loopback TCP and a
// pseudo-terminal, through the real driver object: a header programmed and read back through
// table 6, the operators' and network dialogs reading the registrar's tables, a connection that
// fails with the registrar's extended error text, the connection test, and Cancel of the window
// bringing back every setting the page wrote while a dialog was open.
#include <gtest/gtest.h>

#include <functional>

#include "driver_e2e/driver_e2e.h"
#include "fake_operations.h"
#include "ui/driver_operations.h"
#include "ui/ufmEthernetSettings.h"
#include "ui/ufmHeaderFooter.h"
#include "ui/ufmMainSettings.h"
#include "ui/ufmOperators.h"
#include "ui/ufmReports.h"

namespace {

using driver_e2e::TLink;

// The page's view: each dialog is built over the driver and handed to the test's script.
class ScriptedPageView : public RecordingHost<TSettingsPageView> {
public:
    // The page calls script for each dialog it opens, passing its operations object; with no
    // script set, the dialog does nothing.
    std::function<void(TPageDialog, TRegistrarOperations &)> script;
    void ShowLocalPanel(bool) override {}
    void ContentChanged() override {}
    void RunDialog(TPageDialog d, TRegistrarOperations &ops) override {
        if (script) script(d, ops);
    }
};

// CommonView is a window view that ignores every call, and its RunSettingsList answers false as if
// the list were cancelled.
class CommonView : public RecordingHost<TCommonSettingsView> {
public:
    void AddPageTab(WideStringView) override {}
    void ActivateFirstTab() override {}
    void SetResetItemVisible(bool) override {}
    void SetHelpItemVisible(bool) override {}
    void ShellOpen(WideStringView) override {}
    WideString ChooseFile(WideStringView, WideStringView) override { return {}; }
    bool RunSettingsList(TfrmSettingsList &) override { return false; }
};

// Each test runs twice, once over TCP and once over a pseudo-terminal.
class PageOverEmulator : public ::testing::TestWithParam<TLink> {
protected:
    // The page must read its settings only after SetSettings has applied the link settings, so
    // that it shows the link in use.
    void SetUp() override {
        ASSERT_TRUE(s.StartEmulator()) << s.Error();
        ASSERT_TRUE(s.Init() && s.Open());
        ASSERT_TRUE(driver_e2e::Succeeded(s.SetSettings(s.LinkSettings())));
        page.OnReadSettings();
    }
    // Reads one raw cell from a snapshot of the emulator's tables, giving an empty string for a
    // cell that holds nothing.
    std::string Table(int table, int row, int field) {
        const auto st = s.Emu().State();
        const auto it = st.tables.find({table, row, field});
        return it == st.tables.end() ? std::string() : it->second;
    }
    std::string Setting(const char *id) { return U8(s.Driver()->GetSettingValueStr(W(id))); }

    // Members are built in declaration order, so the session exists before ops wraps its driver,
    // and page takes ops and view after both exist.
    driver_e2e::TDriverSession s{GetParam(), driver_e2e::TestOptions()};
    TDriverOperations ops{*s.Driver()};
    ScriptedPageView view;
    // The port source lists no serial ports and reports none as usable.
    TfrmSettings page{ops, view, TPortSource{[] { return std::vector<platform::SerialPortEntry>{}; },
                                             [](const platform::SerialPortEntry &) { return false; }}};
};

TEST_P(PageOverEmulator, HeaderProgrammedAndReadBackThroughTable6) {
    std::vector<std::string> seen;
    view.script = [&](TPageDialog d, TRegistrarOperations &driver) {
        ASSERT_EQ(d, pdHeaderFooter);
        FakeDialogView dv;
        TfmHeaderFooter dlg(driver, dv);
        // Each opening reads the dialog afresh. seen records the first line, the second line and
        // the count of header lines.
        dlg.Read();
        EXPECT_TRUE(dv.messages.empty()) << dv.messages.front().text;
        seen.push_back(U8(dlg.Cell(0, 0)) + "|" + U8(dlg.Cell(1, 0)) + "|" + std::to_string(dlg.HeaderLines));
        // Only the first opening writes; the second only reads back what the registrar kept.
        if (seen.size() == 1) {
            dlg.EditCell(1, 0, W("ул. Кестрел, д. 7"));
            dlg.HeaderLines = 2;
            dlg.Flags[1] = false;  // "Печатать имя кассира": field 26
            EXPECT_TRUE(dlg.Write());
            EXPECT_TRUE(dv.messages.empty()) << dv.messages.front().text;
        }
    };
    page.OpenDialog(pdHeaderFooter);
    // rfind at 0 checks a prefix only, because the register's cell may hold more than the text
    // written.
    EXPECT_EQ(Table(6, 2, 1).rfind("ул. Кестрел, д. 7", 0), 0u) << Table(6, 2, 1);  // as the register holds it
    // Field 36 of table 2 holds the count of header lines as one byte: 2 after the write.
    EXPECT_EQ(Table(2, 1, 36), std::string(1, 2));
    EXPECT_EQ(Table(2, 1, 26), std::string(1, 0));
    page.OpenDialog(pdHeaderFooter);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "ООО \"ПУСТЕЛЬГА\"|г. Москва, ул. Тестовая, д. 1|4");
    EXPECT_EQ(seen[1], "ООО \"ПУСТЕЛЬГА\"|ул. Кестрел, д. 7|2");
    EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
    // After each dialog the page leaves the driver disabled.
    EXPECT_FALSE(s.Driver()->Enabled());
    EXPECT_EQ(s.Emu().Mode(), 0);  // programming mode left
}

TEST_P(PageOverEmulator, OperatorsAndNetworkDialogsReadTheRegistrarsTables) {
    view.script = [&](TPageDialog d, TRegistrarOperations &driver) {
        if (d == pdOperators) {
            FakeDialogView dv;
            TfrmOperators dlg(driver, dv);
            dlg.Read();
            EXPECT_TRUE(dv.messages.empty());
            // The prefix checks allow for the cells' fill after the name; the dialog's row 29 is
            // the last operator row read.
            EXPECT_EQ(U8(dlg.Cell(0, 0)).rfind("Кассир 1", 0), 0u);
            EXPECT_EQ(U8(dlg.Cell(29, 0)).rfind("Системный администратор", 0), 0u);
            EXPECT_EQ(U8(dlg.Cell(29, 1)), "00000030");
            dlg.EditCell(2, 0, W("Иванова"));
            dlg.EditCell(2, 1, W("4321"));
            EXPECT_TRUE(dlg.Write());
        } else {
            FakeHost dv;
            TfmEthernetSettings dlg(driver, dv);
            dlg.Read();
            EXPECT_EQ(U8(dlg.IPAddress), "192.168.0.10");
            EXPECT_EQ(U8(dlg.Mask), "255.255.255.0");
            EXPECT_EQ(U8(dlg.Gateway), "192.168.0.1");
            EXPECT_EQ(U8(dlg.Port), "7778");
            dlg.IPAddress = W("10.1.2.3");
            dlg.Port = W("8000");
            EXPECT_TRUE(dlg.Write());
            EXPECT_TRUE(dv.messages.empty()) << dv.messages.front().text;
        }
    };
    page.OpenDialog(pdOperators);
    page.OpenDialog(pdEthernet);
    EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
    // Dialog row 2 is stored in table row 3, because the dialog counts rows from 0 and the table
    // from 1.
    EXPECT_EQ(Table(3, 3, 2).rfind("Иванова", 0), 0u);
    EXPECT_EQ(Table(3, 3, 1), std::string("\x00\x00\x43\x21", 4));
    EXPECT_EQ(Table(2, 1, 88), std::string("\x0A\x01\x02\x03", 4));
    EXPECT_EQ(Table(2, 1, 91), std::string("\x80\x00", 2));
}

TEST_P(PageOverEmulator, ConnectionFailureShowsTheRegistrarsExtendedText) {
    emulator::Fault f;
    // The fault answers every 0x56 command with a registrar error and an extended code, so the
    // page's connection fails on entering the mode.
    f.kind = emulator::FaultKind::RegistrarError;
    f.command = 0x56;  // the mode entry of the enable
    f.code = 0xEE;
    f.extended = 104;
    f.count = -1;  // every mode command: the enable's own mode entry fails
    s.Emu().AddFault(f);
    bool opened = false;
    view.script = [&](TPageDialog, TRegistrarOperations &) { opened = true; };
    page.OpenDialog(pdSections);
    // The connection fails, so the dialog never opens. The page shows exactly one error with the
    // registrar's text and leaves the driver disabled.
    EXPECT_FALSE(opened);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], (ShownMessage{mtError, "Недопустимый номер ставки налога"}));
    EXPECT_FALSE(s.Driver()->Enabled());

    // The window's device test: the same text.
    CommonView common;
    TfrmCommonSettings window(*s.Driver(), common, {});
    // A window without pages runs its own device test and shows the same text, once.
    EXPECT_EQ(U8(window.RunDeviceTest()), "Недопустимый номер ставки налога");
    EXPECT_EQ(common.messages.size(), 1u);
}

TEST_P(PageOverEmulator, ConnectionTestReportsTheRegistrarAndChangesNoSetting) {
    // Over TCP the page is switched to the TCP connection and aimed at the emulator's port; over
    // the pty the baud index 6 is chosen.
    if (GetParam() == TLink::Tcp) {
        page.ConnectionChanged(1);
        page.IPAddress = W("127.0.0.1");
        page.TCPPort = platform::Utf8ToWide(std::to_string(s.Emu().Port()));
    } else {
        page.BaudIndex = 6;
    }
    page.Password = W("0000");
    EXPECT_EQ(page.TestConnection(), 0);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].kind, mtInformation);
    EXPECT_EQ(view.messages[0].text.find("Kestrel DADIVA"), 0u) << view.messages[0].text;
    // The test connection leaves the driver's ConnectionType as the session set it.
    EXPECT_EQ(Setting("ConnectionType"), GetParam() == TLink::Tcp ? "1" : "0");
}

TEST_P(PageOverEmulator, CancelOfTheWindowBringsBackWhatTheButtonsWrote) {
    CommonView common;
    TfrmSettings *registrarPage = nullptr;
    TfrmCommonSettings window(*s.Driver(), common, {[&](TfrmCommonSettings &) -> std::unique_ptr<TfrmBaseSettings> {
                                  auto p = CreatePage<TfrmSettings>(ops, view, TPortSource{
                                      [] { return std::vector<platform::SerialPortEntry>{}; },
                                      [](const platform::SerialPortEntry &) { return false; }});
                                  registrarPage = p.get();
                                  return p;
                              }});
    ASSERT_NE(registrarPage, nullptr);
    // Three settings are joined into one string so one comparison covers them all.
    auto settings = [&] { return Setting("PortNumber") + "|" + Setting("BaudRate") + "|" + Setting("TCPPort"); };
    const std::string before = settings();
    registrarPage->BaudIndex = 2;
    // Only values the link in use does not need are changed, so the dialog's connection still
    // works after the page has written them.
    if (GetParam() == TLink::Tcp)
        registrarPage->PortBox().SetPortNumber(5);  // values the link in use does not need
    else
        registrarPage->TCPPort = W("9999");
    view.script = [](TPageDialog, TRegistrarOperations &) {};
    // Opening a dialog writes the page's values into the driver. Cancel of the window must then
    // bring the earlier values back.
    registrarPage->OpenDialog(pdPaymentTypes);
    EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
    EXPECT_TRUE(window.CanClose(false));
    EXPECT_EQ(settings(), before);
    // BaudIndex 2 comes out as a BaudRate of 9600 once OK keeps the page's values.
    EXPECT_TRUE(window.CanClose(true));  // OK keeps the page's values
    EXPECT_NE(settings(), before);
    EXPECT_EQ(Setting("BaudRate"), "9600");
}

// The suffix of each instance's name is Tcp or Pty.
INSTANTIATE_TEST_SUITE_P(Links, PageOverEmulator, ::testing::Values(TLink::Tcp, TLink::Pty),
                         [](const ::testing::TestParamInfo<TLink> &i) { return i.param == TLink::Tcp ? "Tcp" : "Pty"; });

}  // namespace

namespace {

// The reports dialog and the clock through the driver: an X report printed in mode 2 and the register's clock set from the page.
TEST_P(PageOverEmulator, ReportsAndClockThroughTheDriver) {
    view.script = [&](TPageDialog d, TRegistrarOperations &driver) {
        ASSERT_EQ(d, pdReports);
        FakeHost dv;
        // The dialog is built with a fixed date value; its X report must show no message.
        TfmReports dlg(driver, dv, 46369.0);
        dlg.XReport();
        EXPECT_TRUE(dv.messages.empty()) << dv.messages.front().text;
        EXPECT_EQ(s.Emu().Mode(), 0);  // the mode left after the report
    };
    page.OpenDialog(pdReports);
    EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
    bool xReport = false;
    // The emulator's tape is scanned for the report's title line.
    for (const std::string &line : s.Emu().Tape()) xReport = xReport || line.find("X-ОТЧЕТ") != std::string::npos;
    EXPECT_TRUE(xReport);

    page.SynchronizeClock(46369.5);  // 2026.12.13 12:00
    EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
    // The register's clock hour follows the page's value.
    EXPECT_EQ(s.Emu().RegisterTime().hour, 12);
}

}  // namespace
