// TBaseDevice: creation and destruction, the registration of the standard methods and the base
// settings, the device-information defaults, the connect/disconnect life (Enable, Disable,
// CheckHealth) and the host properties read through the equipment manager. The host method
// handlers are in standard_methods.cpp, the debug-log header in device_debug_log.cpp.
#include "device/uBaseDevice.h"

#include "automation/errors.h"
#include "automation/result_codes.h"
#include "automation/variant_convert.h"
#include "device/eq_manager_call.h"
#include "device/maker_info.h"
#include "platform/files.h"

TBaseDevice::TBaseDevice() = default;

TBaseDevice::~TBaseDevice() = default;

// The base object is set up first; then the host link, device ID and folders are emptied, defaults
// and device information set, and methods and settings registered before the state becomes
// dsCreated.
void TBaseDevice::Initialize() {
    TBaseObject::Initialize();
    FDebugLogEnabled = false;
    FEqManager.Clear();
    FDeviceID.clear();
    FDebugLogDir.clear();
    FModelsFolder.clear();
    InitDefaults();
    SetDefaultDeviceInfo();
    RegisterMethods();
    RegisterSettings();
    FDeviceState = dsCreated;
}

ULONG TBaseDevice::Release() {
    // C++ runs no override from a destructor, so the device is taken down here, while the last
    // reference is still held: AddRef answers 2 exactly when the caller held the last one.
    if (TBaseObject::AddRef() == 2 && !destroying_) {
        // The flag keeps DestroyDevice from running twice: Release calls made during the teardown
        // would see AddRef answer 2 again.
        destroying_ = true;
        DestroyDevice();
    }
    // The first Release undoes the AddRef above; the second drops the caller's reference, and its
    // count is what the caller gets.
    TBaseObject::Release();
    return TBaseObject::Release();
}

void TBaseDevice::DestroyDevice() {
    // Nothing may escape from Release: a failing disconnect still lets the object go.
    try {
        Disable();
    } catch (...) {
    }
    // Each step has its own try, so a throwing Disable still lets FinalizeDevice run.
    try {
        FinalizeDevice();
    } catch (...) {
    }
    FEqManager.Clear();
}

// ---- registration --------------------------------------------------------------------------------

void TBaseDevice::RegisterMethods() {
    // Private handlers take the host's whole argument array; public ones get the in and out
    // values, a number and a description, and each lambda passes on only what its handler uses.
    RegisterPrivateMethod(OLESTR("Init"), [this](SAFEARRAY *p) { return InitMethod(p); });
    RegisterPrivateMethod(OLESTR("Open"), [this](SAFEARRAY *p) { return OpenMethod(p); });
    RegisterPrivateMethod(OLESTR("Close"), [this](SAFEARRAY *p) { return CloseMethod(p); });
    RegisterPublicMethod(OLESTR("ShowSettingsDlg"),
                         [this](Variant &, Variant &, std::int32_t, WideString &d) { return ShowSettingsDlgMethod(d); });
    RegisterPublicMethod(OLESTR("GetDeviceInfo"),
                         [this](Variant &, Variant &out, std::int32_t, WideString &) { return GetDeviceInfoMethod(out); });
    // Enable and Disable go through their virtual handlers, so a subclass's override is the one
    // the host reaches.
    RegisterPublicMethod(OLESTR("Enable"), [this](Variant &in, Variant &out, std::int32_t t, WideString &d) {
        return EnableMethod(in, out, t, d);
    });
    RegisterPublicMethod(OLESTR("Disable"), [this](Variant &in, Variant &out, std::int32_t t, WideString &d) {
        return DisableMethod(in, out, t, d);
    });
    RegisterPublicMethod(OLESTR("GetSettings"),
                         [this](Variant &, Variant &out, std::int32_t, WideString &) { return GetSettingsMethod(out); });
    RegisterPublicMethod(OLESTR("SetSettings"),
                         [this](Variant &in, Variant &, std::int32_t, WideString &) { return SetSettingsMethod(in); });
    RegisterPublicMethod(OLESTR("CheckHealth"),
                         [this](Variant &, Variant &, std::int32_t, WideString &d) { return CheckHealthMethod(d); });
}

void TBaseDevice::RegisterSettings() {
    // Enable reads DebugLogEnabled by this ID to switch the debug log; the defaults are a byte
    // 120, False and False.
    AddSetting(OLESTR("DefaultTimeOut"), dtNumber, Variant::Byte(120), false, OLESTR("Таймаут по умолчанию"),
               OLESTR("Таймаут по умолчанию. Используется в случае, если при вызове метода параметр Timeout равен 0"));
    AddSetting(OLESTR("EventLogEnabled"), dtBoolean, Variant::Bool(false), false, OLESTR("Журнал событий"),
               OLESTR("Если равно True, ведется журнал критических событий и ошибок"));
    AddSetting(OLESTR("DebugLogEnabled"), dtBoolean, Variant::Bool(false), false, OLESTR("Отладочный лог"),
               OLESTR("Если равно True, ведется отладочный лог"));
}

