// Dates written by a pattern of the template's DF entry: d/dd day, m/mm month (minutes after an
// hour letter), mmm/mmmm short and long month name, yy/yyyy year, h/hh hour, n/nn minutes,
// s/ss seconds, z/zzz milliseconds, "/" and ":" the locale's date and time separators, quoted text
// copied; letters compare without regard to case. Also ddd/dddd (short and long weekday name) and
// ddddd (the short date). Every other character, "q" included, is copied. Names are Russian.
#pragma once

#include "platform/wide_string.h"

namespace templates {

// OLE dates from 1 January 0001 to 31 December 9999.
bool IsValidOleDate(double date);

// Throws ETemplateError for a date outside the valid range.
WideString FormatDatePattern(WideStringView pattern, double oleDate);

// The pattern letters of the Cyrillic keyboard put to their Latin twins: д d, М M, к q, г y, ч h,
// Ч H, м n, с s.
WideString LatinDatePattern(WideStringView pattern);

}  // namespace templates
