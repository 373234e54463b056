// A test clock for the link's waits: time moves only when the code sleeps on it, so a 15 s or
// 40 s wait is observed in full (Elapsed) without sleeping through it. Each sleep of 5 ms also
// lets about a quarter of a millisecond of real time pass, so a peer thread that does answer gets
// to run before the wait runs out; where the system cannot sleep that briefly (Windows sleeps
// whole milliseconds, and returns at once for less), a whole millisecond.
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
        std::this_thread::sleep_for(RealPause());
    }
    std::uint64_t Elapsed() const { return now_; }
    int Sleeps() const { return sleeps_; }

private:
    static std::chrono::microseconds RealPause() {
        static const std::chrono::microseconds pause = [] {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::microseconds(250));
            const bool honoured = std::chrono::steady_clock::now() - start >= std::chrono::microseconds(200);
            return honoured ? std::chrono::microseconds(250) : std::chrono::microseconds(1000);
        }();
        return pause;
    }

    std::atomic<std::uint64_t> now_{0};
    std::atomic<int> sleeps_{0};
};

}  // namespace linktest
