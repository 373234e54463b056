// Fixes the process's regional settings for the length of a test (the given decimal separator,
// dates as day.month.year, ":" between time parts) and restores them afterwards.
#pragma once

#include "platform/locale.h"

class LocaleGuard {
public:
    explicit LocaleGuard(OLECHAR decimalSeparator) {
        platform::LocaleFormat f;
        f.decimalSeparator = decimalSeparator;
        f.dateSeparator = OLESTR('.');
        f.timeSeparator = OLESTR(':');
        f.dateOrder[0] = 'd', f.dateOrder[1] = 'm', f.dateOrder[2] = 'y';
        previous_ = platform::SetLocaleForTests(f);
    }
    ~LocaleGuard() { platform::SetLocaleForTests(previous_); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    platform::LocaleFormat previous_;
};
