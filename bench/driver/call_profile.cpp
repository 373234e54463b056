// The frames of one host call, read from the emulator's verbose log, and the per-command counters.
#include "call_profile.h"

#include <sstream>
#include <vector>

namespace driver_bench {

using namespace driver_e2e;

namespace {

// The logged bodies of the frames both ways ("<- ..." received, "-> ..." sent by the emulator).
std::vector<std::string> FrameBodies(const std::vector<std::string> &log, std::size_t from) {
    std::vector<std::string> bodies;
    for (std::size_t i = from; i < log.size(); ++i) {
        const std::string &line = log[i];
        if (line.size() > 3 && (line.compare(0, 3, "<- ") == 0 || line.compare(0, 3, "-> ") == 0))
            bodies.push_back(line.substr(3));
    }
    return bodies;
}

int CommandCode(const std::string &taskCommand) {
    try {
        return std::stoi(taskCommand.substr(0, 2), nullptr, 16);
    } catch (...) {
        return -1;
    }
}

}  // namespace

std::size_t FrameWireBytes(const std::string &loggedBody) {
    constexpr std::size_t kHeader = 4;    // start byte, two length bytes, id
    constexpr std::size_t kChecksum = 1;  // stuffed too, but taken as one byte
    std::size_t bytes = kHeader + kChecksum;
    std::istringstream in(loggedBody);
    std::string hex;
    while (in >> hex) bytes += (hex == "FE" || hex == "FD") ? 2 : 1;  // stuffed as FD EE, FD ED
    return bytes;
}

bool ProfileCall(TLink link, WideStringView method, const Variant &inData, TCallProfile &out, std::string &error) {
    TDriverSession s(link, TestOptions());
    s.UseSystemClock();
    if (!s.Start()) {
        error = s.Error();
        return false;
    }
    if (!Succeeded(s.Call(method, inData))) {
        error = "the first call failed";
        return false;
    }
    const std::size_t tasksBefore = TaskCommands(s.Emu()).size();
    const std::size_t logBefore = s.Emu().Log().size();
    const PublicCall pc = s.Call(method, inData);
    if (!Succeeded(pc)) {
        error = "the call failed: " + platform::WideToUtf8(ResultText(pc));
        return false;
    }
    const std::vector<std::string> tasks = TaskCommands(s.Emu());
    out.Commands = static_cast<int>(tasks.size() - tasksBefore);
    out.LastCommand = out.Commands > 0 ? CommandCode(tasks.back()) : -1;
    out.WireBytes = 0;
    for (const std::string &body : FrameBodies(s.Emu().Log(), logBefore)) out.WireBytes += FrameWireBytes(body);
    if (out.Commands == 0) {
        error = "the call sent no registrar command";
        return false;
    }
    return true;
}

void ReportPerCommand(benchmark::State &state, const TCallProfile &profile, const bench::TSpan &span) {
    const double commands = static_cast<double>(state.iterations()) * profile.Commands;
    const double cpuUs = span.ThreadCpu / commands * 1e6;
    const double wireBytes = static_cast<double>(profile.WireBytes) / profile.Commands;
    const double wireUs = wireBytes * kLineBitsPerByte / kLineBitsPerSecond * 1e6;
    state.counters["commands"] = profile.Commands;
    state.counters["cmd_wall_us"] = span.Wall / commands * 1e6;
    state.counters["cmd_cpu_us"] = cpuUs;
    state.counters["cpu_in_kernel_%"] = span.ThreadCpu > 0 ? span.ThreadSystemCpu / span.ThreadCpu * 100 : 0;
    state.counters["cmd_wire_B"] = wireBytes;
    state.counters["cmd_wire_ms"] = wireUs / 1000;
    state.counters["cpu_of_wire_%"] = cpuUs / wireUs * 100;
}

}  // namespace driver_bench
