// What the host keeps per device, as the equipment manager keeps it: the settings the driver
// returned from GetSettings, in <devices folder>/<device ID>/settings.json, given back with
// SetSettings before the device is used. The file is readable by its owner only, because it holds
// the registrar's passwords:
//   {"settings": {"ConnectionType": {"i4": 1}, "IPAddress": {"bstr": "10.0.0.5"}, …}}
#pragma once

#include <filesystem>
#include <string>

#include "host_session.h"

namespace cli {

std::filesystem::path DeviceSettingsFile(const std::string &devicesFolder, const std::string &deviceId);
// The stored settings; none when the file does not exist. A damaged file is bad input.
TSettingValues LoadStoredSettings(const std::string &devicesFolder, const std::string &deviceId);
// Writes the settings (creating the folders); throws TInputError when it cannot.
void StoreSettings(const std::string &devicesFolder, const std::string &deviceId, const TSettingValues &values);

// Settings later in the list replace earlier ones with the same ID (ASCII case ignored).
TSettingValues MergeSettings(const TSettingValues &base, const TSettingValues &overrides);

}  // namespace cli
