// The test clock of every test program: a platform::Clock whose time moves only when the code
// under test sleeps on it or the test moves it, so waits of 5 ms, 500 ms, 15 s or 40 s are
// observed in full (Elapsed, Sleeps) without sleeping through them.
//
// The wall clock (Now) is the local time set (SetNow) moved on by Advance; the tick counter moves
// with Advance, AdvanceTick and every sleep. Sleeps are recorded. A test whose peer runs on a real
// pseudo-terminal or socket in another thread can let a little real time pass per sleep
// (LetRealTimePass), so that a peer that does answer is heard before a fake wait runs out.
// DefaultClockGuard installs a clock as the process's default clock while it lives.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace test_support {

class TestClock final : public platform::Clock {
public:
    static constexpr platform::LocalTime kDefaultNow{2026, 12, 13, 9, 5, 7, 42};
    static constexpr std::uint64_t kStartTick = 1000000;

    explicit TestClock(platform::LocalTime now = kDefaultNow) : now_(now) {}

    platform::LocalTime Now() override { return WallTime(); }
    platform::LocalTime WallTime() const {
        std::lock_guard<std::mutex> lock(mu_);
        if (wallMovedMs_ == 0) return now_;
        return platform::OleDateToLocalTime(platform::LocalTimeToOleDate(now_) + wallMovedMs_ / 86400000.0);
    }
    std::uint64_t TickMs() override {
        std::lock_guard<std::mutex> lock(mu_);
        return tick_;
    }
    void SleepMs(std::uint32_t ms) override {
        std::chrono::microseconds pause{0};
        {
            std::lock_guard<std::mutex> lock(mu_);
            sleeps_.push_back(ms);
            tick_ += ms;
            pause = realPause_;
        }
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }

    // Sets the wall clock; ticks are not touched.
    void SetNow(const platform::LocalTime &now) {
        std::lock_guard<std::mutex> lock(mu_);
        now_ = now;
        wallMovedMs_ = 0;
    }
    // Time passing outside the code under test (not a sleep: nothing is recorded): Advance moves
    // the wall clock and the tick counter on, AdvanceTick the tick counter only (time a fake link
    // took, on a wall clock that a test keeps fixed).
    void Advance(std::uint64_t ms) {
        std::lock_guard<std::mutex> lock(mu_);
        tick_ += ms;
        wallMovedMs_ += static_cast<double>(ms);
    }
    void AdvanceTick(std::uint64_t ms) {
        std::lock_guard<std::mutex> lock(mu_);
        tick_ += ms;
    }
    // Milliseconds the tick counter moved since the clock was made.
    std::uint64_t Elapsed() const {
        std::lock_guard<std::mutex> lock(mu_);
        return tick_ - kStartTick;
    }
    // Every sleep asked for, in order, and their sum.
    std::vector<std::uint32_t> Sleeps() const {
        std::lock_guard<std::mutex> lock(mu_);
        return sleeps_;
    }
    std::uint64_t TotalSleptMs() const {
        std::uint64_t total = 0;
        for (std::uint32_t s : Sleeps()) total += s;
        return total;
    }
    // Each later sleep also lets `pause` of real time pass (a whole millisecond where the system
    // cannot sleep that briefly: Windows sleeps whole milliseconds, and returns at once for less).
    // A pause of 0 ends it, for instance once the peer has said all it will say.
    void LetRealTimePass(std::chrono::microseconds pause = std::chrono::microseconds(250)) {
        const bool honoured = pause.count() == 0 || ShortSleepsHonoured();
        std::lock_guard<std::mutex> lock(mu_);
        realPause_ = honoured ? pause : std::chrono::microseconds(1000);
    }

private:
    static bool ShortSleepsHonoured() {
        static const bool honoured = [] {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::microseconds(250));
            return std::chrono::steady_clock::now() - start >= std::chrono::microseconds(200);
        }();
        return honoured;
    }

    mutable std::mutex mu_;
    platform::LocalTime now_;
    double wallMovedMs_ = 0;
    std::uint64_t tick_ = kStartTick;
    std::vector<std::uint32_t> sleeps_;
    std::chrono::microseconds realPause_{0};
};

// Makes a test clock the process's default clock while it lives.
class DefaultClockGuard {
public:
    explicit DefaultClockGuard(platform::LocalTime now = TestClock::kDefaultNow) : clock(now) {
        platform::SetDefaultClock(&clock);
    }
    ~DefaultClockGuard() { platform::SetDefaultClock(nullptr); }
    DefaultClockGuard(const DefaultClockGuard &) = delete;
    DefaultClockGuard &operator=(const DefaultClockGuard &) = delete;

    TestClock clock;
};

}  // namespace test_support
