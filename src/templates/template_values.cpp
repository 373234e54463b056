// Conversion and formatting of template field values.
#include "templates/template_values.h"

#include <charconv>
#include <cmath>
#include <string>

#include "automation/variant_convert.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "templates/NewMathParser.h"
#include "templates/date_format.h"
#include "templates/template_array.h"
#include "templates/template_text.h"

namespace templates {

namespace {

// Widths and decimals beyond these are cut to them: a Format entry cannot make one field take
// unbounded memory.
constexpr int kMaxNumberWidth = 1024;
// Also sizes the character buffer in FixedText.
constexpr int kMaxDecimals = 1024;

OLECHAR DecimalSeparator() { return platform::CurrentLocale().decimalSeparator; }

// Both separators become the system's: with ',' as separator, "1.5" reads as "1,5". Text that does
// not parse gives 0.
double TextToNumber(WideStringView text) {
    WideString t(text);
    const OLECHAR sep = DecimalSeparator();
    for (OLECHAR &c : t) {
        if (sep == '.' && c == ',') c = '.';
        else if (sep != '.' && c == '.') c = sep;
    }
    return TryStrToFloat(t).value_or(0.0);
}

int HexDigit(OLECHAR c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pairs of hexadecimal digits (spaces ignored) to characters of code page 1251, so that each
// byte reaches the printer unchanged; a pair that is not hexadecimal gives code 0.
WideString HexToText(WideStringView text) {
    // Spaces are dropped first, so "41 42" and "4142" give the same two characters; an odd last
    // digit is ignored by the loop bound.
    WideString digits;
    for (OLECHAR c : text)
        if (c != ' ') digits.push_back(c);
    WideString out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
        const unsigned char code = (hi < 0 || lo < 0) ? 0 : static_cast<unsigned char>(hi * 16 + lo);
        out.push_back(platform::ByteToWide(platform::CodePage::Cp1251, code));
    }
    return out;
}

// One leading '+' is allowed and a '-' is read as negative; trailing text, a lone '+' or an
// out-of-range value gives no value.
std::optional<int> ParseInt(WideStringView text) {
    const std::string ascii = platform::WideToUtf8(TrimText(text));
    const char *begin = ascii.data() + (!ascii.empty() && ascii[0] == '+' ? 1 : 0);
    int value = 0;
    const auto [end, ec] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.data() + ascii.size() || begin == end) return std::nullopt;
    return value;
}

// An integer entry: the Latin one when it holds an integer, else its Cyrillic twin, else -1.
int IntEntry(const TFormatEntries &entries, const OLECHAR *latin, const OLECHAR *cyrillic) {
    // A Latin entry that is not an integer falls back to the Cyrillic one; a negative integer is
    // returned as it stands, and FormatNumber treats it like a missing entry.
    for (const OLECHAR *name : {latin, cyrillic})
        if (auto text = entries.Find(name))
            if (auto n = ParseInt(*text)) return *n;
    return -1;
}

// A text entry: the Latin one when present, even empty (an empty NDS= means no replacement);
// its Cyrillic twin only when the Latin entry is absent.
WideString TextEntry(const TFormatEntries &entries, const OLECHAR *latin, const OLECHAR *cyrillic) {
    // An entry absent under both names gives an empty text.
    auto text = entries.Find(latin);
    if (!text) text = entries.Find(cyrillic);
    return text.value_or(WideString());
}

WideString Replaced(WideStringView text, OLECHAR what, WideStringView by) {
    WideString out;
    out.reserve(text.size());
    for (OLECHAR c : text) {
        if (c == what) out.append(by);
        else out.push_back(c);
    }
    return out;
}

// printf's "%*.*f": decimals < 0 writes no decimals, the number right-aligned in width with
// spaces, the system's decimal separator.
WideString FixedText(double value, int width, int decimals) {
    // Infinite and NaN values are written as "inf", "-inf" or "nan", padded on the left to width.
    if (std::isnan(value) || std::isinf(value)) {
        const char *s = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        WideString t = platform::Utf8ToWide(s);
        return t.size() < static_cast<size_t>(width) ? WideString(width - t.size(), ' ') + t : t;
    }
    char buf[2 * kMaxDecimals + 400];
    // Example: 3.14159 with width 8 and decimals 2 gives "3.14", then "3,14" with a ',' separator,
    // then four spaces in front.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    WideString t = Replaced(platform::Utf8ToWide(std::string_view(buf, r.ptr - buf)), '.',
                            WideStringView(&platform::CurrentLocale().decimalSeparator, 1));
    if (t.size() < static_cast<size_t>(width)) t.insert(0, width - t.size(), ' ');
    return t;
}

