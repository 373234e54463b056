// The poll() loop, resumed after EINTR for the time that is left.
#include "platform/posix/poll_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace platform::posix {

int PollReady(int fd, short events, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once; for a negative timeout it is never consulted and each poll waits
    // without a bound.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int wait = timeoutMs;
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, wait);
        if (r > 0) return p.revents;
        if (r == 0) return 0;
        if (errno != EINTR) return -1;
        if (timeoutMs >= 0) {
            // Rounded up, so a remaining fraction of a millisecond still waits 1 ms; asking 100 ms
            // and being interrupted after 40 ms polls again for about 60.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

}  // namespace platform::posix
