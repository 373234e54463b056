// The usual variant conversions and the locale-aware number and date texts.
#include "automation/variant_convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "automation/errors.h"
#include "platform/clock.h"
#include "platform/locale.h"

namespace {

// The VT_BYREF and VT_ARRAY flags are masked off, so only the base type is named; CannotConvert
// adds the array prefix itself.
const char *TypeName(VARTYPE vt) {
    switch (vt & VT_TYPEMASK) {
        case VT_EMPTY: return "Empty";
        case VT_NULL: return "Null";
        case VT_I2: return "Smallint";
        case VT_I4: return "Integer";
        case VT_R4: return "Single";
        case VT_R8: return "Double";
        case VT_CY: return "Currency";
        case VT_DATE: return "Date";
        case VT_BSTR: return "String";
        case VT_DISPATCH: return "Dispatch";
        case VT_ERROR: return "Error";
        case VT_BOOL: return "Boolean";
        case VT_VARIANT: return "Variant";
        case VT_UNKNOWN: return "Unknown";
        case VT_I1: return "ShortInt";
        case VT_UI1: return "Byte";
        case VT_UI2: return "Word";
        case VT_UI4: return "LongWord";
        case VT_I8: return "Int64";
        case VT_UI8: return "UInt64";
        default: return "Unknown";
    }
}

// The message is built in UTF-8 and widened once. [[noreturn]] lets callers make this the last
// statement of a function that returns a value.
[[noreturn]] void CannotConvert(VARTYPE from, const char *to) {
    std::string text = std::string("Не удалось преобразовать значение типа (") +
                       ((from & VT_ARRAY) ? "Array " : "") + TypeName(from) + ") в тип (" + to + ")";
    throw EVariantError(platform::Utf8ToWide(text));
}

// Unlike CannotConvert this throws EConvertError, so callers can tell a text that is not a number
// from a type that cannot be converted at all.
[[noreturn]] void NotANumber(WideStringView text) {
    throw EConvertError(OLESTR("'") + WideString(text) + OLESTR("' не является числом"));
}

// Every character at or below the space code is trimmed, which includes tabs, line breaks and
// other control characters; an all-blank text gives an empty string.
WideString Trim(WideStringView s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] <= OLESTR(' ')) ++b;
    while (e > b && s[e - 1] <= OLESTR(' ')) --e;
    return WideString(s.substr(b, e - b));
}

// A number of the ordinal types as int64 (bool as -1/0).
std::int64_t OrdinalValue(const VARIANT &v) {
    switch (v.vt) {
        case VT_I2: return v.iVal;
        case VT_I4: return v.lVal;
        // Any nonzero boolVal reads as -1, and zero reads as 0.
        case VT_BOOL: return v.boolVal ? -1 : 0;
        case VT_I1: return static_cast<signed char>(v.cVal);
        case VT_UI1: return v.bVal;
        case VT_UI2: return v.uiVal;
        case VT_UI4: return v.ulVal;
        case VT_I8: return v.llVal;
        case VT_UI8: return static_cast<std::int64_t>(v.ullVal);
        case VT_INT: return v.intVal;
        case VT_UINT: return v.uintVal;
        // Non-integer types give 0 here, so each caller checks the type before using this.
        default: return 0;
    }
}

double DoubleOf(const Variant &d, const char *to) {
    const VARIANT &v = d.get();
    // VT_INT and VT_UINT are accepted here even though IsOrdinalType leaves them out.
    if (IsOrdinalType(v.vt) || v.vt == VT_INT || v.vt == VT_UINT) return static_cast<double>(OrdinalValue(v));
    switch (v.vt) {
        case VT_EMPTY: return 0.0;
        case VT_R4: return v.fltVal;
        case VT_R8: return v.dblVal;
        case VT_DATE: return v.date;
        case VT_CY: return static_cast<double>(v.cyVal.int64) / 10000.0;
        // A text is tried as a number first and as a date only after that, so "12:30" becomes a
        // date value; a text that fits neither throws EConvertError naming the text.
        case VT_BSTR: {
            WideString text = platform::BstrText(v.bstrVal);
            if (auto n = TryStrToFloat(text)) return *n;
            if (auto dt = TryStrToDateTime(text)) return *dt;
            NotANumber(text);
        }
        // Any other type, VT_NULL included, throws EVariantError naming the target type that was
        // passed in.
        default: CannotConvert(v.vt, to);
    }
}

