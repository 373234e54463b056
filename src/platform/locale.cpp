// The process's locale: read from the system once, replaceable by tests.
#include "platform/locale.h"

#include <optional>

namespace platform {

LocaleFormat ReadSystemLocale();  // per system: locale_posix.cpp / locale_win32.cpp

namespace {
std::optional<LocaleFormat> &Current() {
    static std::optional<LocaleFormat> current;
    return current;
}
}  // namespace

const LocaleFormat &CurrentLocale() {
    auto &c = Current();
    if (!c) c = ReadSystemLocale();
    return *c;
}

LocaleFormat SetLocaleForTests(const LocaleFormat &format) {
    LocaleFormat previous = CurrentLocale();
    Current() = format;
    return previous;
}

}  // namespace platform
