// Small conversions between values and the texts the user sees: setting values typed as text,
// device type display names, setting type names.
#pragma once

#include "automation/variant.h"
#include "platform/wide_string.h"

// The setting registry's value types.
enum TDataType { dtNumber = 0, dtString = 1, dtDateTime = 2, dtBoolean = 3 };

// The value a text typed by the user stands for (see the setting's type).
Variant SettingValueFromText(int ValueType, WideStringView text);
// The display name of a device type key; an unknown key is returned unchanged (case-sensitive).
WideString DeviceTypeDisplayName(WideStringView key);
// "Number", "String", "Date", "Boolean"; "" for any other value.
WideString DataTypeName(int type);