WideString Pad(int value, int width) {
    char buf[16];
    // The width is passed through '*', so Pad(7, 2) gives "07"; a value wider than the width is
    // written in full.
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return platform::Utf8ToWide(buf);
}

// "1e+20" and "1e-05" as the host writes them: "1E20" and "1E-5".
std::string HostExponent(std::string s) {
    // Text without an 'e' is returned unchanged. Only a minus sign is kept, leading zeros are
    // dropped, and an all-zero exponent stays as "0", so "2.5e+00" becomes "2.5E0".
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string exponent = s.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
    const std::size_t digits = exponent.find_first_not_of('0');
    exponent = digits == std::string::npos ? "0" : exponent.substr(digits);
    return s.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

// Every '.' becomes the current locale's decimal separator, so "0.5" reads "0,5" under a comma
// locale; the exponent letter is left alone.
WideString WithLocaleSeparator(std::string s) {
    WideString w = platform::Utf8ToWide(s);
    OLECHAR sep = platform::CurrentLocale().decimalSeparator;
    for (auto &c : w)
        if (c == OLESTR('.')) c = sep;
    return w;
}

// Reads digits from text[i...]; returns false when none.
bool ReadInt(WideStringView text, std::size_t &i, int &out, int maxDigits) {
    std::size_t start = i;
    int v = 0;
    // At most maxDigits digits are taken, so "12345" with a limit of 4 reads 1234 and leaves i on
    // the '5'; out becomes 0 when no digit is found.
    while (i < text.size() && text[i] >= OLESTR('0') && text[i] <= OLESTR('9') &&
           static_cast<int>(i - start) < maxDigits) {
        v = v * 10 + (text[i] - OLESTR('0'));
        ++i;
    }
    out = v;
    return i > start;
}

bool ValidDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    // Gregorian rule: 2000 is a leap year and 1900 is not, so day 29 of month 2 fails for 1900.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

}  // namespace

Currency DoubleToCurr(double d) {
    // Scales to four decimal places and rounds half to even, so 1.23456 becomes 12345.6 and then
    // 12346.
    double scaled = RoundHalfEven(d * 10000.0);
    // The bound sits just under the int64 limit of about 9.22e18, so the cast cannot overflow; a
    // NaN fails the comparison and throws too.
    if (!(std::fabs(scaled) < 9.2e18)) throw EVariantError(OLESTR("Переполнение при преобразовании в тип (Currency)"));
    return Currency{static_cast<std::int64_t>(scaled)};
}

// std::nearbyint rounds in the current floating-point mode, which is to-nearest-even by default,
// so 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double d) { return std::nearbyint(d); }

bool IsOrdinalType(VARTYPE vt) {
    switch (vt) {
        case VT_I2: case VT_I4: case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
            return true;
        default: return false;
    }
}

bool IsNumericType(VARTYPE vt) { return IsOrdinalType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY; }

bool IsStringType(VARTYPE vt) { return vt == VT_BSTR || vt == VT_LPSTR || vt == VT_LPWSTR; }

// References are followed first and then only the VT_BYREF flag is cleared, so a reference to a
// VT_I4 reports VT_I4 while an array flag stays.
VARTYPE BaseType(const VARIANT &v) {
    const VARIANT *p = FollowReferences(&v);
    return static_cast<VARTYPE>(p->vt & ~VT_BYREF);
}

Variant Deref(const VARIANT &v) {
    const VARIANT *p = FollowReferences(&v);
    Variant out;
    // VariantCopyInd copies through the final by-reference link, so the result owns a plain value;
    // a type it cannot copy is reported as a failed conversion to Variant.
    if (FAILED(VariantCopyInd(out.ptr(), const_cast<VARIANT *>(p)))) CannotConvert(p->vt, "Variant");
    return out;
}

