// Regional settings on POSIX: the decimal separator of the environment's numeric locale (LC_ALL,
// LC_NUMERIC, LANG); Russian locales use a comma. Dates are written day.month.year.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/locale.h"

namespace platform {

LocaleFormat ReadSystemLocale() {
    LocaleFormat f;
    const char *names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    for (const char *n : names) {
        const char *v = std::getenv(n);
        if (v && *v) {
            std::string s(v);
            if (s.rfind("ru", 0) == 0 || s.rfind("uk", 0) == 0 || s.rfind("de", 0) == 0 || s.rfind("fr", 0) == 0)
                f.decimalSeparator = OLESTR(',');
            break;
        }
    }
    return f;
}

}  // namespace platform
