// The per-device settings file: typed JSON values by setting ID, written owner-only.
#include "device_store.h"

#include <fstream>

#include "call_plan.h"
#include "host_json.h"
#include "platform/wide_string.h"

namespace cli {

using nlohmann::json;
namespace fs = std::filesystem;

// The file is <devicesFolder>/<deviceId>/settings.json.
fs::path DeviceSettingsFile(const std::string &devicesFolder, const std::string &deviceId) {
    return fs::path(devicesFolder) / deviceId / "settings.json";
}

TSettingValues LoadStoredSettings(const std::string &devicesFolder, const std::string &deviceId) {
    fs::path file = DeviceSettingsFile(devicesFolder, deviceId);
    std::error_code ec;
    // The error_code form returns false when the check itself fails, so an unreadable path is
    // treated like a missing file.
    if (!fs::exists(file, ec)) return {};
    json document = ReadJsonFile(file.string());
    std::string place = file.string();
    if (!document.is_object() || !document.contains("settings") || !document["settings"].is_object())
        FailAt(place, "a settings file is {\"settings\": {\"ID\": value, …}}");
    TSettingValues values;
    // nlohmann's default object iterates in key order, so settings come back sorted by ID. Each
    // value's error place names its key, for example ".../settings.json: settings.TCPPort".
    for (const auto &[id, value] : document["settings"].items())
        values.emplace_back(id, JsonToVariant(value, place + ": settings." + id));
    return values;
}

// Writes to settings.json.new first and then renames it over settings.json, so a failed write
// leaves the earlier file in place. A failure to create the folders surfaces as the open failing.
void StoreSettings(const std::string &devicesFolder, const std::string &deviceId, const TSettingValues &values) {
    fs::path file = DeviceSettingsFile(devicesFolder, deviceId);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    json settings = json::object();
    for (const auto &[id, value] : values) settings[id] = VariantToJson(value);
    fs::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) FailAt(file.string(), "cannot be written");
        // Permissions are narrowed to owner read and write before any password is written to the
        // file.
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        out << json{{"settings", settings}}.dump(2) << "\n";
        if (!out.flush()) FailAt(file.string(), "cannot be written");
    }
    fs::rename(temporary, file, ec);
    if (ec) FailAt(file.string(), "cannot be written: " + ec.message());
}

// Each override replaces every entry with the same ID, ignoring ASCII case, and keeps that entry's
// spelling and position; an override with no match is appended. For example, base {IPAddress: a}
// with override {ipaddress: b} gives {IPAddress: b}.
TSettingValues MergeSettings(const TSettingValues &base, const TSettingValues &overrides) {
    TSettingValues merged = base;
    for (const auto &[id, value] : overrides) {
        bool replaced = false;
        for (auto &[knownId, knownValue] : merged) {
            if (!platform::SameTextAscii(platform::Utf8ToWide(knownId), platform::Utf8ToWide(id))) continue;
            knownValue = value;
            replaced = true;
        }
        if (!replaced) merged.emplace_back(id, value);
    }
    return merged;
}

}  // namespace cli
