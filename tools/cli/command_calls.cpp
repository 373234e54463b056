// `kestrel call` and `kestrel run`: planned calls on one driver object, one JSON object per call.
// call wraps its method in the host's life cycle (Init, Open, stored settings, Enable, …, Disable,
// Close); run makes exactly the calls of its file, after the stored settings.
#include <iostream>

#include "app_context.h"
#include "device_store.h"
#include "host_json.h"
#include "platform/wide_string.h"

namespace cli {

using nlohmann::json;

namespace {

// Compares the UTF-8 name with the wide literal, ignoring ASCII case.
bool SameName(const std::string &a, const OLECHAR *b) { return platform::SameTextAscii(platform::Utf8ToWide(a), b); }

// The methods that work without a connection to the registrar.
bool NeedsEnable(const std::string &method) {
    // Any method not in this list is wrapped by CommandCall in Enable and Disable.
    for (const OLECHAR *name : {OLESTR("Init"), OLESTR("Open"), OLESTR("Close"), OLESTR("ShowSettingsDlg"),
                                OLESTR("GetDeviceInfo"), OLESTR("Enable"), OLESTR("Disable"), OLESTR("GetSettings"),
                                OLESTR("SetSettings"), OLESTR("CheckHealth"), OLESTR("UploadTemplate"),
                                OLESTR("DownloadTemplate")})
        if (SameName(method, name)) return false;
    return true;
}

// Dumps the JSON on one line; invalid UTF-8 is replaced instead of throwing.
std::string Oneline(const json &j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A step of the host's own making: noted on standard error; on failure its report is printed.
bool HostStep(const TAppContext &context, THostSession &session, const TCallReport &report) {
    // A failed step's full report goes to standard output, and false tells the caller to stop.
    if (!report.result) {
        context.out << Oneline(session.ToJson(report)) << std::endl;
        return false;
    }
    // Success is only noted on standard error, and --quiet hides it.
    Note(context, "kestrel: " + report.method + ": " + (report.description.empty() ? "ok" : report.description));
    return true;
}

}  // namespace

void Note(const TAppContext &context, const std::string &line) {
    if (!context.options.quiet) context.err << line << std::endl;
}

THostedDevice OpenHostedDevice(const TAppContext &context, bool forceEmulator) {
    const TAppOptions &o = context.options;
    THostedDevice device;
    // Stored settings are read first; MergeSettings then lays the registrar's connection settings
    // over them.
    TSettingValues stored = LoadStoredSettings(o.devicesFolder, o.deviceId);
    TSessionOptions sessionOptions{o.devicesFolder, o.showSecrets, o.quiet, &context.err, {}};
    if (o.emulator || forceEmulator) {
        device.registrar = std::make_unique<TEmbeddedRegistrar>(
            o.serial ? TEmbeddedRegistrar::Link::Serial : TEmbeddedRegistrar::Link::Tcp,
            TEmbeddedRegistrar::Files{o.emulatorState, o.tapePath, o.journalPath});
        device.overrides = device.registrar->ConnectionSettings();
        // The lambda holds a raw pointer. registrar is declared before session in THostedDevice,
        // so it is destroyed after the session that may call it.
        TEmbeddedRegistrar *registrar = device.registrar.get();
        sessionOptions.registrarState = [registrar] { return registrar->StateText(); };
        Note(context, "kestrel: virtual registrar at " + registrar->Where());
    }
    device.settings = MergeSettings(stored, device.overrides);
    device.session = std::make_unique<THostSession>(context.factory(), sessionOptions);
    return device;
}

int CommandCall(const TAppContext &context, const std::string &method, const std::vector<std::string> &arguments,
                const std::string &inFile, int timeout) {
    // Inputs from the file come first, with command-line arguments appended after them. For
    // example, a file [1] plus argument x gives [1,"x"].
    json inputs = json::array();
    if (!inFile.empty()) {
        inputs = ReadJsonFile(inFile);
        if (!inputs.is_array()) FailAt(inFile, "the file holds the list of inputs, not " + ShortText(inputs));
    }
    for (std::size_t i = 0; i < arguments.size(); ++i)
        inputs.push_back(ArgumentToJson(arguments[i], "argument " + std::to_string(i + 1)));
    TPlannedCall call = PlanCall(method, inputs, timeout, inFile.empty() ? "call" : inFile);

    THostedDevice device = OpenHostedDevice(context);
    THostSession &session = *device.session;
    // Names are checked before any call reaches the driver.
    session.CheckNames({call});
    // A private method is called alone, without Init, Open, settings or Enable around it.
    if (IsPrivateMethod(method)) {
        TCallReport report = session.Call(call);
        context.out << Oneline(session.ToJson(report)) << std::endl;
        return report.result ? kExitSuccess : kExitCallFailed;
    }
    const std::string &id = context.options.deviceId;
    // Init then Open with the device ID. If either fails, the command ends at once with no Close.
    if (!HostStep(context, session, session.Call({"Init", {}, 0, "host"})) ||
        !HostStep(context, session, session.Call({"Open", {Variant::Str(platform::Utf8ToWide(id))}, 0, "host"})))
        return kExitCallFailed;
    // Stored settings are sent only when there are any.
    if (!device.settings.empty() && !HostStep(context, session, session.SetSettings(device.settings)))
        return kExitCallFailed;
    bool enable = NeedsEnable(method);
    if (enable && !HostStep(context, session, session.Call({"Enable", {}, 0, "host"}))) return kExitCallFailed;
    // Only this call's result decides the exit code. Disable and Close are made afterwards even
    // when it failed, and their outcome is only reported.
    TCallReport report = session.Call(call);
    context.out << Oneline(session.ToJson(report)) << std::endl;
    if (enable) HostStep(context, session, session.Call({"Disable", {}, 0, "host"}));
    HostStep(context, session, session.Call({"Close", {}, 0, "host"}));
    return report.result ? kExitSuccess : kExitCallFailed;
}

int CommandRun(const TAppContext &context, const std::string &file, bool keepGoing) {
    // The whole file is read and planned before the device or registrar is opened, so bad input
    // fails first.
    std::vector<TPlannedCall> plan = PlanRun(ReadJsonFile(file), file);
    THostedDevice device = OpenHostedDevice(context);
    THostSession &session = *device.session;
    session.CheckNames(plan);
    // Unlike call, run makes no Init, Open or Enable of its own. The settings are sent straight to
    // the session.
    if (!device.settings.empty() && !HostStep(context, session, session.SetSettings(device.settings)))
        return kExitCallFailed;
    bool allSucceeded = true;
    for (const TPlannedCall &call : plan) {
        TCallReport report = session.Call(call);
        context.out << Oneline(session.ToJson(report)) << std::endl;
        // The virtual registrar's connection settings hold whatever the run sets.
        if (report.result && !device.overrides.empty() && SameName(call.method, OLESTR("SetSettings")) &&
            !HostStep(context, session, session.SetSettings(device.overrides)))
            return kExitCallFailed;
        if (report.result) continue;
        allSucceeded = false;
        // Without keepGoing, the first failed call ends the run. With it, the remaining calls are
        // made, but the exit code still reports failure.
        if (!keepGoing) break;
    }
    return allSucceeded ? kExitSuccess : kExitCallFailed;
}

}  // namespace cli