std::int64_t VarToInt64(const VARIANT &in) {
    Variant d = Deref(in);
    const VARIANT &v = d.get();
    if (IsOrdinalType(v.vt)) return OrdinalValue(v);
    if (v.vt == VT_CY) {
        // Currency rounds half to even to a whole number.
        std::int64_t q = v.cyVal.int64 / 10000, r = v.cyVal.int64 % 10000;
        if (r > 5000 || (r == 5000 && (q & 1))) ++q;
        if (r < -5000 || (r == -5000 && (q & 1))) --q;
        return q;
    }
    if (v.vt == VT_BSTR) {
        // A text that is a plain integer after trimming, with an optional leading '+', is read
        // exactly by from_chars. This keeps precision that a double would lose above 2^53.
        WideString text = Trim(platform::BstrText(v.bstrVal));
        std::string ascii = platform::WideToUtf8(text);
        std::int64_t n = 0;
        auto [ptr, ec] = std::from_chars(ascii.data() + (ascii.size() && ascii[0] == '+' ? 1 : 0),
                                         ascii.data() + ascii.size(), n);
        if (ec == std::errc() && ptr == ascii.data() + ascii.size() && !ascii.empty()) return n;
    }
    // Every other case, such as the text "2.5", a date text, or a floating value, goes through
    // DoubleOf and is rounded half to even, so "2.5" gives 2.
    double x = DoubleOf(d, "Integer");
    double r = RoundHalfEven(x);
    // Results outside about ±9.2e18, and NaN, throw and are never cast.
    if (!(r >= -9.2e18 && r <= 9.2e18)) CannotConvert(v.vt, "Integer");
    return static_cast<std::int64_t>(r);
}

std::int32_t VarToInt(const VARIANT &v) {
    std::int64_t n = VarToInt64(v);
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
        // Unsigned 32-bit values keep their bits, as the host's conversion does.
        if (n > 0 && n <= 0xFFFFFFFFLL) return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
        throw EVariantError(OLESTR("Переполнение при преобразовании в тип (Integer)"));
    }
    return static_cast<std::int32_t>(n);
}

bool VarToBool(const VARIANT &in) {
    Variant d = Deref(in);
    const VARIANT &v = d.get();
    if (v.vt == VT_BOOL) return v.boolVal != 0;
    if (v.vt == VT_EMPTY) return false;
    if (IsOrdinalType(v.vt)) return OrdinalValue(v) != 0;
    // Text is trimmed and matched against "True" and "False", ignoring ASCII case, before it is
    // tried as a number; "0.0" is false and "yes" throws.
    if (v.vt == VT_BSTR) {
        WideString text = Trim(platform::BstrText(v.bstrVal));
        if (platform::SameTextAscii(text, OLESTR("True"))) return true;
        if (platform::SameTextAscii(text, OLESTR("False"))) return false;
        if (auto n = TryStrToFloat(text)) return *n != 0.0;
        throw EConvertError(OLESTR("'") + text + OLESTR("' не является логическим значением"));
    }
    // Floating, currency and date values are true when nonzero; VT_NULL and the remaining types
    // end in CannotConvert.
    return DoubleOf(d, "Boolean") != 0.0;
}

double VarToDouble(const VARIANT &in) { return DoubleOf(Deref(in), "Double"); }

Currency VarToCurr(const VARIANT &in) {
    Variant d = Deref(in);
    // A currency value passes through with its scaled integer unchanged.
    if (d.vt() == VT_CY) return Currency{d.get().cyVal.int64};
    if (IsOrdinalType(d.vt())) {
        const std::int64_t whole = OrdinalValue(d.get());
        // kLimit is the largest whole number that can be multiplied by 10000 without overflowing
        // int64.
        constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10000;
        // VT_UI8 is also checked on its unsigned value, because OrdinalValue gives a negative,
        // in-range-looking number for values above the int64 maximum.
        if (whole > kLimit || whole < -kLimit || (d.vt() == VT_UI8 && d.get().ullVal > static_cast<std::uint64_t>(kLimit)))
            throw EVariantError(OLESTR("Переполнение при преобразовании в тип (Currency)"));
        return Currency{whole * 10000};
    }
    // Floating, date and text values are scaled and rounded by DoubleToCurr.
    return DoubleToCurr(DoubleOf(d, "Currency"));
}

double VarToDateTime(const VARIANT &in) {
    Variant d = Deref(in);
    // For text, the date reading is tried before the number reading, the reverse of DoubleOf, so a
    // text that fits both becomes a date here.
    if (d.vt() == VT_BSTR) {
        WideString text = platform::BstrText(d.get().bstrVal);
        if (auto dt = TryStrToDateTime(text)) return *dt;
        if (auto n = TryStrToFloat(text)) return *n;
        throw EConvertError(OLESTR("'") + text + OLESTR("' не является датой и временем"));
    }
    return DoubleOf(d, "Date");
}

