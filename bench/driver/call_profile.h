// What one host call sends over the line, for the benchmarks of the whole stack (IDispatch::Invoke,
// the driver, the link, a loopback TCP connection or a pseudo-terminal, the emulator), and the
// per-command figures they report.
//
//   ProfileCall makes the call twice on a session of its own whose emulator logs every frame, and
//   reads the second call's frames from that log: the registrar commands (tasks) it sent and the
//   bytes its frames take on the line, both ways (clear-buffer request and replies, the task, the
//   first reply, the asynchronous answer; each with start byte, two length bytes, id, stuffed body
//   and checksum).
//
//   ReportPerCommand turns a benchmark's stopwatch span into counters per registrar command: wall
//   and driver-thread CPU time (and the share of it spent in the kernel, on system calls), line
//   bytes (the mean, the smallest and the largest command's), their time at 115200 baud 8N1 (10 bits a byte),
//   and the driver's CPU time as a percentage of that line time.
#pragma once

#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>

#include "driver_e2e/driver_e2e.h"
#include "measure/cpu_time.h"

namespace driver_bench {

// The two links every stack benchmark runs over, with the names the benchmarks carry.
struct TNamedLink {
    driver_e2e::TLink Link;
    const char *Name;
};
inline constexpr TNamedLink kLinks[] = {{driver_e2e::TLink::Tcp, "Tcp"}, {driver_e2e::TLink::Pty, "Pty"}};

struct TCallProfile {
    int Commands = 0;           // registrar commands (tasks) of one call
    std::size_t WireBytes = 0;  // bytes on the line for the whole call, both ways
    std::size_t MinCommandBytes = 0, MaxCommandBytes = 0;  // of one command's exchange
    int LastCommand = -1;       // code of the call's last command
};

// False with error when the session does not start or the call fails.
bool ProfileCall(driver_e2e::TLink link, WideStringView method, const Variant &inData, TCallProfile &out,
                 std::string &error);

// Bytes a frame takes on the line, from its body as the emulator logs it ("C1 01 01 ** ** 11 ...").
std::size_t FrameWireBytes(const std::string &loggedBody);

inline constexpr double kLineBitsPerSecond = 115200;
inline constexpr double kLineBitsPerByte = 10;  // start bit, 8 data bits, stop bit

void ReportPerCommand(benchmark::State &state, const TCallProfile &profile, const bench::TSpan &span);

}  // namespace driver_bench
