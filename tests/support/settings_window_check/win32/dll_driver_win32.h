// The driver as the host has it: kestrel.dll loaded from the check program's folder, the class
// "TavraEq.KestrelONLINE" created through the library's DllGetClassObject and its class factory,
// and every call made by name through IDispatch (GetIDsOfNames, Invoke), with an equipment
// manager of the host's own for Init.
#pragma once

#include <string>

#include "automation/variant.h"
#include "host_call/host_call.h"
#include "platform/oleauto.h"

class TTestEqManager;

class TDllDriver {
public:
    TDllDriver() = default;
    ~TDllDriver();
    TDllDriver(const TDllDriver &) = delete;
    TDllDriver &operator=(const TDllDriver &) = delete;

    // Loads the library and creates the object; false with the reason when either fails.
    bool Create(std::string &error);
    // Init with the host's manager (devices in devicesFolder), then Open(deviceId).
    bool InitAndOpen(const WideString &devicesFolder, const WideString &deviceId);
    bool SetSettings(const TSettingPairs &values);
    // The setting's value from GetSettings (empty when absent).
    Variant Setting(WideStringView id);
    // ShowSettingsDlg(InData, OutData, TimeOut) through Invoke: returns when the window closes.
    PublicCall ShowSettingsDlg();

private:
    bool Private(WideStringView name, const Variant &first);

    HMODULE module_ = nullptr;
    IDispatch *driver_ = nullptr;
    TTestEqManager *manager_ = nullptr;
};
