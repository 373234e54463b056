// The receipt line layout helpers: pure functions of their texts and the row width.
#include "driver/receipt_layout.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/locale.h"

namespace receipt_layout {

namespace {

// Every code unit up to and including space counts, so tabs, CR, LF and NUL are trimmed too.
bool IsTrimmable(OLECHAR c) { return c <= OLESTR(' '); }

WideString FromAscii(const char *text) {
    WideString w;
    for (const char *c = text; *c; ++c) w.push_back(static_cast<OLECHAR>(*c));
    return w;
}

// printf's fixed form with the locale's decimal separator.
WideString Fixed(double value, int decimals) {
    char buf[64];
    // Rounds as printf does, from the double's binary value; for example Fixed(2.5, 2) gives 2.50,
    // or 2,50 under a comma locale.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    WideString w = FromAscii(buf);
    for (OLECHAR &c : w)
        if (c == OLESTR('.')) c = platform::CurrentLocale().decimalSeparator;
    return w;
}

}  // namespace

WideString Trimmed(WideStringView text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsTrimmable(text[b])) ++b;
    while (e > b && IsTrimmable(text[e - 1])) --e;
    return WideString(text.substr(b, e - b));
}

bool IsBlank(WideStringView text) { return Trimmed(text).empty(); }

// a to z and 0x0430..0x044F move down 0x20 to their capitals; 0x0450..0x045F move down 0x50, so
// 0x0451 becomes 0x0401; every other character is kept.
WideString UpperCase(WideStringView text) {
    WideString w(text);
    for (OLECHAR &c : w) {
        if ((c >= OLESTR('a') && c <= OLESTR('z')) || (c >= 0x0430 && c <= 0x044F))
            c = static_cast<OLECHAR>(c - 0x20);
        else if (c >= 0x0450 && c <= 0x045F)  // ё and the other Cyrillic letters of that row
            c = static_cast<OLECHAR>(c - 0x50);
    }
    return w;
}

WideString Separator(std::size_t width) { return WideString(width, OLESTR('=')); }

WideString TwoColumns(WideStringView left, WideStringView right, std::size_t width) {
    if (right.size() >= width) return WideString(right.substr(0, width));
    // Example: width 10, left "Sum", right "12.50": room is 5, "Sum" is padded to 5 and the line
    // is "Sum  12.50"; a left "Totals" would be cut to "Total".
    const std::size_t room = width - right.size();
    WideString line(left.substr(0, room));
    line.resize(room, OLESTR(' '));
    line += right;
    return line;
}

WideString RightAligned(WideStringView text, std::size_t width) { return TwoColumns(WideStringView(), text, width); }

WideString Centred(WideStringView text, std::size_t width) {
    const WideString t = Trimmed(text);
    // Signed, since the text may be longer than width: "abc" in 8 gives d 5, 2 spaces left and 3
    // right; "abcdefgh" in 5 gives d -3, cut 1, "bcdef".
    const long long d = static_cast<long long>(width) - static_cast<long long>(t.size());
    if (d >= 0) {
        const std::size_t left = static_cast<std::size_t>(d / 2);
        return WideString(left, OLESTR(' ')) + t + WideString(static_cast<std::size_t>(d) - left, OLESTR(' '));
    }
    const std::size_t cut = static_cast<std::size_t>(-d / 2);
    return t.substr(cut, width);
}

WideString Amount(Currency value) {
    // Hundredths from the exact value, halves away from zero.
    const std::int64_t s = value.scaled;
    // scaled counts ten-thousandths, as the division by 100 into hundredths shows: 12345 gives
    // (12345+50)/100 = 123, printed 1.23; -12350 gives -124, printed -1.24.
    const std::int64_t cents = s >= 0 ? (s + 50) / 100 : -((-s + 50) / 100);
    // The sign is printed apart from the magnitude, so -5 hundredths shows as -0.05; a / 100 alone
    // would be 0 and lose it.
    const std::int64_t a = cents < 0 ? -cents : cents;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(a / 100),
                  static_cast<long long>(a % 100));
    WideString w = FromAscii(buf);
    for (OLECHAR &c : w)
        if (c == OLESTR('.')) c = platform::CurrentLocale().decimalSeparator;
    return w;
}

WideString Amount(double value) { return Fixed(value, 2); }

WideString QuantityText(double value) { return Fixed(value, 3); }

WideString FourDigits(std::int32_t value) {
    char buf[24];
    // 7 gives 0007; 12345 keeps all five digits; -7 gives -007, the sign taking one of the four
    // places.
    std::snprintf(buf, sizeof buf, "%04d", value);
    return FromAscii(buf);
}

WideString ReceiptDateText(double oleDate) {
    const platform::LocalTime t = platform::OleDateToLocalTime(oleDate);
    char buf[32];
    // Only the year's last two digits are printed.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d", t.day, t.month, t.year % 100, t.hour, t.minute);
    return FromAscii(buf);
}

}  // namespace receipt_layout
