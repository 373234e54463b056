// TfrmCommonSettings, the common settings window every driver of the family shares, without its
// window: the hosted pages and their reading and saving, the header and the information tab, the
// "Дополнительно" menu (defaults, device test, the full settings list, debug logs, help,
// additional actions), the help popups, and closing (OK saves every page, anything else brings
// back the settings buffered last). The Win32 window (ui/win32) draws it; tests drive it with a
// fake view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "device/uBaseDevice.h"
#include "ui/uBaseSettingsDeviceFrm.h"
#include "ui/ui_host.h"

class TfrmSettingsList;

// What the window shows outside its pages, and the system services its menu uses.
class TCommonSettingsView : public TUiHost {
public:
    // A tab for the page just added (pages keep their order; "Информация" stays last).
    virtual void AddPageTab(WideStringView Caption) = 0;
    virtual void ActivateFirstTab() = 0;
    virtual void SetResetItemVisible(bool Visible) = 0;
    virtual void SetHelpItemVisible(bool Visible) = 0;
    // Opens a file or an address with the shell's "Open" verb.
    virtual void ShellOpen(WideStringView Target) = 0;
    // An open-file dialog in Folder with the filter; the chosen path, or empty.
    virtual WideString ChooseFile(WideStringView Folder, WideStringView Filter) = 0;
    // Shows the full settings list modally; true when it was closed with OK.
    virtual bool RunSettingsList(TfrmSettingsList &List) = 0;
};

// The texts of the header and the information tab.
struct TDeviceInfoTexts {
    WideString HeaderModel;
    WideString HeaderVersion;
    WideString Type;
    WideString Model;
    WideString Version;
    WideString Developer;
    WideString Description;
    WideString Contacts;
};

// A help popup: a text, or a topic of the help file's "popups.txt".
struct THelpPopup {
    WideString Text;
    WideString HelpFile;  // "<help file>::/popups.txt" when the topic comes from the help file
    std::int32_t Topic = 0;
};

constexpr std::int32_t kHelpContextTabs = 10000;
constexpr std::int32_t kHelpContextMore = 1000;
constexpr std::int32_t kHelpContextOk = 1001;
constexpr std::int32_t kHelpContextCancel = 1002;
constexpr std::int32_t kHelpContextInfo = 1003;

class TfrmCommonSettings {
public:
    using TPageFactory = std::function<std::unique_ptr<TfrmBaseSettings>(TfrmCommonSettings &Owner)>;

    // Builds the window: pages in order, the information texts, every page read, the first tab
    // active, the menu's items shown as the pages and the help file allow.
    TfrmCommonSettings(TBaseDevice &ADeviceManager, TCommonSettingsView &AView,
                       const std::vector<TPageFactory> &PageClasses);
    ~TfrmCommonSettings();
    TfrmCommonSettings(const TfrmCommonSettings &) = delete;
    TfrmCommonSettings &operator=(const TfrmCommonSettings &) = delete;

    void AddPage(std::unique_ptr<TfrmBaseSettings> PageFrm);
    void AddPage(const TPageFactory &PageClass);
    void AddPages(const std::vector<TPageFactory> &PageClasses);
    void NotifyPages(std::int32_t Msg, std::intptr_t Data);
    void ReadAllPages();
    // Every page validates and saves in order; false at the first page that refuses.
    bool SaveAllPages();

    // ---- the "Дополнительно" menu ---------------------------------------------------------------
    void SetDefaults();
    // Runs the device test and shows a failure; the text of the outcome ("" on success).
    WideString RunDeviceTest();
    void ShowSettingsList();
    // The debug-log submenu is offered while the setting DebugLogEnabled is True.
    bool DebugLogMenuVisible() const;
    void OpenCurrentDebugLog();
    void OpenDebugLogFolder();
    void OpenHelp();
    void RunAdditionalAction(std::size_t Index);
    // The logo: the maker's web address.
    void OpenMakerSite();

    // ---- help ---------------------------------------------------------------------------------
    bool HelpEnabled() const { return FHelpEnabled; }
    const WideString &HelpFile() const { return FHelpFile; }
    // The popup for a help context; Hint is the hint of the control under the pointer (tabs).
    THelpPopup GetHelpByID(std::int32_t ID, WideStringView Hint = {}) const;
    // The help file "help.chm" beside the library.
    static WideString HelpFilePath();
    bool HelpFileExists() const;

    // ---- closing ------------------------------------------------------------------------------
    // OK: every page saves; false keeps the window open. Any other close restores the buffered
    // settings and closes.
    bool CanClose(bool Ok);

    const TDeviceInfoTexts &InfoTexts() const { return FInfo; }
    std::size_t PageCount() const { return FPages.size(); }
    TfrmBaseSettings &Page(std::size_t Index) { return *FPages[Index]; }
    TBaseDevice &DeviceManager() { return FDeviceManager; }
    TCommonSettingsView &View() { return FView; }
    static const WideStringView TabsHint;

private:
    void FillInfo();
    void ApplySingleTabRule();

    std::vector<std::unique_ptr<TfrmBaseSettings>> FPages;
    TBaseDevice &FDeviceManager;
    TCommonSettingsView &FView;
    TDeviceInfoTexts FInfo;
    WideString FCI_www;
    bool FHelpEnabled = false;
    WideString FHelpFile;
};
