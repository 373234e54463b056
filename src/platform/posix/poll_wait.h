// Waiting until one descriptor is ready (POSIX): the single poll() loop of the platform layer. A
// wait interrupted by a signal (EINTR) is resumed for the time that is left, so a signal neither
// ends the wait early nor makes it longer than asked.
#pragma once

namespace platform::posix {

// Waits at most timeoutMs (a negative value: without a bound) for the events on fd. The events
// that came (poll's revents, never 0), 0 on time-out, -1 on failure (errno says why).
int PollReady(int fd, short events, int timeoutMs);

}  // namespace platform::posix