void TBaseDevice::SetDefaultDeviceInfo() {
    auto version = platform::FileVersion({});
    // Starts from an empty structure, so every field not set below, such as ModelID or
    // Description, is empty.
    FDeviceInfo = TDeviceInfoStruct{};
    FDeviceInfo.TypeName = OLESTR("Unknown");
    FDeviceInfo.MajorVersion = version[0];
    FDeviceInfo.MinorVersion = version[1];
    // The third number (the release) is not shown: major.minor.build.
    FDeviceInfo.BuildVersion = version[3];
    FDeviceInfo.ProcessorType = 1;
    FDeviceInfo.IsSettingsDlgExist = false;
    FDeviceInfo.DeveloperName = maker::kDeveloperName;
    FDeviceInfo.CI_email = maker::kEmail;
    FDeviceInfo.CI_www = maker::kWww;
    FDeviceInfo.CI_Phones = maker::kPhones;
    FDeviceInfo.CI_address = maker::kAddress;
    // Called after the defaults, so anything it writes into FDeviceInfo replaces them.
    OnSetDeviceInfo();
}

// ---- base virtual operations ---------------------------------------------------------------------

std::int32_t TBaseDevice::ConnectDevice(WideString &) { return kResultOk; }
std::int32_t TBaseDevice::DisconnectDevice(WideString &) { return kResultOk; }
std::int32_t TBaseDevice::AfterInit(WideString &) { return kResultOk; }
std::int32_t TBaseDevice::AfterOpen(WideString &) { return kResultOk; }
std::int32_t TBaseDevice::RunAdditionalAction(WideStringView, WideString &) { return kResultOk; }

bool TBaseDevice::DeviceTest(WideString &ResultDescription) {
    // The base device has no test: it answers false with the table's text of 1003.
    ResultDescription = GetResultText(kResultNotSupported);
    return false;
}

// ---- connect and disconnect ----------------------------------------------------------------------

std::int32_t TBaseDevice::Enable(WideString &ResultDescription) {
    // The log folder is Open's device folder and is set before the log is switched on.
    SetDebugLogDir(FDeviceFolder);
    // Switching the log on writes its header; a second Enable while it stays on writes none.
    SetDebugLogEnabled(GetSettingValueBool(OLESTR("DebugLogEnabled")));
    std::int32_t code = ConnectDevice(ResultDescription);
    if (code != kResultOk) {
        // The driver's text is used only when ConnectDevice left the description empty; a failed
        // Enable leaves the device state unchanged but keeps the debug log as set above.
        if (ResultDescription.empty()) ResultDescription = GetDriverResultDescription(code);
    } else {
        FDeviceState = dsEnabled;
    }
    return code;
}

std::int32_t TBaseDevice::Enable() {
    WideString description;
    return Enable(description);
}

std::int32_t TBaseDevice::DoDisable(WideString &ResultDescription) {
    std::int32_t code = DisconnectDevice(ResultDescription);
    // The state falls back to dsInited only on a successful disconnect, but the debug log is
    // switched off whatever DisconnectDevice returned.
    if (code == kResultOk) FDeviceState = dsInited;
    SetDebugLogEnabled(false);
    return code;
}

std::int32_t TBaseDevice::Disable() {
    WideString description;
    return DoDisable(description);
}

std::int32_t TBaseDevice::EnableMethod(Variant &, Variant &, std::int32_t, WideString &ResultDescription) {
    return Enable(ResultDescription);
}

std::int32_t TBaseDevice::DisableMethod(Variant &, Variant &, std::int32_t, WideString &ResultDescription) {
    return DoDisable(ResultDescription);
}

std::int32_t TBaseDevice::DoCheckHealth(WideString &ResultDescription) {
    std::int32_t code = kResultOk;
    // A device already enabled is reported healthy without a check; otherwise it is connected and
    // disconnected again, and Disable's own code is ignored.
    if (FDeviceState != dsEnabled) {
        code = Enable(ResultDescription);
        Disable();
    }
    // Any text ConnectDevice wrote is replaced by the driver's text of the code, also on success.
    ResultDescription = GetDriverResultDescription(code);
    return code;
}

void TBaseDevice::SetEnabled(bool value) {
    // Nothing happens when the state already matches; the codes of Enable and Disable are dropped.
    if (value == Enabled()) return;
    if (value)
        Enable();
    else
        Disable();
}

WideString TBaseDevice::ModelFolder() const {
    // FModelsFolder already ends in a delimiter (Init adds it), so models folder "m/" and ModelID
    // "X1" give "m/X1/" where the delimiter is "/".
    return FModelsFolder + FDeviceInfo.ModelID + WideString(1, platform::PathDelimiter());
}

// ---- host properties -----------------------------------------------------------------------------

WideString TBaseDevice::GetAppProperty(WideStringView PropName) {
    // Before Init stores a dispatch object, and after Close or the teardown clear it, every
    // property read throws.
    if (FEqManager.vt() != VT_DISPATCH || !FEqManager.get().pdispVal)
        throw EKestrelError("Exception", OLESTR("Менеджер оборудования недоступен"));
    WideString value;
    // A host answering False gives an empty text, the same as an empty property.
    if (!CallHostGetAppProperty(FEqManager.get().pdispVal, FDeviceID, PropName, value)) return {};
    return value;
}

WideString TBaseDevice::GetDeviceFolder() {
    WideString devices = GetAppProperty(OLESTR("DevicesFolder"));
    // Empty when the host has no devices folder or no device ID is set; devices "d" and ID "7"
    // give "d/7/" with "/" as delimiter.
    if (devices.empty() || FDeviceID.empty()) return {};
    return platform::IncludeTrailingPathDelimiter(devices) + FDeviceID + WideString(1, platform::PathDelimiter());
}
