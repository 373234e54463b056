// The system's time through a clock object other than the system clock. The link waits for input
// by an event (poll on the socket or the terminal) only on the system clock itself; on any other
// clock it sleeps in 5 ms steps and looks again. The benchmarks install this clock to measure that
// classic 5 ms poll beside the event wait.
#pragma once

#include "platform/clock.h"

namespace bench {

class TPollingClock final : public platform::Clock {
public:
    platform::LocalTime Now() override { return platform::SystemClock().Now(); }
    std::uint64_t TickMs() override { return platform::SystemClock().TickMs(); }
    void SleepMs(std::uint32_t ms) override { platform::SystemClock().SleepMs(ms); }
};

}  // namespace bench
