// The frames of one host call, read from the emulator's verbose log, and the per-command counters.
#include "call_profile.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace driver_bench {

using namespace driver_e2e;

namespace {

// The logged frames both ways ("<- ..." received, "-> ..." sent by the emulator).
std::vector<std::string> Frames(const std::vector<std::string> &log, std::size_t from) {
    // Keeps only lines from index from on that start with "<- " or "-> " and carry something after
    // that prefix. A bare prefix is dropped, and a from past the end gives an empty list.
    std::vector<std::string> frames;
    for (std::size_t i = from; i < log.size(); ++i) {
        const std::string &line = log[i];
        if (line.size() > 3 && (line.compare(0, 3, "<- ") == 0 || line.compare(0, 3, "-> ") == 0))
            frames.push_back(line);
    }
    return frames;
}

// Reads the first two characters as hex, so "1A ..." gives 26. std::stoi stops at the first
// non-hex character, so "1G" gives 1. Anything it rejects, such as an empty string or "G1", gives
// -1.
int CommandCode(const std::string &taskCommand) {
    try {
        return std::stoi(taskCommand.substr(0, 2), nullptr, 16);
    } catch (...) {
        return -1;
    }
}

}  // namespace

// The count is five fixed bytes plus one per logged hex token, and two for each FE or FD in the
// body. For example, "C1 FE 11" gives 5 + 1 + 2 + 1 = 9, and an empty body gives 5.
std::size_t FrameWireBytes(const std::string &loggedBody) {
    constexpr std::size_t kHeader = 4;    // start byte, two length bytes, id
    constexpr std::size_t kChecksum = 1;  // stuffed too, but taken as one byte
    std::size_t bytes = kHeader + kChecksum;
    std::istringstream in(loggedBody);
    std::string hex;
    while (in >> hex) bytes += (hex == "FE" || hex == "FD") ? 2 : 1;  // stuffed as FD EE, FD ED
    return bytes;
}

// The first call's result is discarded. Only what the second call adds is counted, because the
// task and log sizes are taken between the two calls.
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
    // tasks.back() is the second call's last task only when that call added one. Otherwise -1 is
    // used.
    out.LastCommand = out.Commands > 0 ? CommandCode(tasks.back()) : -1;
    // Each command's exchange starts with the clear-buffer request C4.
    std::vector<std::size_t> perCommand;
    for (const std::string &frame : Frames(s.Emu().Log(), logBefore)) {
        // A new bucket starts at each received C4 request. Frames seen before the first C4 open a
        // bucket of their own, so their bytes still count. For example, "<- C4", "-> ..", "<- 11
        // ..", "<- C4", "-> .." make two buckets.
        if (frame == "<- C4" || perCommand.empty()) perCommand.push_back(0);
        // The first three characters are the direction prefix, not body bytes.
        perCommand.back() += FrameWireBytes(frame.substr(3));
    }
    out.WireBytes = 0;
    for (std::size_t bytes : perCommand) out.WireBytes += bytes;
    // With no frames, MinCommandBytes and MaxCommandBytes keep whatever out held before.
    if (!perCommand.empty()) {
        out.MinCommandBytes = *std::min_element(perCommand.begin(), perCommand.end());
        out.MaxCommandBytes = *std::max_element(perCommand.begin(), perCommand.end());
    }
    // This check comes after out is filled, so the byte figures are set even when no command was
    // sent.
    if (out.Commands == 0) {
        error = "the call sent no registrar command";
        return false;
    }
    return true;
}

// Totals are spread over iterations times the commands of one call, so profile.Commands must be
// above zero, as a successful ProfileCall ensures. For example, 40 bytes per command take 40 × 10
// / 115200 s, about 3472 µs, which is reported as cmd_wire_ms of about 3.47.
void ReportPerCommand(benchmark::State &state, const TCallProfile &profile, const bench::TSpan &span) {
    const double commands = static_cast<double>(state.iterations()) * profile.Commands;
    const double cpuUs = span.ThreadCpu / commands * 1e6;
    const double wireBytes = static_cast<double>(profile.WireBytes) / profile.Commands;
    const double wireUs = wireBytes * kLineBitsPerByte / kLineBitsPerSecond * 1e6;
    state.counters["commands"] = profile.Commands;
    state.counters["cmd_wall_us"] = span.Wall / commands * 1e6;
    state.counters["cmd_cpu_us"] = cpuUs;
    // The zero check avoids dividing by a thread CPU time that did not advance.
    state.counters["cpu_in_kernel_%"] = span.ThreadCpu > 0 ? span.ThreadSystemCpu / span.ThreadCpu * 100 : 0;
    state.counters["cmd_wire_B"] = wireBytes;
    state.counters["cmd_wire_ms"] = wireUs / 1000;
    state.counters["min_cmd_wire_B"] = static_cast<double>(profile.MinCommandBytes);
    state.counters["max_cmd_wire_B"] = static_cast<double>(profile.MaxCommandBytes);
    state.counters["cpu_of_wire_%"] = cpuUs / wireUs * 100;
}

}  // namespace driver_bench
