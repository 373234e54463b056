// TBaseObject's setting registry: entries looked up by ID without regard to ASCII case.
#include "automation/uCOMSupport.h"

// This is a linear search that returns the first entry whose ID matches without regard to ASCII
// case, so "Port" and "PORT" find the same entry. It returns null when nothing matches.
TSettingStruct *TBaseObject::FindSetting(WideStringView ID) {
    for (auto &s : FSettingList)
        if (platform::SameTextAscii(s.ID, ID)) return &s;
    return nullptr;
}

const TSettingStruct *TBaseObject::FindSetting(WideStringView ID) const {
    for (const auto &s : FSettingList)
        if (platform::SameTextAscii(s.ID, ID)) return &s;
    return nullptr;
}

void TBaseObject::AddSetting(WideStringView ID, TDataType ValueType, const Variant &Default, bool ReadOnly,
                             WideStringView Name, WideStringView Description) {
    // AddSetting adds no second entry for an ID that already matches. Re-adding an ID also resets
    // its current value to the new default, and its Secret flag stays as it was.
    if (TSettingStruct *s = FindSetting(ID)) {
        // An existing entry takes the new default, value, read-only flag and description; its
        // display name and type stay.
        s->Value = Default;
        s->Default = Default;
        s->ReadOnly = ReadOnly;
        s->Description = WideString(Description);
        return;
    }
    TSettingStruct s;
    s.ID = WideString(ID);
    s.Value = Default;
    s.ValueType = ValueType;
    s.Default = Default;
    s.ReadOnly = ReadOnly;
    s.Name = WideString(Name);
    s.Description = WideString(Description);
    FSettingList.push_back(std::move(s));
}

// An unknown ID gives an empty variant. With Default set, the registered default is returned
// instead of the current value.
Variant TBaseObject::GetSettingValue(WideStringView ID, bool Default) const {
    const TSettingStruct *s = FindSetting(ID);
    if (!s) return Variant();
    return Default ? s->Default : s->Value;
}

// Each typed getter converts GetSettingValue's result, so an unknown ID yields whatever the
// converter makes of an empty variant.
bool TBaseObject::GetSettingValueBool(WideStringView ID) const { return VarToBool(GetSettingValue(ID)); }
std::int32_t TBaseObject::GetSettingValueInt(WideStringView ID) const { return VarToInt(GetSettingValue(ID)); }
Currency TBaseObject::GetSettingValueCurr(WideStringView ID) const { return VarToCurr(GetSettingValue(ID)); }
double TBaseObject::GetSettingValueDbl(WideStringView ID) const { return VarToDouble(GetSettingValue(ID)); }
double TBaseObject::GetSettingValueDate(WideStringView ID) const { return VarToDateTime(GetSettingValue(ID)); }
WideString TBaseObject::GetSettingValueStr(WideStringView ID) const { return VarToStr(GetSettingValue(ID)); }

bool TBaseObject::GetSettingReadOnly(WideStringView ID) const {
    const TSettingStruct *s = FindSetting(ID);
    return s && s->ReadOnly;
}

// An unknown ID is ignored. Neither ReadOnly nor ValueType is consulted here.
void TBaseObject::SetSettingValue(WideStringView ID, const Variant &Value) {
    if (TSettingStruct *s = FindSetting(ID)) s->Value = Value;
}

// Only Value is reset. Default, ReadOnly and Secret keep their values.
void TBaseObject::SetAllSettingsDefault() {
    for (auto &s : FSettingList) s.Value = s.Default;
}

// An unknown ID is ignored, and IsSettingSecret then reports false for it.
void TBaseObject::SetSettingSecret(WideStringView ID, bool secret) {
    if (TSettingStruct *s = FindSetting(ID)) s->Secret = secret;
}

bool TBaseObject::IsSettingSecret(WideStringView ID) const {
    const TSettingStruct *s = FindSetting(ID);
    return s && s->Secret;
}
