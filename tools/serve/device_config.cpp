// Reading the device files: the folder's *.json files in name order, each checked whole.
#include "device_config.h"

#include <algorithm>
#include <filesystem>

#include "call_plan.h"
#include "host_json.h"

namespace serve {

using nlohmann::json;
namespace fs = std::filesystem;

// Any key other than "device" and "settings" is rejected. "settings" may be absent and then counts
// as an empty object. Each setting is converted in the order the document lists them, and every
// fault goes through cli::FailAt with a place naming the file and key.
TDeviceConfig ParseDeviceConfig(const json &document, const std::string &place) {
    if (!document.is_object()) cli::FailAt(place, "a device file is {\"device\": ID, \"settings\": {...}}");
    for (const auto &[key, unused] : document.items())
        if (key != "device" && key != "settings")
            cli::FailAt(place, "unknown key \"" + key + "\" (a device file holds \"device\" and \"settings\")");
    if (!document.contains("device") || !document["device"].is_string())
        cli::FailAt(place + ": device", "the device ID as a string");
    TDeviceConfig config;
    config.id = document["device"].get<std::string>();
    cli::CheckDeviceId(config.id, place + ": device");
    json settings = document.value("settings", json::object());
    if (!settings.is_object()) cli::FailAt(place + ": settings", "an object of settings by ID");
    for (const auto &[id, value] : settings.items())
        config.settings.emplace_back(id, cli::JsonToVariant(value, place + ": settings." + id));
    return config;
}

std::vector<TDeviceConfig> LoadDeviceConfigs(const std::string &devicesFolder) {
    std::error_code ec;
    // The error_code overloads keep filesystem errors from throwing.
    if (!fs::is_directory(devicesFolder, ec)) cli::FailAt("--devices", devicesFolder + " is not a folder");
    std::vector<fs::path> files;
    for (const fs::directory_entry &e : fs::directory_iterator(devicesFolder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Files are read in path order, so a duplicate ID is reported against the file that sorts
    // later.
    std::sort(files.begin(), files.end());
    std::vector<TDeviceConfig> configs;
    for (const fs::path &f : files) {
        TDeviceConfig config = ParseDeviceConfig(cli::ReadJsonFile(f.string()), f.string());
        config.file = f.string();
        // Each new ID is compared with every config read so far.
        for (const TDeviceConfig &known : configs)
            if (known.id == config.id)
                cli::FailAt(f.string() + ": device", "\"" + config.id + "\" is described by " + known.file + " too");
        configs.push_back(std::move(config));
    }
    // The result is sorted by device ID, independent of file names.
    std::sort(configs.begin(), configs.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return configs;
}

json MaskedSettings(const cli::TSettingValues &settings) {
    json shown = json::object();
    for (const auto &[id, value] : settings)
        shown[id] = cli::IsSecretSetting(id) ? json{{"bstr", "***"}} : cli::VariantToJson(value);
    return shown;
}

bool ReadableByOthers(const std::string &file) {
    std::error_code ec;
    fs::perms p = fs::status(file, ec).permissions();
    // Returns false when the status cannot be read; otherwise true if the group-read or
    // others-read bit is set.
    return !ec && (p & (fs::perms::group_read | fs::perms::others_read)) != fs::perms::none;
}

}  // namespace serve
