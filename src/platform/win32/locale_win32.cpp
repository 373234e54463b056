// Regional settings on Windows: the user's decimal separator and short date order.
#include "platform/locale.h"
#include "platform/oleauto.h"

namespace platform {

// Each setting is replaced only when the call succeeds with a non-empty text, so the LocaleFormat
// defaults stay otherwise. Only the first character of each separator is kept.
LocaleFormat ReadSystemLocale() {
    LocaleFormat f;
    wchar_t buf[16] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 16) > 0 && buf[0]) f.decimalSeparator = buf[0];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, 16) > 0 && buf[0]) f.dateSeparator = buf[0];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, 16) > 0 && buf[0]) f.timeSeparator = buf[0];
    // LOCALE_IDATE is a digit: '0' means mdy, '1' dmy and '2' ymd. Four chars are copied,
    // terminator included, and any other digit leaves the default order.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, buf, 16) > 0) {
        const char *orders[] = {"mdy", "dmy", "ymd"};
        int i = buf[0] - L'0';
        if (i >= 0 && i <= 2)
            for (int k = 0; k < 4; ++k) f.dateOrder[k] = orders[i][k];
    }
    return f;
}

}  // namespace platform
