// The CPU time spent while the registrar takes its time. GetDateTime through the whole stack (as in
// stack_bench.cpp) against the emulator told to hold its answer to the clock read for 0 or 200 ms
// (the emulator's delay fault, kept for every call), so each call waits that long for the
// asynchronous answer. The time-out of that wait is seconds away, so the wait ends with the answer.
//
//   SlowRegistrar/<link>/Event/<ms>    the link waits on the socket or terminal (the system clock)
//   SlowRegistrar/<link>/Poll5ms/<ms>  the link looks every 5 ms (any other clock; for comparison)
//
// Reported per call: wall time (Time), the process's CPU time (CPU: every thread, the in-process
// emulator's too, so it is an upper bound of the driver's), driver_cpu_us (the calling thread's
// CPU time, the driver's own), process_cpu_us (the same as CPU, in microseconds) and driver_sleeps
// (the times the calling thread blocked). A wait that costs no CPU shows about the same CPU time
// and the same number of sleeps at 200 ms as at 0 ms; a 5 ms poll adds some forty sleeps.
#include <benchmark/benchmark.h>

#include <string>

#include "call_profile.h"
#include "measure/polling_clock.h"

namespace driver_bench {

namespace {

using namespace driver_e2e;

// Installs a clock as the default for its lifetime, then gives the system clock back.
class TDefaultClockScope {
public:
    explicit TDefaultClockScope(platform::Clock *clock) {
        if (clock) platform::SetDefaultClock(clock);
    }
    ~TDefaultClockScope() { platform::SetDefaultClock(nullptr); }
    TDefaultClockScope(const TDefaultClockScope &) = delete;
    TDefaultClockScope &operator=(const TDefaultClockScope &) = delete;
};

void SlowRegistrar(benchmark::State &state, TLink link, bool poll) {
    const auto delayMs = static_cast<std::uint32_t>(state.range(0));
    const Variant inData = VariantArray::Of({}).ToVariant();
    TCallProfile profile;
    std::string error;
    if (!ProfileCall(link, OLESTR("GetDateTime"), inData, profile, error)) return state.SkipWithError(error.c_str());

    bench::TPollingClock polling;
    TDriverSession s(link);
    s.UseSystemClock();
    if (!s.Start()) return state.SkipWithError(s.Error().c_str());
    const TDefaultClockScope clock(poll ? &polling : nullptr);
    emulator::Fault delay;
    delay.kind = emulator::FaultKind::Delay;
    delay.command = profile.LastCommand;
    delay.count = -1;
    delay.ms = delayMs;
    if (delayMs > 0) s.Emu().AddFault(delay);

    const bench::TStopwatch watch;
    for (auto _ : state)
        if (!Succeeded(s.Call(OLESTR("GetDateTime"), inData))) return state.SkipWithError("the call failed");
    const bench::TSpan span = watch.Elapsed();
    const double calls = static_cast<double>(state.iterations());
    state.counters["driver_cpu_us"] = span.ThreadCpu / calls * 1e6;
    state.counters["process_cpu_us"] = span.ProcessCpu / calls * 1e6;
    state.counters["driver_sleeps"] = static_cast<double>(span.ThreadSleeps) / calls;
}

bool RegisterSlowRegistrarBenchmarks() {
    for (const TNamedLink &link : kLinks)
        for (const bool poll : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("SlowRegistrar/") + link.Name + (poll ? "/Poll5ms" : "/Event")).c_str(),
                [&link, poll](benchmark::State &state) { SlowRegistrar(state, link.Link, poll); })
                ->Arg(0)
                ->Arg(200)
                ->MinTime(2)  // ten or so 200 ms calls
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}

const bool registered = RegisterSlowRegistrarBenchmarks();

}  // namespace

}  // namespace driver_bench
