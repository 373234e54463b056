// The devices a service drives, one JSON file each directly in the devices folder (DEVICES/*.json):
//   {"device": "KKT1", "settings": {"ConnectionType": 1, "IPAddress": "10.0.0.5", "TCPPort": 7778,
//                                   "ConnectPassword": "0000", "OperatorPassword": "30"}}
// The device ID names its folder for the driver's logs (DEVICES/KKT1/); the settings are given to
// the driver with SetSettings before Enable, each value in the host-values form of JSON. The
// files hold the registrar's passwords: shown, their values are masked.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_session.h"

namespace serve {

struct TDeviceConfig {
    std::string id;
    cli::TSettingValues settings;
    std::string file;  // where it was read
};

// Every device file of the folder, sorted by ID. Throws cli::TInputError naming the file and the
// place of the first fault (a damaged file, a bad value, two files with one ID).
std::vector<TDeviceConfig> LoadDeviceConfigs(const std::string &devicesFolder);
TDeviceConfig ParseDeviceConfig(const nlohmann::json &document, const std::string &place);

// The settings as typed JSON by ID, every password shown as "***".
nlohmann::json MaskedSettings(const cli::TSettingValues &settings);

// True when the file can be read by others than its owner (it holds passwords).
bool ReadableByOthers(const std::string &file);

}  // namespace serve
