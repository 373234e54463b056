// The registrar's byte and text encodings: BCD, hexadecimal text, little-endian tags, money and
// quantity rounding, BCD dates and the character-set conversions. Money never passes through
// binary floating point: every rounding here is integer arithmetic on the value times 10000.
#include "registrar/uCommonUtils.h"

#include <array>
#include <limits>

#include "platform/clock.h"
#include "platform/codepage.h"

namespace registrar {
namespace {

int NibbleOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Number of decimal digits of a non-negative value (0 has one).
std::size_t DigitCount(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// An exact non-negative value whole + rem / den (0 <= rem < den), rounded half to even.
std::uint64_t RoundFraction(std::uint64_t whole, std::uint64_t rem, std::uint64_t den) {
    const std::uint64_t rest = den - rem;
    if (rem > rest || (rem == rest && (whole & 1U) != 0)) return whole + 1;
    return whole;
}

// The registrar's own codes for the characters of code page 1251 that its set places elsewhere.
struct SpecialChar {
    unsigned char ansi;
    unsigned char registrar;
};
constexpr SpecialChar kToRegistrar[] = {
    {0x24, 0xFC},  // $
    {0x88, 0xF2},  // euro sign
    {0x97, 0xFA},  // em dash
    {0xA8, 0xF0},  // Ё
    {0xB8, 0xF1},  // ё
    {0xB9, 0x24},  // №
    {0xBB, 0x09},  // right guillemet
};

std::array<unsigned char, 256> BuildToRegistrar() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        OLECHAR wide = platform::ByteToWide(platform::CodePage::Cp1251, static_cast<unsigned char>(b));
        t[static_cast<std::size_t>(b)] = platform::WideToByte(platform::CodePage::Cp866, wide);
    }
    for (const SpecialChar &s : kToRegistrar) t[s.ansi] = s.registrar;
    return t;
}

// Settings-table bytes to code page 1251: the registrar keeps upper-case Cyrillic at 0x00-0x1F
// and lower-case at 0x80-0x9F, and a few signs in otherwise unused places.
std::array<unsigned char, 256> BuildTableText() {
    std::array<unsigned char, 256> t{};
    t.fill(' ');
    for (int b = 0x00; b <= 0x1F; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(0xC0 + b);  // А..Я
    for (int b = 0x20; b <= 0x7E; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 0x80; b <= 0x9F; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(0xE0 + b - 0x80);  // а..я
    t[0x24] = 0xB9;  // №
    t[0x7F] = ' ';
    t[0xA0] = '$';
    t[0xA1] = 0x88;  // euro sign
    t[0xA2] = 0x97;  // em dash
    t[0xF0] = 0xA8;  // Ё
    t[0xF1] = 0xB8;  // ё
    t[0xFE] = 0xBB;  // right guillemet
    t[0xFF] = 0x00;
    return t;
}

std::string MapBytes(const std::array<unsigned char, 256> &table, std::string_view in) {
    std::string out(in.size(), '\0');
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
    return out;
}

std::optional<std::string> UnsignedBcd(std::int64_t value, std::size_t n) {
    if (value < 0 || DigitCount(static_cast<std::uint64_t>(value)) > 2 * n) return std::nullopt;
    return BcdFromInt(value, n);
}

}  // namespace

std::string BcdFromDigits(std::string_view digits, std::size_t n) {
    std::string text(digits.substr(0, 2 * n));
    text.insert(0, 2 * n - text.size(), '0');
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>((NibbleOf(text[2 * i]) << 4) | NibbleOf(text[2 * i + 1]));
    return out;
}

std::string BcdFromInt(std::int64_t value, std::size_t n) { return BcdFromDigits(std::to_string(Magnitude(value)), n); }

int BcdByte(unsigned char byte) {
    int hi = byte >> 4, lo = byte & 0x0F;
    if (hi > 9 || lo > 9) return 0;
    return hi * 10 + lo;
}

std::int64_t BcdToInt(std::string_view bytes) {
    std::uint64_t value = 0;
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        for (int nibble : {b >> 4, b & 0x0F}) {
            if (nibble > 9) return 0;
            if (value > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - static_cast<std::uint64_t>(nibble)) / 10)
                return 0;
            value = value * 10 + static_cast<std::uint64_t>(nibble);
        }
    }
    return static_cast<std::int64_t>(value);
}

