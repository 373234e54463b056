// The wait for input shared by the serial and TCP links.
#include "link/input_wait.h"

namespace linkv3 {

WaitOutcome WaitForInput(platform::Clock &clock, std::uint32_t timeoutMs, InputSource &source) {
    // The event wait is used only against the system clock. A test clock always advances through
    // SleepMs steps.
    const bool eventWait = source.HasInputEvent() && &clock == &platform::SystemClock();
    const std::uint64_t start = clock.TickMs();
    for (;;) {
        const long pending = source.PendingInput();
        if (pending < 0) return WaitOutcome::Failed;
        if (pending > 0) return WaitOutcome::Ready;
        const std::uint64_t elapsed = clock.TickMs() - start;
        // The test is strictly greater, so with timeoutMs 0 the input is still checked at least
        // once.
        if (elapsed > timeoutMs) return WaitOutcome::TimedOut;
        if (eventWait) {
            // The +1 makes the wait reach past timeoutMs, so the next elapsed check exceeds it.
            // For timeoutMs 15000 and elapsed 14000, the wait is 1001 ms.
            const std::uint64_t left = timeoutMs - elapsed + 1;
            source.WaitInputEvent(static_cast<std::uint32_t>(left > 0x7FFFFFFFu ? 0x7FFFFFFFu : left));
        }
        else
            clock.SleepMs(kInputPollStepMs);
    }
}

}  // namespace linkv3
