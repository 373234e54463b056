// Fakes of the window system for the presenter tests: a host that records every box and cursor
// change (and answers questions as told), the common window's view, a page that edits one
// setting, and a fiscal registrar whose connection and printing answer as the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "automation/variant_convert.h"
#include "fiscal/uBaseFR.h"
#include "ui/ufmCommonSettings.h"
#include "ui/ufmSettingsList.h"

inline std::string U8(WideStringView w) { return platform::WideToUtf8(w); }
inline WideString W(const char *utf8) { return platform::Utf8ToWide(utf8); }

struct ShownMessage {
    TMsgDlgType kind;
    std::string text;
    bool operator==(const ShownMessage &o) const { return kind == o.kind && text == o.text; }
};

inline void PrintTo(const ShownMessage &m, std::ostream *os) { *os << "{" << m.kind << ", \"" << m.text << "\"}"; }

// Records the boxes and cursor changes of any view interface built on TUiHost.
template <class TView>
class RecordingHost : public TView {
public:
    std::vector<ShownMessage> messages;
    std::vector<std::string> questions;
    bool answerYes = true;
    int busyDepth = 0;
    int processed = 0;

    void ShowMessage(TMsgDlgType Kind, WideStringView Text) override { messages.push_back({Kind, U8(Text)}); }
    bool AskYesNo(WideStringView Text) override {
        questions.push_back(U8(Text));
        return answerYes;
    }
    void SetBusyCursor(bool Busy) override { busyDepth += Busy ? 1 : -1; }
    void ProcessMessages() override { ++processed; }
};

using FakeHost = RecordingHost<TUiHost>;

class FakeCommonView : public RecordingHost<TCommonSettingsView> {
public:
    std::vector<std::string> tabs;
    int firstTabActivations = 0;
    bool resetVisible = true;
    bool helpVisible = true;
    std::vector<std::string> opened;
    std::string chooseFolder, chooseFilter;
    WideString chosenFile;
    // What the full list's window does with the list; its answer is the window's result.
    std::function<bool(TfrmSettingsList &)> listAction = [](TfrmSettingsList &) { return false; };

    void AddPageTab(WideStringView Caption) override { tabs.push_back(U8(Caption)); }
    void ActivateFirstTab() override { ++firstTabActivations; }
    void SetResetItemVisible(bool Visible) override { resetVisible = Visible; }
    void SetHelpItemVisible(bool Visible) override { helpVisible = Visible; }
    void ShellOpen(WideStringView Target) override { opened.push_back(U8(Target)); }
    WideString ChooseFile(WideStringView Folder, WideStringView Filter) override {
        chooseFolder = U8(Folder);
        chooseFilter = U8(Filter);
        return chosenFile;
    }
    bool RunSettingsList(TfrmSettingsList &List) override { return listAction(List); }
};

// A fiscal registrar whose Enable answers connectCode and whose PrintText answers printCode.
class TUiTestFR : public TBaseFR {
public:
    std::int32_t connectCode = 0;
    WideString connectDescription;
    std::int32_t printCode = 0;
    int connects = 0, disconnects = 0;
    std::vector<std::string> printed;

    std::int32_t ConnectDevice(WideString &d) override {
        ++connects;
        d = connectDescription;
        return connectCode;
    }
    std::int32_t DisconnectDevice(WideString &) override {
        ++disconnects;
        return 0;
    }
    std::int32_t PrintText(const WideString &Text, bool, std::int32_t, WideString &) override {
        printed.push_back(U8(Text));
        return printCode;
    }
    void OnSetDeviceInfo() override {
        TBaseFR::OnSetDeviceInfo();
        FDeviceInfo.ModelName = OLESTR("Тестовая модель");
        FDeviceInfo.MajorVersion = 2, FDeviceInfo.MinorVersion = 5, FDeviceInfo.BuildVersion = 17;
        FDeviceInfo.DeveloperName = OLESTR("Разработчик");
        FDeviceInfo.CI_www = OLESTR("https://example.test");
        FDeviceInfo.IsSettingsDlgExist = true;
    }
    void RegisterSettings() override {
        TBaseFR::RegisterSettings();
        AddSetting(OLESTR("ConnectPassword"), dtString, Variant::Str(OLESTR("0000")), false, OLESTR("Пароль связи"),
                   OLESTR("Пароль для связи с ФР"));
        SetSettingSecret(OLESTR("ConnectPassword"), true);
    }
    void SetDeviceFolder(WideStringView folder) { FDeviceFolder = WideString(folder); }
};

// A page that edits the setting HeaderText through one "text box"; it refuses to save when told.
class TTextPage : public TfrmBaseSettings {
public:
    TTextPage(TBaseDevice &device, TUiHost &host, std::string caption)
        : TfrmBaseSettings(device, host), caption_(std::move(caption)) {}
    WideString box;
    bool refuse = false;
    int reads = 0, saves = 0, created = 0;
    std::vector<std::int32_t> notes;

    WideString Caption() const override { return W(caption_.c_str()); }
    void OnSaveSettings(bool &AllowColse) override { AllowColse = !refuse; }
    void OnSaveSettings() override {
        ++saves;
        FDeviceManager.SetSettingValue(OLESTR("HeaderText"), Variant::Str(box));
    }
    void OnReadSettings() override {
        ++reads;
        box = FDeviceManager.GetSettingValueStr(OLESTR("HeaderText"));
    }
    void OnCreateFrm() override { ++created; }
    void OnNotify(std::int32_t Msg, std::intptr_t) override { notes.push_back(Msg); }

private:
    std::string caption_;
};
