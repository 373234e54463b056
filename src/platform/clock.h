// Time for the driver: wall clock, a monotonic millisecond tick and sleep, behind one interface so
// that every wait and deadline can be driven by a test clock and checked without sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Broken-down local time.
struct LocalTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() = 0;           // local wall-clock time
    virtual std::uint64_t TickMs() = 0;    // monotonic milliseconds
    virtual void SleepMs(std::uint32_t ms) = 0;
};

// The real clock of the system.
Clock &SystemClock();

// The clock the driver uses unless an object is given one of its own. Tests may replace it;
// passing nullptr restores the system clock.
Clock &DefaultClock();
void SetDefaultClock(Clock *clock);

// OLE automation dates: days since 30 December 1899, the fraction the time of day.
double LocalTimeToOleDate(const LocalTime &t);
LocalTime OleDateToLocalTime(double date);

}  // namespace platform
