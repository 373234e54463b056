// The locale guard of every test program: fixes the process's regional settings for as long as it
// lives and restores the previous ones afterwards. Given a decimal separator it fixes the whole
// format (that separator, dates as day.month.year, ":" between time parts), so a test reads the
// same on Linux and under a Wine whose locale is en-US.
#pragma once

#include "platform/locale.h"

namespace test_support {

class LocaleGuard {
public:
    explicit LocaleGuard(const platform::LocaleFormat &format) : previous_(platform::SetLocaleForTests(format)) {}
    explicit LocaleGuard(OLECHAR decimalSeparator) : LocaleGuard(WithSeparator(decimalSeparator)) {}
    ~LocaleGuard() { platform::SetLocaleForTests(previous_); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    static platform::LocaleFormat WithSeparator(OLECHAR decimalSeparator) {
        platform::LocaleFormat f;  // "." between date parts, ":" between time parts, day.month.year
        f.decimalSeparator = decimalSeparator;
        return f;
    }

    platform::LocaleFormat previous_;
};

}  // namespace test_support
