// The common settings window's presenter with a fake view over a fiscal registrar object:
// building (tabs, information texts, the menu's items), Cancel and the settings buffer, saving
// with a page that refuses, the device test, the debug-log items, the help popups, and the
// pages' temporary connection of the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "automation/variant_convert.h"
#include "common/log_stamp.h"
#include "platform/clock.h"
#include "ui_fakes.h"

namespace {

// The fixture holds one reference to the automation object and releases it in the destructor. Each
// page the window builds through Page is kept in pages, so tests can change its box or make it
// refuse.
struct CommonSettingsTest : ::testing::Test {
    TUiTestFR *dev = CreateAutomationObject<TUiTestFR>();
    FakeCommonView view;
    std::vector<TTextPage *> pages;

    ~CommonSettingsTest() override { dev->Release(); }

    // Page returns a factory that the window calls while building its tabs. The raw pointer kept
    // in pages is valid only while the window owns the page.
    TfrmCommonSettings::TPageFactory Page(const char *caption) {
        return [this, caption](TfrmCommonSettings &) -> std::unique_ptr<TfrmBaseSettings> {
            auto page = CreatePage<TTextPage>(*dev, view, caption);
            pages.push_back(page.get());
            return page;
        };
    }
    // Header reads HeaderText from the device, that is, the value stored there rather than what a
    // page shows.
    std::string Header() const { return U8(dev->GetSettingValueStr(OLESTR("HeaderText"))); }
};

TEST_F(CommonSettingsTest, BuildsTabsInfoAndMenu) {
    dev->SetSettingValue(OLESTR("HeaderText"), Variant::Str(OLESTR("Шапка")));
    // Building creates each page once, adds a tab for its caption, reads the settings into every
    // page and activates the first tab once.
    TfrmCommonSettings w(*dev, view, {Page("Параметры"), Page("Второй")});
    EXPECT_EQ(view.tabs, (std::vector<std::string>{"Параметры", "Второй"}));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->created, 1);
    EXPECT_EQ(U8(pages[1]->box), "Шапка");  // every page read
    EXPECT_EQ(view.firstTabActivations, 1);
    EXPECT_TRUE(view.resetVisible);
    EXPECT_FALSE(view.helpVisible);  // no help.chm beside the test program
    const TDeviceInfoTexts &info = w.InfoTexts();
    EXPECT_EQ(U8(info.Type), "Фискальный регистратор");
    EXPECT_EQ(U8(info.HeaderModel), "Тестовая модель");
    EXPECT_EQ(U8(info.Version), "2.5.17");
    // The contacts text joins its lines with CR LF and puts a tab between each label and its
    // value.
    EXPECT_NE(U8(info.Contacts).find("\r\nWeb:\thttps://example.test\r\nТел:\t"), std::string::npos);
    w.OpenMakerSite();
    EXPECT_EQ(view.opened, std::vector<std::string>{"https://example.test"});
    // A busy depth back at zero shows that every busy state begun while opening the site was also
    // ended.
    EXPECT_EQ(view.busyDepth, 0);
    // NotifyPages passes its code on to the pages, and the second page records it.
    w.NotifyPages(7, 0);
    EXPECT_EQ(pages[1]->notes, std::vector<std::int32_t>{7});
}

TEST_F(CommonSettingsTest, WithoutPagesOnlyInformationAndNoResetItem) {
    TfrmCommonSettings w(*dev, view, {});
    EXPECT_TRUE(view.tabs.empty());
    EXPECT_FALSE(view.resetVisible);
    // The reset item follows whether the window has any page: hidden without pages, shown once
    // AddPages gives it one.
    w.AddPages({Page("Параметры")});
    EXPECT_TRUE(view.resetVisible);
}

TEST_F(CommonSettingsTest, CancelBringsBackWhatTheListChangedAfterItsOk) {
    dev->SetSettingValue(OLESTR("HeaderText"), Variant::Str(OLESTR("до")));
    TfrmCommonSettings w(*dev, view, {Page("Параметры")});
    // The list action edits the document header through BeginEdit and CommitEdit, then returns
    // true as if OK had been pressed.
    view.listAction = [](TfrmSettingsList &list) {
        for (std::size_t row = 0; row < list.RowCount(); ++row)
            if (U8(list.CellText(row, 0)) == "Заголовок документа") {
                EXPECT_TRUE(list.BeginEdit(row));
                list.CommitEdit({ekText, W("после"), 0, false});
            }
        return true;
    };
    w.ShowSettingsList();
    // The list's OK stores the value on the device at once, while the window keeps the earlier
    // value so Cancel (CanClose(false)) can bring back "до".
    EXPECT_EQ(Header(), "после");
    EXPECT_EQ(U8(pages[0]->box), "после");  // pages read again after OK
    EXPECT_TRUE(w.CanClose(false));
    EXPECT_EQ(Header(), "до");
}

