// The process's default clock and the OLE date conversions, shared by both systems.
#include "platform/clock.h"

#include <cmath>

namespace platform {
namespace {

Clock *g_default = nullptr;

// Days from 1 January 1970 for a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int &y, int &m, int &d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

const std::int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

}  // namespace

Clock &DefaultClock() { return g_default ? *g_default : SystemClock(); }

void SetDefaultClock(Clock *clock) { g_default = clock; }

double LocalTimeToOleDate(const LocalTime &t) {
    double days = static_cast<double>(DaysFromCivil(t.year, static_cast<unsigned>(t.month),
                                                    static_cast<unsigned>(t.day)) - kOleEpochDays);
    double frac = (t.hour * 3600000.0 + t.minute * 60000.0 + t.second * 1000.0 + t.millisecond) / 86400000.0;
    // Before the epoch the fraction counts forward from the (negative) day, as OLE dates do.
    return days >= 0 ? days + frac : days - frac;
}

LocalTime OleDateToLocalTime(double date) {
    // Outside years 100 to 9999 (or not a number) an OLE date has no calendar form; such a value
    // is read as the epoch rather than overflowing the integer conversions below.
    if (!(date >= -657434.0 && date < 2958466.0)) date = 0.0;
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    std::int64_t ms = std::llround(frac * 86400000.0);
    std::int64_t day = static_cast<std::int64_t>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        day += date >= 0 ? 1 : -1;
    }
    LocalTime t;
    CivilFromDays(day + kOleEpochDays, t.year, t.month, t.day);
    t.hour = static_cast<int>(ms / 3600000);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.millisecond = static_cast<int>(ms % 1000);
    return t;
}

}  // namespace platform
