// A device for the tests of the base device: connect and disconnect results chosen by the test,
// counters of the virtual steps, an optional settings window, two secret password settings and a
// journal that outlives the object (to see what its destruction ran).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Common.Log.h"
#include "device/uBaseDevice.h"

struct TDeviceJournal {
    std::vector<std::string> steps;
};

class TTestDevice : public TBaseDevice {
public:
    std::shared_ptr<TDeviceJournal> journal = std::make_shared<TDeviceJournal>();
    std::int32_t connectCode = 0;
    WideString connectDescription;
    std::int32_t disconnectCode = 0;
    bool hasDialog = false;
    bool dialogResult = true;
    int connects = 0;
    int disconnects = 0;
    int settingsChanged = 0;

    void RegisterSettings() override {
        TBaseDevice::RegisterSettings();
        AddSetting(OLESTR("OperatorPassword"), dtString, Variant::Str(OLESTR("")), false, OLESTR("Пароль оператора"),
                   OLESTR("Пароль оператора"));
        AddSetting(OLESTR("ConnectPassword"), dtString, Variant::Str(OLESTR("")), true, OLESTR("Пароль связи"),
                   OLESTR("Пароль доступа"));
        SetSettingSecret(OLESTR("OperatorPassword"), true);
        SetSettingSecret(OLESTR("ConnectPassword"), true);
    }
    void OnSetDeviceInfo() override { FDeviceInfo.IsSettingsDlgExist = hasDialog; }
    void SetHasDialog(bool value) {
        hasDialog = value;
        FDeviceInfo.IsSettingsDlgExist = value;
    }
    std::int32_t ConnectDevice(WideString &d) override {
        ++connects;
        journal->steps.push_back("connect");
        // What the registrar driver writes around its operations.
        TLog::StartLine(OLESTR("TTestDevice"), OLESTR("Start Enable"));
        d = connectDescription;
        TLog::ResultLine(OLESTR("TTestDevice"), OLESTR("Enable"), d, connectCode);
        return connectCode;
    }
    std::int32_t DisconnectDevice(WideString &) override {
        ++disconnects;
        journal->steps.push_back("disconnect");
        return disconnectCode;
    }
    bool ShowSettingsWindow() override { return dialogResult; }
    void SettingsChanged() override { ++settingsChanged; }
    void FinalizeDevice() override { journal->steps.push_back("finalize"); }
    void BeforeClose() override { journal->steps.push_back("beforeClose"); }
    void AfterClose() override { journal->steps.push_back("afterClose"); }
};
