// `kestrel demo`: the virtual registrar started in-process, the demonstration's calls made on one
// driver object as any run makes them, each shown with its result and outputs, then the paper
// tape and the time taken. Exit code 0 only when every call succeeded.
#include <chrono>
#include <cstdio>

#include "app_context.h"
#include "demo_run.h"

namespace cli {

namespace {

std::string Seconds(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(d).count());
    return text;
}

void ShowCall(std::ostream &out, const nlohmann::json &report) {
    std::string method = report["method"];
    out << "  " << method << std::string(method.size() < 22 ? 22 - method.size() : 1, ' ')
        << (report["result"].get<bool>() ? "True " : "False") << "  out: "
        << report["out"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (!report["result"].get<bool>())
        out << "  " << std::string(22, ' ') << "       " << report["description"].get<std::string>() << "\n";
}

}  // namespace

int CommandDemo(const TAppContext &context, bool printRun) {
    auto start = std::chrono::steady_clock::now();
    THostedDevice device = OpenHostedDevice(context, true);
    nlohmann::json run = DemoRun(context.options.deviceId, device.overrides);
    if (printRun) {
        context.out << run.dump(2) << "\n";
        return kExitSuccess;
    }
    std::vector<TPlannedCall> plan = PlanRun(run, "demo");
    THostSession &session = *device.session;
    session.CheckNames(plan);
    std::ostream &out = context.out;
    out << "kestrel demo: the Kestrel DADIVA driver, called through IDispatch as the equipment manager calls it,\n"
        << "against the virtual registrar at " << device.registrar->Where() << "\n\n";
    int failed = 0;
    for (const TPlannedCall &call : plan) {
        nlohmann::json report = session.ToJson(session.Call(call));
        ShowCall(out, report);
        if (!report["result"].get<bool>()) ++failed;
    }
    out << "\nPaper tape\n" << std::string(32, '-') << "\n";
    for (const std::string &line : device.registrar->Tape()) out << line << "\n";
    out << std::string(32, '-') << "\n"
        << plan.size() << " calls, " << (failed == 0 ? "all succeeded" : std::to_string(failed) + " failed") << ", in "
        << Seconds(std::chrono::steady_clock::now() - start) << "\n";
    return failed == 0 ? kExitSuccess : kExitCallFailed;
}

}  // namespace cli