WideString VarToStr(const VARIANT &in) {
    Variant d = Deref(in);
    const VARIANT &v = d.get();
    // VT_NULL gives an empty string, the same as VT_EMPTY.
    switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL: return {};
        case VT_BSTR: return platform::BstrText(v.bstrVal);
        case VT_BOOL: return v.boolVal ? OLESTR("True") : OLESTR("False");
        case VT_R4: return FloatToStr(v.fltVal);
        case VT_R8: return FloatToStr(v.dblVal);
        case VT_CY: return CurrToStr(Currency{v.cyVal.int64});
        case VT_DATE: return DateTimeToStr(v.date);
        default:
            if (IsOrdinalType(v.vt)) {
                // VT_UI8 is printed from its unsigned field, since OrdinalValue would show values
                // above the int64 maximum as negatives.
                if (v.vt == VT_UI8) return platform::Utf8ToWide(std::to_string(v.ullVal));
                return platform::Utf8ToWide(std::to_string(OrdinalValue(v)));
            }
            CannotConvert(v.vt, "String");
    }
}

std::optional<double> TryStrToFloat(WideStringView text) {
    WideString t = Trim(text);
    // Blank or whitespace-only text is not a number.
    if (t.empty()) return std::nullopt;
    OLECHAR sep = platform::CurrentLocale().decimalSeparator;
    std::string ascii;
    bool seenSep = false;
    for (OLECHAR c : t) {
        // Only the first locale decimal separator becomes '.'. A second one, a '.' under a comma
        // locale, inner spaces or group separators all fail. Under a comma locale "1,5e3" becomes
        // "1.5e3" and reads 1500.
        if (c == sep && !seenSep) {
            ascii.push_back('.');
            seenSep = true;
        } else if ((c >= OLESTR('0') && c <= OLESTR('9')) || c == OLESTR('+') || c == OLESTR('-') || c == OLESTR('e') ||
                   c == OLESTR('E')) {
            ascii.push_back(static_cast<char>(c));
        } else {
            return std::nullopt;
        }
    }
    const char *b = ascii.c_str();
    // from_chars does not accept a leading '+', so one is skipped here.
    if (*b == '+') ++b;
    double value = 0;
    auto [ptr, ec] = std::from_chars(b, ascii.c_str() + ascii.size(), value);
    // Characters that from_chars leaves unread reject the whole text; "1e" stops after the '1' and
    // fails.
    if (ec != std::errc() || ptr != ascii.c_str() + ascii.size()) return std::nullopt;
    return value;
}

