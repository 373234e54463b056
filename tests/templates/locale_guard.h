// Fixes the process's decimal separator for the length of a test and restores it afterwards.
#pragma once

#include "platform/locale.h"

class LocaleGuard {
public:
    explicit LocaleGuard(OLECHAR decimalSeparator) {
        platform::LocaleFormat f = platform::CurrentLocale();
        f.decimalSeparator = decimalSeparator;
        previous_ = platform::SetLocaleForTests(f);
    }
    ~LocaleGuard() { platform::SetLocaleForTests(previous_); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    platform::LocaleFormat previous_;
};
