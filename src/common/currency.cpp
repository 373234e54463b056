// The text of a Currency amount.
#include "common/currency.h"

#include <cstdio>
#include <string>

#include "platform/locale.h"

WideString CurrToStr(Currency c) {
    std::int64_t whole = c.scaled / 10000, frac = c.scaled % 10000;
    // Division truncates toward zero, so scaled -1 gives whole 0 and frac -1, and the minus is
    // added by hand for "-0.0001"; frac 5000 pads to "5000" and trims to "5".
    std::string s = (c.scaled < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
    if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(frac < 0 ? -frac : frac));
        std::string f = buf;
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    WideString text = platform::Utf8ToWide(s);
    for (auto &ch : text)
        if (ch == OLESTR('.')) ch = platform::CurrentLocale().decimalSeparator;
    return text;
}
