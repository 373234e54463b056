// TBaseDevice: the base of every device driver of the family. It gives each device the same life
// with the host (Init, Open, SetSettings, Enable, use, Disable, Close), registers the ten standard
// methods (DISPIDs 0-9) and the three base settings, keeps the device-information record, the
// host's equipment-manager object and the device state, and writes the debug-log header. Device
// steps (connecting, disconnecting, the settings window...) are virtual operations that the
// subclasses (TBaseFR, then the registrar driver) override. Registrar specifics live elsewhere.
#pragma once

#include <cstdint>
#include <vector>

#include "automation/device_info.h"
#include "automation/uCOMSupport.h"
#include "automation/variant.h"
#include "platform/wide_string.h"

enum TDeviceState { dsCreated = 0, dsInited = 1, dsEnabled = 2, dsUnknown = 3 };

// One saved setting value of the settings window's backup.
struct TShortSettingStruct {
    WideString ID;
    Variant Value;
};

// An extra action the settings window can offer (none for the registrar driver).
struct TAdditionalAction {
    WideString ID;
    WideString Caption;
};

class TBaseDevice : public TBaseObject {
public:
    TBaseDevice();
    ~TBaseDevice() override;

    // Creation: the instance GUID, then InitDefaults, the device information (ending with
    // OnSetDeviceInfo), RegisterMethods, RegisterSettings; the state becomes dsCreated.
    void Initialize() override;

    // The last Release disables the device and runs FinalizeDevice while the whole object, with
    // its subclasses' overrides, is still alive; then the object is destroyed.
    ULONG STDMETHODCALLTYPE Release() override;

    // ---- virtual operations (base behaviour in the comments) -----------------------------------
    // Handler of the host method Enable: Enable(ResultDescription).
    virtual std::int32_t EnableMethod(Variant &InData, Variant &OutData, std::int32_t TimeOut,
                                      WideString &ResultDescription);
    // DisconnectDevice; on 0 the state becomes dsInited; the debug log is switched off either way.
    virtual std::int32_t DoDisable(WideString &ResultDescription);
    // Handler of the host method Disable: DoDisable.
    virtual std::int32_t DisableMethod(Variant &InData, Variant &OutData, std::int32_t TimeOut,
                                       WideString &ResultDescription);
    virtual void RegisterSettings();  // the three base settings
    virtual void RegisterMethods();   // the ten standard methods
    virtual void SettingsChanged() {}
    virtual void OnSetDeviceInfo() {}
    virtual std::int32_t ConnectDevice(WideString &ResultDescription);
    virtual std::int32_t DisconnectDevice(WideString &ResultDescription);
    // Connects and disconnects again when the device is not enabled; 0 when it is.
    virtual std::int32_t DoCheckHealth(WideString &ResultDescription);
    virtual bool ShowSettingsWindow() { return false; }
    virtual void InitDefaults() {}
    virtual void FinalizeDevice() {}
    virtual std::int32_t AfterInit(WideString &ResultDescription);
    virtual std::int32_t AfterOpen(WideString &ResultDescription);
    virtual void AfterClose() {}
    virtual void BeforeClose() {}
    // "Команда не поддерживается устройством", False.
    virtual bool DeviceTest(WideString &ResultDescription);
    virtual std::int32_t RunAdditionalAction(WideStringView ID, WideString &ResultDescription);
    // Opens the debug log when the setting asks for it, connects, marks the device enabled.
    virtual std::int32_t Enable(WideString &ResultDescription);
    std::int32_t Enable();
    std::int32_t Disable();

    // The debug-log header: version, device ID and every setting (secrets as ***).
    void BeginDebugLog() override;

    // ---- settings services for the settings window ----------------------------------------------
    const TSettingStruct *GetSetting(std::size_t Index) const;
    TSettingStruct *GetSetting(std::size_t Index);
    std::size_t GetSettingsCount() const { return FSettingList.size(); }
    void StoreSettings();
    void StoreSettings(const std::vector<WideString> &Settings);
    void RestoreSettings();
    const std::vector<TShortSettingStruct> &BufSettings() const { return FBufSettings; }
    std::size_t GetAddActionsCount() const { return FAdditionalActions.size(); }
    const TAdditionalAction *GetAddAction(std::size_t Index) const;

    // ---- properties ----------------------------------------------------------------------------
    TDeviceState DeviceState() const { return FDeviceState; }
    const TDeviceInfoStruct &DeviceInfo() const { return FDeviceInfo; }
    const WideString &DeviceID() const { return FDeviceID; }
    const Variant &EqManager() const { return FEqManager; }
    bool Enabled() const { return FDeviceState == dsEnabled; }
    void SetEnabled(bool value);
    const WideString &ModelsFolder() const { return FModelsFolder; }
    WideString ModelFolder() const;
    const WideString &DeviceFolder() const { return FDeviceFolder; }
    const WideString &Language() const { return FLanguage; }

    // ---- host properties -----------------------------------------------------------------------
    // The host's GetAppProperty(DeviceID, PropName, Value); throws "Менеджер оборудования
    // недоступен" before Init. Empty when the host answers False.
    WideString GetAppProperty(WideStringView PropName);
    WideString GetLanguage() { return GetAppProperty(OLESTR("Language")); }
    // DevicesFolder, a delimiter, the device ID and a delimiter; empty when either part is.
    WideString GetDeviceFolder();

protected:
    // SetSettings and GetSettings call lines show *** in place of secret values.
    WideString CallDataLogText(const TMethodStruct &method, const Variant &data) override;

    // Host method handlers.
    Variant InitMethod(SAFEARRAY *paParams);
    Variant OpenMethod(SAFEARRAY *paParams);
    Variant CloseMethod(SAFEARRAY *paParams);
    std::int32_t ShowSettingsDlgMethod(WideString &ResultDescription);
    std::int32_t GetDeviceInfoMethod(Variant &OutData);
    std::int32_t GetSettingsMethod(Variant &OutData);
    std::int32_t SetSettingsMethod(const Variant &InData);
    std::int32_t CheckHealthMethod(WideString &ResultDescription);

    // The defaults of the device information, then OnSetDeviceInfo.
    void SetDefaultDeviceInfo();

    TDeviceState FDeviceState = dsCreated;
    WideString FModelsFolder;
    std::vector<TShortSettingStruct> FBufSettings;
    std::vector<TAdditionalAction> FAdditionalActions;
    Variant FEqManager;
    WideString FDeviceID;
    TDeviceInfoStruct FDeviceInfo;
    WideString FDeviceFolder;
    WideString FLanguage;

private:
    void DestroyDevice();
    bool destroying_ = false;
};