TEST_F(CommonSettingsTest, ListCancelledRestoresAtOnceDefaultsAloneStay) {
    dev->SetSettingValue(OLESTR("HeaderText"), Variant::Str(OLESTR("до")));
    TfrmCommonSettings w(*dev, view, {Page("Параметры")});
    view.listAction = [](TfrmSettingsList &list) {
        // The list resets every setting to its default but returns false, so its changes are
        // undone at once.
        list.SetAllDefault();
        return false;
    };
    w.ShowSettingsList();
    EXPECT_EQ(Header(), "до");
    // The window's own SetDefaults empties the header and is not kept for Cancel, so the empty
    // value survives CanClose(false).
    w.SetDefaults();
    EXPECT_EQ(Header(), "");
    EXPECT_EQ(U8(pages[0]->box), "");
    EXPECT_TRUE(w.CanClose(false));
    EXPECT_EQ(Header(), "");  // nothing was buffered for the reset
}

TEST_F(CommonSettingsTest, OkSavesEveryPageUnlessOneRefuses) {
    TfrmCommonSettings w(*dev, view, {Page("Первый"), Page("Второй")});
    pages[0]->box = W("новый");
    pages[0]->refuse = true;
    // While any page refuses, OK saves no page at all, not even the one that would accept, so the
    // checks come before any save.
    EXPECT_FALSE(w.CanClose(true));
    EXPECT_EQ(pages[0]->saves + pages[1]->saves, 0);
    pages[0]->refuse = false;
    pages[1]->box = W("новый");
    // Once the refusal is cleared, both pages save (two saves in all) and the header takes the
    // pages' value.
    EXPECT_TRUE(w.CanClose(true));
    EXPECT_EQ(pages[0]->saves + pages[1]->saves, 2);
    EXPECT_EQ(Header(), "новый");
}

TEST_F(CommonSettingsTest, DeviceTestOutcomes) {
    TfrmCommonSettings w(*dev, view, {Page("Параметры")});
    dev->SetSettingValue(OLESTR("HeaderText"), Variant::Str(OLESTR("хранимое")));
    pages[0]->box = W("на странице");

    // The connection fails: its description, the settings as stored, the device disabled.
    dev->connectCode = 1011;
    // connectCode 1011 makes the fake connection fail. The description is both returned and shown
    // as an error, the page's value is not left on the device, and the device stays disabled.
    EXPECT_EQ(U8(w.RunDeviceTest()), "Порт недоступен");
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtError, "Порт недоступен"}));
    EXPECT_EQ(Header(), "хранимое");
    EXPECT_FALSE(dev->Enabled());
    EXPECT_EQ(view.busyDepth, 0);

    // Connected, the test print fails.
    dev->connectCode = 0;
    // Connected this time, the print fails with code 1003. Its description is returned, one print
    // is recorded, and the device was disconnected after each of the two runs.
    dev->printCode = 1003;
    EXPECT_EQ(U8(w.RunDeviceTest()), "Команда не поддерживается устройством");
    EXPECT_EQ(dev->printed.size(), 1u);
    EXPECT_EQ(dev->disconnects, 2);  // disabled after each test

    // Success: nothing shown.
    dev->printCode = 0;
    const std::size_t shown = view.messages.size();
    // A test that succeeds returns an empty description and adds no message; the stored header is
    // back afterwards even though the page shows another value.
    EXPECT_EQ(U8(w.RunDeviceTest()), "");
    EXPECT_EQ(view.messages.size(), shown);
    EXPECT_EQ(Header(), "хранимое");

    pages[0]->refuse = true;
    // A refusing page stops the test before it connects: connects stays at 3 from the three runs
    // before.
    EXPECT_EQ(U8(w.RunDeviceTest()), "Не удалось записать текущие настройки");
    EXPECT_EQ(dev->connects, 3);
}