// EXPR: the entry in upper case with each "V" replaced by the value's text, evaluated. False
// when the evaluator reports an error as soon as the expression is set, or throws.
bool EvaluateExpression(WideStringView expr, WideStringView valueText, double &number) {
    // The expression is upper-cased before the value is inserted, so 'v' also counts while the
    // value text keeps its case; "v*2" with "12" becomes "12*2".
    WideString text;
    for (OLECHAR c : platform::AsciiUpper(expr)) {
        if (c == 'V') text.append(valueText);
        else text.push_back(c);
    }
    try {
        TMathParser parser;
        parser.SetExpression(text);
        // An error recorded by SetExpression ends the evaluation before ParserResult is asked for.
        if (parser.GetLastError().FCode != 0) return false;
        number = parser.ParserResult();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void FormatNumber(double number, WideString &text, const TFormatEntries &entries) {
    // A blank EXPR entry is ignored. On failure the text becomes "Error" and no other entry
    // applies; on success only number changes, so the result shows in the text only when ND or NFD
    // rewrite it below.
    if (auto expr = entries.Find(OLESTR("EXPR")); expr && !TrimText(*expr).empty()) {
        if (!EvaluateExpression(*expr, text, number)) {
            text = OLESTR("Error");
            return;
        }
    }
    // A missing or non-integer entry stays -1, meaning not set; larger values are cut to the caps.
    const int width = std::min(IntEntry(entries, OLESTR("ND"), OLESTR("ЧЦ")), kMaxNumberWidth);
    const int decimals = std::min(IntEntry(entries, OLESTR("NFD"), OLESTR("ЧДЦ")), kMaxDecimals);
    const WideString separator = TextEntry(entries, OLESTR("NDS"), OLESTR("ЧРД"));
    // The entry's presence alone counts, whatever its value.
    const bool leadingZeros = entries.Find(OLESTR("NLZ")) || entries.Find(OLESTR("ЧВН"));
    // With neither width nor decimals the text from TypedValueText is kept; a width alone gives no
    // decimals.
    if (width >= 0 && decimals >= 0) text = FixedText(number, width, decimals);
    else if (width >= 0) text = FixedText(number, width, 0);
    else if (decimals >= 0) text = FixedText(number, 0, decimals);
    // Applies to whatever text came out above, including an unformatted one.
    if (!separator.empty()) text = Replaced(text, DecimalSeparator(), separator);
    // Every space turns into '0', not only the padding: "   3,5" becomes "0003,5".
    if (leadingZeros)
        for (OLECHAR &c : text)
            if (c == ' ') c = '0';
}

void FormatDate(double date, WideString &text, const TFormatEntries &entries) {
    const WideString pattern = TextEntry(entries, OLESTR("DF"), OLESTR("ДФ"));
    // An empty DF leaves the text as TypedValueText wrote it.
    if (!pattern.empty()) text = FormatDatePattern(LatinDatePattern(pattern), date);
}

// Text must parse as a date and time or this throws; empty gives 0, and numbers and dates pass
// their Number through.
double ToDate(const TTypedValue &value) {
    switch (value.Kind) {
        case TTypedValue::tvText:
            if (auto d = TryStrToDateTime(value.Text)) return *d;
            throw ETemplateError(OLESTR("'") + value.Text + OLESTR("' не является датой и временем"));
        case TTypedValue::tvEmpty: return 0;
        default: return value.Number;
    }
}

}  // namespace

WideString ValueText(const VARIANT &value) {
    const Variant v = Deref(value);
    // By-reference values are followed first; a date outside the valid OLE range throws rather
    // than being written.
    if (v.vt() == VT_DATE && !IsValidOleDate(v.get().date)) throw ETemplateError(OLESTR("Неверное значение даты"));
    return VarToStr(v);
}

TTypedValue ConvertTextByType(WideStringView text, int type) {
    // Wrapping the text in a string variant sends it down the string paths of ConvertByType: a
    // number read by TextToNumber, a date kept as text.
    const Variant v = Variant::Str(text);
    return ConvertByType(v.get(), type);
}

TTypedValue ConvertByType(const VARIANT &value, int type) {
    TTypedValue out;
    // An unknown type leaves out default-constructed.
    switch (type) {
        case ftText:
        case ftText2:
            out.Kind = TTypedValue::tvText;
            out.Text = ValueText(value);
            break;
        case ftNumber:
            out.Kind = TTypedValue::tvNumber;
            out.Number = BaseType(value) == VT_BSTR ? TextToNumber(ValueText(value)) : VarToDouble(value);
            break;
        case ftDateTime:
            // A date given as a string stays text here; FormatParameterValue parses it later
            // through ToDate, where a bad one throws.
            if (BaseType(value) == VT_BSTR) {
                out.Kind = TTypedValue::tvText;
                out.Text = ValueText(value);
            } else {
                out.Kind = TTypedValue::tvDate;
                out.Number = VarToDateTime(value);
            }
            break;
        case ftHexBytes:
            out.Kind = TTypedValue::tvText;
            out.Text = HexToText(ValueText(value));
            break;
        default:
            break;
    }
    return out;
}

WideString TypedValueText(const TTypedValue &value) {
    switch (value.Kind) {
        case TTypedValue::tvText: return value.Text;
        case TTypedValue::tvNumber: return FloatToStr(value.Number);
        case TTypedValue::tvDate:
            if (!IsValidOleDate(value.Number)) throw ETemplateError(OLESTR("Неверное значение даты"));
            return DateTimeToStr(value.Number);
        default: return {};
    }
}

TFormatEntries::TFormatEntries(WideStringView format) {
    size_t start = 0;
    // The <= lets the segment after the last ';' be read. Segments without '=' are skipped, names
    // are trimmed and values kept as they are, everything after the first '=' included, so "ND=10;
    // NFD=2" gives ND and NFD.
    while (start <= format.size()) {
        size_t end = format.find(';', start);
        if (end == WideStringView::npos) end = format.size();
        const WideStringView entry = format.substr(start, end - start);
        if (const size_t eq = entry.find('='); eq != WideStringView::npos)
            FEntries.emplace_back(TrimText(entry.substr(0, eq)), WideString(entry.substr(eq + 1)));
        start = end + 1;
    }
}

std::optional<WideString> TFormatEntries::Find(WideStringView name) const {
    // The first matching name wins, compared with Latin and Cyrillic case folded.
    for (const auto &[n, v] : FEntries)
        if (SameTextCI(n, name)) return v;
    return std::nullopt;
}

WideString FormatParameterValue(const TTypedValue &value, int type, WideStringView format) {
    WideString text;
    try {
        TTypedValue v = value;
        // Date fields are converted before any text is made, so a text that is not a date makes
        // the whole result empty.
        if (type == ftDateTime) {
            v.Number = ToDate(v);
            v.Kind = TTypedValue::tvDate;
        }
        text = TypedValueText(v);
        // Text and hex fields, and any field without a format, get only the plain text.
        if ((type != ftNumber && type != ftDateTime) || format.empty()) return text;
        const TFormatEntries entries(format);
        if (type == ftNumber) FormatNumber(v.Number, text, entries);
        else FormatDate(v.Number, text, entries);
    } catch (const std::exception &) {
        // the text stays as far as it had come
    }
    return text;
}

}  // namespace templates
