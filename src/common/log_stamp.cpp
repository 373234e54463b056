// The log files' time stamps.
#include "common/log_stamp.h"

#include <cstdio>

namespace {

WideString ZeroPadded(int value, int width) {
    char buf[16];
    // The width comes from the argument: month 3 at width 2 gives "03", millisecond 7 at width 3
    // gives "007"; wider values are not cut.
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return platform::Utf8ToWide(buf);
}

}  // namespace

WideString LogDateStamp(const platform::LocalTime &t) {
    return ZeroPadded(t.year, 4) + OLESTR(".") + ZeroPadded(t.month, 2) + OLESTR(".") + ZeroPadded(t.day, 2);
}

WideString LogTimeStamp(const platform::LocalTime &t) {
    // Reuses the date stamp, so a line's stamp and a daily file's name share one date layout.
    return LogDateStamp(t) + OLESTR(" ") + ZeroPadded(t.hour, 2) + OLESTR(":") + ZeroPadded(t.minute, 2) +
           OLESTR(":") + ZeroPadded(t.second, 2) + OLESTR(".") + ZeroPadded(t.millisecond, 3);
}
