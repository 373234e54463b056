// RunCommand round trips (clear-buffer exchange, add-task, first reply, asynchronous answer)
// against an instant registrar: over a loopback TCP connection and over a pseudo-terminal.
// Items per second are round trips per second; the CPU time is the driver thread's per round
// trip. The "Poll5ms" variants wait for each reply by the classic 5 ms poll (a clock other than
// the system clock disables the event wait), for comparison with the event wait.
#include <benchmark/benchmark.h>

#include "link/uComProtocol3.h"
#include "link/uSocketProtocol3.h"
#include "platform/serial_names.h"
#include "support/link_peer/link_peer.h"
#include "measure/polling_clock.h"

namespace {

using bench::TPollingClock;

const std::string kPwd("\x00\x30", 2);
const std::string kCmd("\x11");

void RunCommandTcp(benchmark::State &state, bool poll) {
    linkpeer::Peer peer;
    if (!peer.StartTcp(linkpeer::InstantRegistrar())) return state.SkipWithError("no listener");
    TSocketProtocol3 tcp;
    TPollingClock polling;
    if (poll) tcp.SetClock(&polling);
    if (tcp.Connect("127.0.0.1", peer.Port()) != 0) return state.SkipWithError("no connection");
    std::string response;
    for (auto _ : state)
        if (tcp.RunCommand(response, kPwd, kCmd, {}, 0, true) != 0) return state.SkipWithError("command failed");
    state.SetItemsProcessed(state.iterations());
}

void RunCommandPty(benchmark::State &state, bool poll) {
    constexpr std::int32_t kPort = 43;
    linkpeer::Peer peer;
    if (!peer.StartPty(linkpeer::InstantRegistrar())) return state.SkipWithError("no pty");
    platform::SetSerialDevicePath(kPort, peer.DevicePath());
    TComPort port;
    port.SetPortNumber(kPort);
    TPollingClock polling;
    if (poll) port.SetClock(&polling);
    if (!port.Open()) return state.SkipWithError("port will not open");
    TCOMProtocol3 com(&port);
    std::string response;
    for (auto _ : state)
        if (com.RunCommand(response, kPwd, kCmd, {}, 0, true) != 0) return state.SkipWithError("command failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_RunCommandTcp(benchmark::State &state) { RunCommandTcp(state, false); }
void BM_RunCommandTcpPoll5ms(benchmark::State &state) { RunCommandTcp(state, true); }
void BM_RunCommandPty(benchmark::State &state) { RunCommandPty(state, false); }
void BM_RunCommandPtyPoll5ms(benchmark::State &state) { RunCommandPty(state, true); }

BENCHMARK(BM_RunCommandTcp)->UseRealTime();
BENCHMARK(BM_RunCommandTcpPoll5ms)->UseRealTime();
BENCHMARK(BM_RunCommandPty)->UseRealTime();
BENCHMARK(BM_RunCommandPtyPoll5ms)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
