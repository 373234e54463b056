// `kestrel state`: the registrar's state through the host's own calls: GetFPStateInfo,
// GetDateTime, GetLastDocInfo and CheckUnsentDocuments inside the host's life cycle, each output
// printed with its name. A call that fails is printed as `run` prints it, exit code 1.
#include <iomanip>

#include "app_context.h"
#include "host_json.h"
#include "platform/wide_string.h"

namespace cli {

namespace {

struct TStateQuery {
    const char *method;
    std::vector<const char *> names;  // of the output's elements, in order
};

const TStateQuery kQueries[] = {
    {"GetFPStateInfo", {"DrawerState", "KeyState", "RecState", "JrnState", "SlpEmpty", "DayState", "FMState",
                        "EKLZState", "CoverOpen", "FPState", "SerialNumber", "FNState"}},
    {"GetDateTime", {"FPDate"}},
    {"GetLastDocInfo", {"DayNum", "RecNum", "DocumentNum", "RecDate", "RecType", "RecSum"}},
    {"CheckUnsentDocuments", {"DocQuantity", "DocDate"}},
};

// The value of a typed output without its type: 5, "text", 2026-12-13T10:30:00.
std::string PlainText(const nlohmann::json &typed) {
    if (!typed.is_object() || typed.size() != 1) return typed.dump();
    const nlohmann::json &v = typed.begin().value();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return v.dump();
}

}  // namespace

int CommandState(const TAppContext &context) {
    THostedDevice device = OpenHostedDevice(context);
    THostSession &session = *device.session;
    auto step = [&](const TCallReport &report) {
        if (!report.result) context.out << session.ToJson(report).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return report.result;
    };
    const std::string &id = context.options.deviceId;
    if (!step(session.Call({"Init", {}, 0, "host"})) ||
        !step(session.Call({"Open", {Variant::Str(platform::Utf8ToWide(id))}, 0, "host"})) ||
        (!device.settings.empty() && !step(session.SetSettings(device.settings))) ||
        !step(session.Call({"Enable", {}, 0, "host"})))
        return kExitCallFailed;
    bool ok = true;
    for (const TStateQuery &q : kQueries) {
        TCallReport report = session.Call({q.method, {}, 0, "state"});
        if (!step(report)) {
            ok = false;
            continue;
        }
        nlohmann::json out = VariantToJson(report.out);
        for (std::size_t i = 0; i < q.names.size() && out.is_array() && i < out.size(); ++i)
            context.out << std::left << std::setw(14) << q.names[i] << PlainText(out[i]) << "\n";
    }
    session.Call({"Disable", {}, 0, "host"});
    session.Call({"Close", {}, 0, "host"});
    return ok ? kExitSuccess : kExitCallFailed;
}

}  // namespace cli