TEST_F(CommonSettingsTest, DebugLogItems) {
    // The gtest random seed gives the log folder a name unique to this run.
    const auto folder = std::filesystem::temp_directory_path() / ("kestrel_ui_logs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    dev->SetDeviceFolder(platform::Utf8ToWide(folder.string()));
    TfrmCommonSettings w(*dev, view, {Page("Параметры")});
    // The debug-log items are shown only while DebugLogEnabled is on.
    EXPECT_FALSE(w.DebugLogMenuVisible());
    dev->SetSettingValue(OLESTR("DebugLogEnabled"), Variant::Bool(true));
    EXPECT_TRUE(w.DebugLogMenuVisible());

    w.OpenCurrentDebugLog();
    EXPECT_EQ(view.messages.back(), (ShownMessage{mtInformation, "Отладочный лог не найден!"}));
    // The current log is named Debug_ with the stamp of the default clock's time. Until that file
    // exists, opening it shows an information message instead.
    const std::string name = "Debug_" + U8(LogDateStamp(platform::DefaultClock().Now())) + ".log";
    std::ofstream(folder / name) << "line\n";
    w.OpenCurrentDebugLog();
    ASSERT_EQ(view.opened.size(), 1u);
    EXPECT_EQ(view.opened[0], (folder / name).string());

    // An empty choice opens nothing, yet the view was still given the log folder and the .log
    // filter.
    w.OpenDebugLogFolder();  // nothing chosen: nothing opened
    EXPECT_EQ(view.chooseFolder, folder.string());
    EXPECT_EQ(view.chooseFilter, "Файлы log|*.log;");
    // Whatever path the chooser returns is opened as given.
    view.chosenFile = W("/x/Debug_2026.01.01.log");
    w.OpenDebugLogFolder();
    EXPECT_EQ(view.opened.back(), "/x/Debug_2026.01.01.log");
    std::filesystem::remove_all(folder);
}

TEST_F(CommonSettingsTest, HelpPopups) {
    TfrmCommonSettings w(*dev, view, {Page("Параметры")});
    EXPECT_EQ(U8(w.GetHelpByID(kHelpContextOk).Text), "Сохранить настройки и закрыть окно");
    EXPECT_EQ(U8(w.GetHelpByID(kHelpContextCancel).Text), "Закрыть окно без сохранения настроек");
    EXPECT_EQ(U8(w.GetHelpByID(kHelpContextInfo).Text), "Настройка параметров и подробная информация о драйвере");
    EXPECT_EQ(U8(w.GetHelpByID(kHelpContextMore).Text).rfind("Дополнительные функции: \r\n - Установка", 0), 0u);
    // For the tabs context the popup text is the item name passed in.
    EXPECT_EQ(U8(w.GetHelpByID(kHelpContextTabs, W("Номер COM-порта")).Text), "Номер COM-порта");
    // Context 5 has no text of its own and needs the help file; with the file missing, both text
    // and file name are empty.
    const THelpPopup topic = w.GetHelpByID(5);  // help file missing: an empty popup
    EXPECT_TRUE(topic.Text.empty());
    EXPECT_TRUE(topic.HelpFile.empty());
}

TEST_F(CommonSettingsTest, PageConnectsWithItsValuesAndRestoresTheBuffer) {
    TfrmCommonSettings w(*dev, view, {Page("Параметры")});
    TTextPage &page = *pages[0];
    dev->SetSettingValue(OLESTR("HeaderText"), Variant::Str(OLESTR("хранимое")));
    page.box = W("на странице");
    WideString description;
    // EnableDevice, given a list of setting names, writes the page's values for those names to the
    // device and connects; 0 means success.
    EXPECT_EQ(page.EnableDevice({OLESTR("HeaderText")}, description), 0);
    EXPECT_TRUE(dev->Enabled());
    EXPECT_EQ(Header(), "на странице");  // the device runs with the page's values
    // DisableDevice disconnects and restores the stored values that the page's values had
    // replaced.
    page.DisableDevice();
    EXPECT_FALSE(dev->Enabled());
    EXPECT_EQ(Header(), "хранимое");
    EXPECT_EQ(view.busyDepth, 0);

    page.refuse = true;
    // A refusing page makes EnableDevice return 1020 with its description, without connecting.
    EXPECT_EQ(page.EnableDevice(description), 1020);
    EXPECT_EQ(U8(description), "Неверные параметры устройства");
    page.DisableDevice();
}

}  // namespace
