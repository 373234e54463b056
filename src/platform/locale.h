// The user's regional settings the driver reads: decimal separator and the short date and time
// forms. Taken from the system once; tests fix them with SetLocaleForTests.
#pragma once

#include "platform/wide_string.h"

namespace platform {

struct LocaleFormat {
    OLECHAR decimalSeparator = OLESTR('.');
    OLECHAR dateSeparator = OLESTR('.');
    OLECHAR timeSeparator = OLESTR(':');
    // Day, month, year order of the short date form: "dmy", "mdy" or "ymd".
    char dateOrder[4] = {'d', 'm', 'y', '\0'};
};

const LocaleFormat &CurrentLocale();
// Replaces the locale for the whole process (tests only). Returns the previous one.
LocaleFormat SetLocaleForTests(const LocaleFormat &format);

}  // namespace platform
