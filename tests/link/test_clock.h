// A test clock for the link's waits: time moves only when the code sleeps on it, so a 15 s or
// 40 s wait is observed in full (Elapsed) without sleeping through it. Each sleep also yields
// a few microseconds of real time, so that a peer thread that does answer gets to run.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/clock.h"

namespace linktest {

class FakeClock final : public platform::Clock {
public:
    platform::LocalTime Now() override { return platform::LocalTime{2026, 1, 1, 12, 0, 0, 0}; }
    std::uint64_t TickMs() override { return 1000000 + now_; }
    void SleepMs(std::uint32_t ms) override {
        now_ += ms;
        ++sleeps_;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    std::uint64_t Elapsed() const { return now_; }
    int Sleeps() const { return sleeps_; }

private:
    std::atomic<std::uint64_t> now_{0};
    std::atomic<int> sleeps_{0};
};

}  // namespace linktest
