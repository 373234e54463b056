// The common settings window: building, the pages' reading and saving, the menu's functions, the
// help popups and closing.
#include "ui/ufmCommonSettings.h"

#include "automation/result_codes.h"
#include "automation/variant_convert.h"
#include "common/log_stamp.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ui/ufmSettingsList.h"

namespace {

const OLECHAR kSaveRefused[] = OLESTR("Не удалось записать текущие настройки");
const OLECHAR kDebugLogMissing[] = OLESTR("Отладочный лог не найден!");
const OLECHAR kDebugLogFilter[] = OLESTR("Файлы log|*.log;");
// Appended to the help file's path to name the popups topic inside it.
const OLECHAR kPopupsTopicFile[] = OLESTR("::/popups.txt");

struct FixedPopup {
    std::int32_t context;
    const OLECHAR *text;
};

// Contexts answered with fixed text, checked before the help file is consulted.
const FixedPopup kFixedPopups[] = {
    {kHelpContextMore, OLESTR("Дополнительные функции: \r\n - Установка параметров в значегие по умолчанию\r\n"
                              " - Тест работоспособности устройства\r\n - Отображение полного списка настроек\r\n"
                              " - Справка")},
    {kHelpContextOk, OLESTR("Сохранить настройки и закрыть окно")},
    {kHelpContextCancel, OLESTR("Закрыть окно без сохранения настроек")},
    {kHelpContextInfo, OLESTR("Настройка параметров и подробная информация о драйвере")},
};

// Disables the device and restores the buffered settings when the device test ends, however.
class TDeviceTestScope {
public:
    // Buffers the settings on entry, so the test can save the edited values and the destructor can
    // put the stored ones back.
    explicit TDeviceTestScope(TBaseDevice &device) : device_(device) { device_.StoreSettings(); }
    // An exception from Disable is swallowed, so RestoreSettings runs even during unwinding; a
    // destructor that threw while another exception propagates would end the program.
    ~TDeviceTestScope() {
        try {
            device_.Disable();
        } catch (...) {
        }
        device_.RestoreSettings();
    }
    TDeviceTestScope(const TDeviceTestScope &) = delete;
    TDeviceTestScope &operator=(const TDeviceTestScope &) = delete;

private:
    TBaseDevice &device_;
};

// The text of a failed enable. A description that only repeats the common text of the code
// gives way to the device's own text of it (a registrar's extended error is described by the
// registrar), read while the device still holds it.
WideString EnableFailureText(TBaseDevice &device, std::int32_t code, const WideString &description) {
    // For example, if the description equals GetResultText(code), the device's own text is asked
    // for instead. If that is empty, GetResultText(code, description) answers.
    if (code == kResultOk) return {};
    if (!description.empty() && description != GetResultText(code)) return description;
    const WideString own = device.GetDriverResultDescription(code);
    return own.empty() ? GetResultText(code, description) : own;
}

}  // namespace

const WideStringView TfrmCommonSettings::TabsHint = OLESTR("Настройка параметров и подробная информация о драйвере");

// Pages are added and then read, so their controls show the stored settings before the first tab
// is activated. Help visibility is decided last.
TfrmCommonSettings::TfrmCommonSettings(TBaseDevice &ADeviceManager, TCommonSettingsView &AView,
                                       const std::vector<TPageFactory> &PageClasses)
    : FDeviceManager(ADeviceManager), FView(AView) {
    for (const TPageFactory &make : PageClasses) AddPage(make(*this));
    FillInfo();
    ReadAllPages();
    FView.ActivateFirstTab();
    ApplySingleTabRule();
    FHelpFile = HelpFilePath();
    FHelpEnabled = HelpFileExists();
    FView.SetHelpItemVisible(FHelpEnabled);
}

TfrmCommonSettings::~TfrmCommonSettings() = default;

// Model and version each fill two places, the header and the information table, and both version
// fields share one text.
void TfrmCommonSettings::FillInfo() {
    const TDeviceInfoStruct &info = FDeviceManager.DeviceInfo();
    FInfo.HeaderModel = info.ModelName;
    FInfo.HeaderVersion = VersionText(info);
    FInfo.Type = DeviceTypeDisplayName(info.TypeName);
    FInfo.Model = info.ModelName;
    FInfo.Version = FInfo.HeaderVersion;
    FInfo.Developer = info.DeveloperName;
    FInfo.Description = info.Description;
    FInfo.Contacts = ContactsText(info);
    FCI_www = info.CI_www;
}

void TfrmCommonSettings::ApplySingleTabRule() {
    // The information tab is always there; with no page of the driver it is the only one.
    FView.SetResetItemVisible(!FPages.empty());
}

// The window takes ownership. The tab is added just before the page is stored, so tab order equals
// FPages order.
void TfrmCommonSettings::AddPage(std::unique_ptr<TfrmBaseSettings> PageFrm) {
    PageFrm->SetOwnerFrm(this);
    FView.AddPageTab(PageFrm->Caption());
    FPages.push_back(std::move(PageFrm));
}

// Adding one page later re-reads every page, not only the new one.
void TfrmCommonSettings::AddPage(const TPageFactory &PageClass) {
    AddPage(PageClass(*this));
    ReadAllPages();
}