std::string HexText(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::string LittleEndian16(std::uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::int64_t DivideRoundHalfEven(std::int64_t value, std::int64_t divisor) {
    const std::uint64_t mag = Magnitude(value), den = static_cast<std::uint64_t>(divisor);
    const std::uint64_t rounded = RoundFraction(mag / den, mag % den, den);
    return value < 0 ? -static_cast<std::int64_t>(rounded) : static_cast<std::int64_t>(rounded);
}

std::int64_t MoneyHundredths(Currency value) { return DivideRoundHalfEven(value.scaled, 100); }

std::int64_t QuantityThousandths(Currency value) { return DivideRoundHalfEven(value.scaled, 10); }

std::optional<std::string> MoneyBcd(Currency value, std::size_t n) { return UnsignedBcd(MoneyHundredths(value), n); }

std::optional<std::string> QuantityBcd(Currency value, std::size_t n) {
    return UnsignedBcd(QuantityThousandths(value), n);
}

Currency AbsCurrency(Currency value) {
    if (value.scaled >= 0) return value;
    if (value.scaled == std::numeric_limits<std::int64_t>::min()) return Currency::FromScaled(std::numeric_limits<std::int64_t>::max());
    return Currency::FromScaled(-value.scaled);
}

Currency MoneyFromBcd(std::string_view bytes) {
    const std::int64_t hundredths = BcdToInt(bytes);
    if (hundredths > std::numeric_limits<std::int64_t>::max() / 100) return Currency{};
    return Currency::FromScaled(hundredths * 100);
}

std::optional<Currency> NetUnitPrice(Currency price, Currency discount, Currency quantity) {
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / 2;
    if (quantity.scaled == 0) {
        if (Magnitude(price.scaled) > kLimit || Magnitude(discount.scaled) > kLimit) return std::nullopt;
        return Currency::FromScaled(price.scaled - discount.scaled);
    }
    // |discount| * 10000 / |quantity| as whole + rem / den by long division: the remainder stays
    // below den <= 2^63, so adding it to itself never leaves 64 bits.
    const std::uint64_t num = Magnitude(discount.scaled), den = Magnitude(quantity.scaled);
    std::uint64_t whole = num / den, rem = num % den;
    for (int digit = 0; digit < 4; ++digit) {
        std::uint64_t next = 0, acc = 0;
        for (int k = 0; k < 10; ++k) {
            acc += rem;
            if (acc >= den) {
                acc -= den;
                ++next;
            }
        }
        if (whole > (kLimit - next) / 10) return std::nullopt;
        whole = whole * 10 + next;
        rem = acc;
    }
    if (Magnitude(price.scaled) > kLimit) return std::nullopt;
    // The exact net price is price -/+ (whole + rem / den); bring it to base + frac / den with
    // 0 <= frac < den before rounding, so halves go to the even neighbour of the true value.
    const bool discountNegative = (discount.scaled < 0) != (quantity.scaled < 0);
    const std::int64_t w = static_cast<std::int64_t>(whole);
    std::int64_t base = discountNegative ? price.scaled + w : price.scaled - w;
    std::uint64_t frac = rem;
    if (!discountNegative && rem != 0) {
        base -= 1;
        frac = den - rem;
    }
    // Round the non-negative fraction upward from base, minding the parity of base itself.
    const std::uint64_t restToNext = den - frac;
    const bool baseOdd = (base % 2) != 0;
    if (frac > restToNext || (frac != 0 && frac == restToNext && baseOdd)) base += 1;
    return Currency::FromScaled(base);
}

char BcdOf(int value) {
    value %= 100;
    if (value < 0) value = -value;
    return static_cast<char>(((value / 10) << 4) | (value % 10));
}

bool IsValidDate(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

double EncodeOleDateTime(const DateParts &p) {
    platform::LocalTime t;
    t.year = p.year;
    t.month = p.month;
    t.day = p.day;
    t.hour = p.hour;
    t.minute = p.minute;
    t.second = p.second;
    return platform::LocalTimeToOleDate(t);
}

DateParts DecodeOleDateTime(double oleDate) {
    platform::LocalTime t = platform::OleDateToLocalTime(oleDate);
    return DateParts{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

std::string TextToRegistrar(std::string_view ansi) {
    static const std::array<unsigned char, 256> table = BuildToRegistrar();
    return MapBytes(table, ansi);
}

std::string TableTextToAnsi(std::string_view bytes) {
    static const std::array<unsigned char, 256> table = BuildTableText();
    return MapBytes(table, bytes);
}

std::string OemToAnsi(std::string_view oem) {
    return platform::WideToCodePage(platform::CodePage::Cp1251, platform::CodePageToWide(platform::CodePage::Cp866, oem));
}

std::string WideToAnsi(WideStringView text) { return platform::WideToCodePage(platform::CodePage::Cp1251, text); }

WideString AnsiToWide(std::string_view ansi) { return platform::CodePageToWide(platform::CodePage::Cp1251, ansi); }

std::string TrimControls(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace registrar
