// Calendar arithmetic of the register's clock (proleptic Gregorian, no time zones).
#include "emulator/datetime.h"

#include <cstdio>

namespace emulator {
namespace {

// Days since 1970-01-01 are counted with years that begin in March, so the leap day falls at a
// year's end. January and February move back one year. era is the 400-year cycle of 146097 days,
// floored for negative years. doy is the day within the March year, and doe is the day within the
// era. 719468 moves the origin from 0000-03-01 to 1970-01-01. For example, 1970-03-01 gives era 4,
// yoe 370, doe 135139, and 584388 + 135139 - 719468 = 59.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// This reverses DaysFromCivil: the era and the year of era are recovered, and then mp, the month
// counted from March. mp values 10 and 11 are January and February of the following civil year,
// hence the final (m <= 2) correction.
void CivilFromDays(std::int64_t z, int &y, int &m, int &d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

// 2000 is a leap year and 1900 is not. The month is range-checked before it indexes kDays.
bool IsValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// The fields are not validated here, so callers should check them first with IsValidDate and
// IsValidTime.
std::int64_t ToSeconds(const DateTime &t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// Division truncates toward zero, so a negative s leaves a negative remainder. Borrowing a day
// keeps rest in 0..86399: s = -1 gives 1969-12-31 23:59:59.
DateTime FromSeconds(std::int64_t s) {
    std::int64_t days = s / 86400, rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

DateTime FromLocalTime(const platform::LocalTime &t) {
    return DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

std::string FormatIso(const DateTime &t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Only the last two digits of the year are printed, so 2024 appears as 24.
std::string FormatShort(const DateTime &t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d", t.day, t.month, t.year % 100, t.hour, t.minute);
    return buf;
}

std::string FormatQrTime(const DateTime &t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    return buf;
}

// The field widths cap each number at four or two digits. t is written only when all six fields
// parse and form a valid date and time; otherwise it is left as it was.
bool ParseIso(const std::string &text, DateTime &t) {
    DateTime r;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &r.year, &r.month, &r.day, &r.hour, &r.minute,
                    &r.second) != 6)
        return false;
    if (!IsValidDate(r.year, r.month, r.day) || !IsValidTime(r.hour, r.minute, r.second)) return false;
    t = r;
    return true;
}

}  // namespace emulator