// Runs the constructor's sequence again for the added pages, then re-reads all of them and
// reactivates the first tab.
void TfrmCommonSettings::AddPages(const std::vector<TPageFactory> &PageClasses) {
    for (const TPageFactory &make : PageClasses) AddPage(make(*this));
    ReadAllPages();
    FView.ActivateFirstTab();
    ApplySingleTabRule();
}

// The message reaches every page, including the one that sent it.
void TfrmCommonSettings::NotifyPages(std::int32_t Msg, std::intptr_t Data) {
    for (auto &page : FPages) page->OnNotify(Msg, Data);
}

void TfrmCommonSettings::ReadAllPages() {
    for (auto &page : FPages) page->OnReadSettings();
}

// Stops at the first page that refuses. Pages before it have already saved; the pages after it are
// neither validated nor saved.
bool TfrmCommonSettings::SaveAllPages() {
    for (auto &page : FPages) {
        bool allow = true;
        page->OnSaveSettings(allow);
        if (!allow) return false;
        page->OnSaveSettings();
    }
    return true;
}

// The pages are re-read so their controls show the defaults.
void TfrmCommonSettings::SetDefaults() {
    FDeviceManager.SetAllSettingsDefault();
    ReadAllPages();
}

// The busy cursor and the test scope end inside the block, so the device is disabled and the
// settings are restored before the error box appears. An empty result means the test passed.
WideString TfrmCommonSettings::RunDeviceTest() {
    WideString text;
    bool failed = false;
    {
        TBusyCursor busy(FView);
        TDeviceTestScope scope(FDeviceManager);
        if (!SaveAllPages()) {
            text = kSaveRefused;
            failed = true;
        } else {
            WideString description;
            const std::int32_t code = FDeviceManager.Enable(description);
            text = EnableFailureText(FDeviceManager, code, description);
            failed = code != kResultOk;
            if (!failed) {
                // Cleared so that DeviceTest's own message alone describes a failed test.
                text.clear();
                failed = !FDeviceManager.DeviceTest(text);
            }
        }
    }
    if (!failed) return {};
    FView.ShowMessage(mtError, text);
    return text;
}

// Settings are buffered first. Accepting the list keeps its edits and refreshes the pages;
// cancelling brings the buffer back.
void TfrmCommonSettings::ShowSettingsList() {
    FDeviceManager.StoreSettings();
    TfrmSettingsList list(FDeviceManager);
    if (FView.RunSettingsList(list))
        ReadAllPages();
    else
        FDeviceManager.RestoreSettings();
}

bool TfrmCommonSettings::DebugLogMenuVisible() const {
    return FDeviceManager.GetSettingValueBool(OLESTR("DebugLogEnabled"));
}

// Builds Debug_, the clock's date stamp and .log inside the device folder. With an empty folder
// the bare name is looked up.
void TfrmCommonSettings::OpenCurrentDebugLog() {
    const WideString &folder = FDeviceManager.DeviceFolder();
    const WideString path = (folder.empty() ? WideString() : platform::IncludeTrailingPathDelimiter(folder)) +
                            OLESTR("Debug_") + LogDateStamp(platform::DefaultClock().Now()) + OLESTR(".log");
    if (platform::FileExists(path))
        FView.ShellOpen(path);
    else
        FView.ShowMessage(mtInformation, kDebugLogMissing);
}

void TfrmCommonSettings::OpenDebugLogFolder() {
    // An empty choice means the user cancelled, and then nothing is opened.
    const WideString chosen = FView.ChooseFile(FDeviceManager.DeviceFolder(), kDebugLogFilter);
    if (!chosen.empty()) FView.ShellOpen(chosen);
}

void TfrmCommonSettings::OpenHelp() {
    if (FHelpEnabled) FView.ShellOpen(FHelpFile);
}

// An index without an action does nothing. A failed action shows the description it filled.
void TfrmCommonSettings::RunAdditionalAction(std::size_t Index) {
    const TAdditionalAction *action = FDeviceManager.GetAddAction(Index);
    if (!action) return;
    WideString description;
    if (FDeviceManager.RunAdditionalAction(action->ID, description) != kResultOk)
        FView.ShowMessage(mtError, description);
}

void TfrmCommonSettings::OpenMakerSite() {
    TBusyCursor busy(FView);
    FView.ShellOpen(FCI_www);
}

// Tabs get the given hint, then come the fixed popups, and any other ID from 1 to 999 points into
// the popups topic when help exists. For example, ID 5 gives the help path plus ::/popups.txt with
// context 5; every other ID gives an empty popup.
THelpPopup TfrmCommonSettings::GetHelpByID(std::int32_t ID, WideStringView Hint) const {
    if (ID == kHelpContextTabs) return {WideString(Hint), {}, 0};
    for (const FixedPopup &p : kFixedPopups)
        if (p.context == ID) return {p.text, {}, 0};
    if (ID >= 1 && ID <= 999 && FHelpEnabled) return {{}, FHelpFile + kPopupsTopicFile, ID};
    return {};
}

// help.chm in the module file's folder.
WideString TfrmCommonSettings::HelpFilePath() {
    return platform::ExtractFilePath(platform::ModuleFileName()) + OLESTR("help.chm");
}

bool TfrmCommonSettings::HelpFileExists() const { return platform::FileExists(FHelpFile); }

// OK closes only if every page validated and saved. Cancel restores the buffered settings and
// always closes.
bool TfrmCommonSettings::CanClose(bool Ok) {
    if (Ok) return SaveAllPages();
    FDeviceManager.RestoreSettings();
    return true;
}
