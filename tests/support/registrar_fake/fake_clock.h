// A platform::Clock for tests: the wall clock is a fixed local time, the tick counter moves only
// when a test or a sleep moves it, and every sleep asked for is recorded, so waits of 500 ms or
// 40 s are checked without waiting.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace registrar_fake {

class TFakeClock : public platform::Clock {
public:
    platform::LocalTime Now() override { return now_; }
    std::uint64_t TickMs() override { return tick_; }
    void SleepMs(std::uint32_t ms) override;

    void SetNow(const platform::LocalTime &t) { now_ = t; }
    void Advance(std::uint64_t ms) { tick_ += ms; }
    const std::vector<std::uint32_t> &Sleeps() const { return sleeps_; }
    std::uint64_t TotalSleptMs() const;

private:
    platform::LocalTime now_{2024, 3, 15, 10, 20, 30, 0};
    std::uint64_t tick_ = 1000000;
    std::vector<std::uint32_t> sleeps_;
};

}  // namespace registrar_fake
