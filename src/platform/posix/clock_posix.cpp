// The system clock on POSIX: local time from localtime_r, the tick from CLOCK_MONOTONIC.
#include <ctime>

#include "platform/clock.h"

namespace platform {
namespace {

class PosixClock final : public Clock {
public:
    // Reads CLOCK_REALTIME rather than time() so the milliseconds come from tv_nsec. The year and
    // month are shifted because tm counts years from 1900 and months from 0.
    LocalTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm tm{};
        localtime_r(&ts.tv_sec, &tm);
        return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                         static_cast<int>(ts.tv_nsec / 1000000)};
    }
    // The monotonic clock does not follow changes to the wall clock. For example, 2 s plus
    // 500000000 ns gives 2500.
    std::uint64_t TickMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    }
    void SleepMs(std::uint32_t ms) override {
        timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        // nanosleep writes the unslept remainder back into req, so an interrupted sleep resumes
        // with only what is left.
        while (nanosleep(&req, &req) != 0) {
        }
    }
};

}  // namespace

// One function-local instance, built on first call and shared by every caller.
Clock &SystemClock() {
    static PosixClock clock;
    return clock;
}

}  // namespace platform
