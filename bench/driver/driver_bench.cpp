// One 20-item fiscal receipt per iteration, end to end: PrintReceipt called through
// IDispatch::Invoke as the host calls it, the driver's registrar commands over loopback TCP or a
// pseudo-terminal, the emulator (in-process, no delays) registering the receipt. The system clock
// drives every wait, so the link waits for answers by its event wait.
//
// Reported: wall time per receipt (Time, the benchmark uses real time), the driver thread's CPU
// time per receipt (CPU), the registrar commands one receipt takes (commands) and the wall time
// per command (per_command).
#include <benchmark/benchmark.h>

#include "driver_e2e/driver_e2e.h"
#include "driver_e2e/receipt_builders.h"

namespace {

using namespace driver_e2e;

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

// The registrar commands of one receipt, counted once through the emulator's verbose log.
double CommandsPerReceipt(TLink link) {
    TDriverSession s(link, TestOptions());
    s.UseSystemClock();
    if (!s.Start()) return 0;
    const std::size_t before = TaskCommands(s.Emu()).size();
    if (!Succeeded(s.Call(OLESTR("PrintReceipt"), TwentyItemReceipt()))) return 0;
    return static_cast<double>(TaskCommands(s.Emu()).size() - before);
}

void Receipt20Items(benchmark::State &state, TLink link) {
    const double commands = CommandsPerReceipt(link);
    TDriverSession s(link);
    s.UseSystemClock();
    if (commands == 0 || !s.Start()) return state.SkipWithError(s.Error().c_str());
    const Variant receipt = TwentyItemReceipt();
    for (auto _ : state) {
        const PublicCall pc = s.Call(OLESTR("PrintReceipt"), receipt);
        if (!Succeeded(pc)) return state.SkipWithError("the receipt failed");
    }
    state.counters["commands"] = commands;
    state.counters["per_command"] = benchmark::Counter(commands * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(Receipt20Items, Tcp, TLink::Tcp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Receipt20Items, Pty, TLink::Pty)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
