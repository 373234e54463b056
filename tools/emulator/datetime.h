// Civil date and time of the register's own clock: validity checks, conversion to and from
// seconds (so the clock can run as an offset from the host clock), and the printed forms used on
// the tape and in the journal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace emulator {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);

// Seconds since 1 January 1970 00:00 of the same (local, zone-less) calendar, and back.
std::int64_t ToSeconds(const DateTime &t);
DateTime FromSeconds(std::int64_t s);
DateTime FromLocalTime(const platform::LocalTime &t);

std::string FormatIso(const DateTime &t);    // 2024-05-01T12:34:56
std::string FormatShort(const DateTime &t);  // 01.05.24 12:34
// The QR time stamp of a receipt: 20240501T1234
std::string FormatQrTime(const DateTime &t);
// Parses FormatIso's form; false when it does not fit.
bool ParseIso(const std::string &text, DateTime &t);

}  // namespace emulator
