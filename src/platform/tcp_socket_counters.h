// Book-keeping shared by the per-system socket files: how many socket-library starts and open
// sockets there are (tests check that every failure path gives back what it took), and the
// failures tests may inject. Internal to src/platform.
#pragma once

#include <atomic>

namespace platform::socket_counters {

extern std::atomic<int> libraryStarts;
extern std::atomic<int> openSockets;
extern std::atomic<int> failStarts;
extern std::atomic<int> failCreates;

// Consumes one injected failure of the kind; true when the call is to fail.
bool TakeInjectedFailure(std::atomic<int> &counter);

}  // namespace platform::socket_counters
