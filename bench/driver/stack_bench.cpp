// Host calls through the whole stack, one call per iteration: the call made through
// IDispatch::Invoke as the host makes it, the driver's registrar commands over loopback TCP or a
// pseudo-terminal, the emulator (in-process, no delays) carrying them out. The system clock drives
// every wait, so the link waits for answers by its event wait.
//
//   Stack/GetDateTime       one command (the clock register)
//   Stack/GetFPStateInfo    three state reads
//   Stack/GetCountersInfo   ten register reads
//   Stack/Receipt20Items    a fiscal receipt of 20 items and two payments (PrintReceipt)
//
// Over TCP every fiscal call connects again and closes at its end, as the driver does with a
// network registrar; over the pseudo-terminal the port stays open from Enable to Disable.
//
// Reported: wall time per call (Time: the benchmarks use real time), the driver thread's CPU time
// per call (CPU), and per registrar command (see call_profile.h): cmd_wall_us, cmd_cpu_us (with
// cpu_in_kernel_%, its share spent in system calls), the line bytes cmd_wire_B, their time at
// 115200 baud cmd_wire_ms, and cpu_of_wire_% (the driver's CPU time per command over that line
// time).
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "call_profile.h"
#include "driver_e2e/receipt_builders.h"

namespace driver_bench {

namespace {

using namespace driver_e2e;

Variant NoInputs() { return VariantArray::Of({}).ToVariant(); }

Variant TwentyItemReceipt() {
    std::vector<TItem> items;
    for (int i = 0; i < 20; ++i) {
        TItem item = Item("Товар", "12.34", 1 + i % 3, 1 + i % 6);
        item.Name += WideString(1, static_cast<OLECHAR>(OLESTR('A') + i));
        items.push_back(item);
    }
    TCommon c;
    c.CashierName = W("Петров");
    return ReceiptInData(items, {Payment(1, "300"), Payment(0, "1000")}, c);
}

struct TStackCall {
    const char *Name;
    const OLECHAR *Method;
    std::function<Variant()> InData;
};

const TStackCall kCalls[] = {
    {"GetDateTime", OLESTR("GetDateTime"), NoInputs},
    {"GetFPStateInfo", OLESTR("GetFPStateInfo"), NoInputs},
    {"GetCountersInfo", OLESTR("GetCountersInfo"), NoInputs},
    {"Receipt20Items", OLESTR("PrintReceipt"), TwentyItemReceipt},
};

void HostCall(benchmark::State &state, const TStackCall &call, TLink link) {
    const Variant inData = call.InData();
    TCallProfile profile;
    std::string error;
    if (!ProfileCall(link, call.Method, inData, profile, error)) return state.SkipWithError(error.c_str());
    TDriverSession s(link);
    s.UseSystemClock();
    if (!s.Start()) return state.SkipWithError(s.Error().c_str());
    const bench::TStopwatch watch;
    for (auto _ : state)
        if (!Succeeded(s.Call(call.Method, inData))) return state.SkipWithError("the call failed");
    ReportPerCommand(state, profile, watch.Elapsed());
}

bool RegisterStackBenchmarks() {
    for (const TStackCall &call : kCalls)
        for (const TNamedLink &link : kLinks)
            benchmark::RegisterBenchmark((std::string("Stack/") + call.Name + "/" + link.Name).c_str(),
                                         [&call, &link](benchmark::State &state) { HostCall(state, call, link.Link); })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = RegisterStackBenchmarks();

}  // namespace

}  // namespace driver_bench

BENCHMARK_MAIN();
