// The served driver class: the settings window behind ShowSettingsDlg, or 1003 without one.
#include "ui/settings_driver.h"

#include "automation/result_codes.h"

// SettingsChanged runs whatever the window's result was, before the OK answer is returned.
bool TSettingsDriver::ShowSettingsWindow() {
    const bool ok = ShowDriverSettingsWindow(*this);
    SettingsChanged();
    return ok;
}

// The base registers every method first. Without a window, ShowSettingsDlg's entry, matched
// ignoring ASCII case, is replaced so the call answers kResultNotSupported and opens nothing.
void TSettingsDriver::RegisterMethods() {
    TDriver::RegisterMethods();
    if (SettingsWindowAvailable()) return;
    for (TMethodStruct &m : FMethodList)
        if (platform::SameTextAscii(m.Name, OLESTR("ShowSettingsDlg")))
            m.PublicMethod = [](Variant &, Variant &, std::int32_t, WideString &) { return kResultNotSupported; };
}

TSettingsDriver *CreateSettingsDriverObject() { return CreateAutomationObject<TSettingsDriver>(); }
