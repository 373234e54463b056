// The time stamps of the log files: "yyyy.mm.dd hh:nn:ss.zzz" at the start of a line and
// "yyyy.mm.dd" in a daily file's name. Fixed layouts, independent of the user's locale; shared
// by the debug log and the protocol log.
#pragma once

#include "platform/clock.h"
#include "platform/wide_string.h"

WideString LogTimeStamp(const platform::LocalTime &t);
WideString LogDateStamp(const platform::LocalTime &t);
