// TBaseDevice's services for the settings window: settings by index, the backup of setting values
// that gives the window's Cancel its meaning (StoreSettings / RestoreSettings), and the list of
// additional actions.
#include "device/uBaseDevice.h"

const TSettingStruct *TBaseDevice::GetSetting(std::size_t Index) const {
    return Index < FSettingList.size() ? &FSettingList[Index] : nullptr;
}

TSettingStruct *TBaseDevice::GetSetting(std::size_t Index) {
    return Index < FSettingList.size() ? &FSettingList[Index] : nullptr;
}

void TBaseDevice::StoreSettings() {
    FBufSettings.clear();
    for (const TSettingStruct &s : FSettingList) FBufSettings.push_back({s.ID, s.Value});
}

void TBaseDevice::StoreSettings(const std::vector<WideString> &Settings) {
    FBufSettings.clear();
    for (const WideString &id : Settings) {
        const TSettingStruct *s = FindSetting(id);
        FBufSettings.push_back({id, s ? s->Value : Variant()});
    }
}

void TBaseDevice::RestoreSettings() {
    for (const TShortSettingStruct &saved : FBufSettings)
        if (TSettingStruct *s = FindSetting(saved.ID)) s->Value = saved.Value;
    FBufSettings.clear();
}

const TAdditionalAction *TBaseDevice::GetAddAction(std::size_t Index) const {
    return Index < FAdditionalActions.size() ? &FAdditionalActions[Index] : nullptr;
}
