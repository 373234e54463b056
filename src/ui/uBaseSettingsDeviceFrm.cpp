// The settings page base: temporary connection of the device with the values being edited.
#include "ui/uBaseSettingsDeviceFrm.h"

#include "automation/result_codes.h"
#include "ui/ufmCommonSettings.h"

// Keeps references only: the device and the host must outlive the page.
TfrmBaseSettings::TfrmBaseSettings(TBaseDevice &ADeviceManager, TUiHost &AHost)
    : FDeviceManager(ADeviceManager), FHost(AHost) {}

// The busy cursor and the stored buffer are set before validation, and nothing here undoes them on
// refusal or on a failed Enable. Only DisableDevice restores the settings and the cursor.
std::int32_t TfrmBaseSettings::EnableDevice(WideString &ResultDescription) {
    FHost.SetBusyCursor(true);
    FDeviceManager.StoreSettings();
    bool allow = true;
    OnSaveSettings(allow);
    if (!allow) {
        ResultDescription = GetResultText(kResultBadDeviceParameters);
        return kResultBadDeviceParameters;
    }
    // The validating overload has already accepted, so this one writes the controls and Enable
    // sees the edited values.
    OnSaveSettings();
    return FDeviceManager.Enable(ResultDescription);
}

std::int32_t TfrmBaseSettings::EnableDevice() {
    WideString ignored;
    return EnableDevice(ignored);
}

// Buffers only the named settings and skips the page's validation.
std::int32_t TfrmBaseSettings::EnableDevice(const std::vector<WideString> &Settings, WideString &ResultDescription) {
    FHost.SetBusyCursor(true);
    FDeviceManager.StoreSettings(Settings);
    OnSaveSettings();
    return FDeviceManager.Enable(ResultDescription);
}

std::int32_t TfrmBaseSettings::EnableDevice(const std::vector<WideString> &Settings) {
    WideString ignored;
    return EnableDevice(Settings, ignored);
}

// Undoes EnableDevice in reverse order: disable the device, bring back the buffered settings, then
// restore the normal cursor.
void TfrmBaseSettings::DisableDevice() {
    FDeviceManager.Disable();
    FDeviceManager.RestoreSettings();
    FHost.SetBusyCursor(false);
}

// Does nothing until SetOwnerFrm has given the page its window. The sending page receives its own
// message too.
void TfrmBaseSettings::NotifyOwner(std::int32_t Msg, std::intptr_t Data) {
    if (FOwnerFrm) FOwnerFrm->NotifyPages(Msg, Data);
}