std::optional<double> TryStrToDateTime(WideStringView input) {
    WideString text = Trim(input);
    const platform::LocaleFormat &loc = platform::CurrentLocale();
    platform::LocalTime t;
    std::size_t i = 0;
    bool haveDate = false;
    // Date part: three numbers in the locale's order, separated by its date separator.
    {
        // The date is read with its own index j, so when there is no full date, i stays at 0 and
        // the whole text is read as a time.
        std::size_t j = 0;
        int parts[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        int n = 0;
        while (n < 3) {
            std::size_t start = j;
            // Each part takes up to four digits. The separator may be the locale's date separator
            // or any of '.', '/' and '-'.
            if (!ReadInt(text, j, parts[n], 4)) break;
            digits[n] = static_cast<int>(j - start);
            ++n;
            if (n < 3) {
                if (j < text.size() && (text[j] == loc.dateSeparator || text[j] == OLESTR('.') || text[j] == OLESTR('/') ||
                                        text[j] == OLESTR('-')))
                    ++j;
                else
                    break;
            }
        }
        // The parts are mapped through loc.dateOrder: under order "dmy", the numbers 5, 3 and 24
        // give day 5, month 3 and year 2024.
        if (n == 3) {
            int y = 0, m = 0, d = 0, yDigits = 0;
            for (int k = 0; k < 3; ++k) {
                switch (loc.dateOrder[k]) {
                    case 'y': y = parts[k]; yDigits = digits[k]; break;
                    case 'm': m = parts[k]; break;
                    default: d = parts[k]; break;
                }
            }
            // A year of one or two digits is windowed: below 50 maps to 20xx and 50 or more to
            // 19xx, so 75 means 1975. Three- and four-digit years are taken as written.
            if (yDigits <= 2) y += y < 50 ? 2000 : 1900;
            // An impossible date, such as day 31 of month 4, makes the whole text fail; it is not
            // retried as a time.
            if (!ValidDate(y, m, d)) return std::nullopt;
            t.year = y;
            t.month = m;
            t.day = d;
            haveDate = true;
            i = j;
            while (i < text.size() && text[i] == OLESTR(' ')) ++i;
        }
    }
    bool haveTime = false;
    // After the date and any spaces, whatever remains must be a time, so a date followed by
    // anything else fails.
    if (i < text.size()) {
        int h = 0, mi = 0, s = 0, ms = 0;
        // Hours and minutes are required, each up to two digits, joined by the locale time
        // separator or ':'. Seconds and a fraction of up to three digits, after '.' or the decimal
        // separator, are optional.
        if (!ReadInt(text, i, h, 2) || i >= text.size() || (text[i] != loc.timeSeparator && text[i] != OLESTR(':')))
            return std::nullopt;
        ++i;
        if (!ReadInt(text, i, mi, 2)) return std::nullopt;
        if (i < text.size() && (text[i] == loc.timeSeparator || text[i] == OLESTR(':'))) {
            ++i;
            if (!ReadInt(text, i, s, 2)) return std::nullopt;
            if (i < text.size() && (text[i] == OLESTR('.') || text[i] == loc.decimalSeparator)) {
                ++i;
                if (!ReadInt(text, i, ms, 3)) return std::nullopt;
            }
        }
        // The whole text must be consumed and every field must be in range; "24:00" and "12:60"
        // fail.
        if (i != text.size() || h > 23 || mi > 59 || s > 59) return std::nullopt;
        t.hour = h;
        t.minute = mi;
        t.second = s;
        t.millisecond = ms;
        haveTime = true;
    }
    // Text that yields neither a date nor a time, including empty text, fails.
    if (!haveDate && !haveTime) return std::nullopt;
    return platform::LocalTimeToOleDate(t);
}

WideString FloatToStr(double d) {
    if (std::isnan(d)) return OLESTR("NAN");
    if (std::isinf(d)) return d > 0 ? OLESTR("INF") : OLESTR("-INF");
    char buf[64];
    // The general format with 15 significant digits hides binary noise, so 0.1 + 0.2 prints "0.3";
    // 1e20 comes out as "1e+20" and then "1E20".
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    return WithLocaleSeparator(HostExponent(std::string(buf, r.ptr)));
}

namespace {

template <class Real>
WideString ShortestText(Real d) {
    if (std::isnan(d)) return OLESTR("NAN");
    if (std::isinf(d)) return d > 0 ? OLESTR("INF") : OLESTR("-INF");
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same value of
    // type Real, so 0.1f prints "0.1" rather than the digits of its double widening.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return WithLocaleSeparator(HostExponent(std::string(buf, r.ptr)));
}

}  // namespace

WideString FloatToStrShortest(double d) { return ShortestText(d); }

WideString SingleToStrShortest(float f) { return ShortestText(f); }

WideString DateTimeToStr(double oleDate) {
    platform::LocalTime t = platform::OleDateToLocalTime(oleDate);
    const platform::LocaleFormat &loc = platform::CurrentLocale();
    WideString out;
    // The date is always written in locale order, with the separator between fields, two-digit day
    // and month, and a four-digit year.
    for (int k = 0; k < 3; ++k) {
        if (k) out.push_back(loc.dateSeparator);
        switch (loc.dateOrder[k]) {
            case 'y': out += Pad(t.year, 4); break;
            case 'm': out += Pad(t.month, 2); break;
            default: out += Pad(t.day, 2); break;
        }
    }
    // The time is added only when hours, minutes or seconds are nonzero, so midnight prints as a
    // date alone, and milliseconds are never written. Under "dmy", '.' and ':', 14:30 gives
    // "DD.MM.YYYY 14:30:00".
    if (t.hour || t.minute || t.second) {
        out.push_back(OLESTR(' '));
        out += Pad(t.hour, 2) + loc.timeSeparator + Pad(t.minute, 2) + loc.timeSeparator + Pad(t.second, 2);
    }
    return out;
}
