// TParser: the evaluator's tokeniser. Turns the expression text into items: numbers in the
// computer's number format, operator characters, brackets, ";" separators, and names (functions
// from the operator list, anything else a variable). Unknown characters stop it with error 2.
#include <charconv>
#include <string>

#include "platform/locale.h"
#include "templates/math_stages.h"

namespace templates {

namespace {

bool IsDigit(OLECHAR c) { return c >= '0' && c <= '9'; }
bool IsLetter(OLECHAR c) { return c >= 'a' && c <= 'z'; }
bool IsNameStart(OLECHAR c) { return c == '_' || IsLetter(c); }
bool IsNameChar(OLECHAR c) { return IsNameStart(c) || IsDigit(c); }
bool IsNumberChar(OLECHAR c) { return IsDigit(c) || c == '.' || c == ','; }
char Narrow(OLECHAR c) { return c < 0x80 ? static_cast<char>(c) : '\x7f'; }

// The number text with every "." and "," already turned into the separator: valid when it holds
// at least one digit and at most one separator, as the system's number reader accepts it.
bool ConvertNumber(const WideString &digits, OLECHAR separator, double &value) {
    std::string ascii;
    ascii.reserve(digits.size());
    int separators = 0;
    for (OLECHAR c : digits) {
        if (c == separator) {
            ++separators;
            ascii.push_back('.');
        } else if (IsDigit(c)) {
            ascii.push_back(static_cast<char>(c));
        } else {
            return false;
        }
    }
    if (separators > 1 || ascii.size() == static_cast<size_t>(separators)) return false;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return ec == std::errc() && end == ascii.data() + ascii.size();
}

}  // namespace

WideString PrepareExpressionText(WideStringView text) {
    WideString lower(text);
    for (OLECHAR &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<OLECHAR>(c - 'A' + 'a');
    auto at = [&](size_t i) -> OLECHAR { return i < lower.size() ? lower[i] : OLECHAR(0); };
    WideString out;
    out.reserve(lower.size() + 8);
    for (size_t i = 0; i < lower.size(); ++i) {
        const OLECHAR c = lower[i];
        const bool inner = i >= 1 && i + 1 < lower.size();
        const bool exponent = c == 'e' && inner &&
                              (IsDigit(at(i - 1)) || at(i - 1) == ')' || at(i - 1) == ']') &&
                              (IsDigit(at(i + 1)) ||
                               ((at(i + 1) == '+' || at(i + 1) == '-') && IsDigit(at(i + 2))));
        if (exponent)
            out.append(OLESTR("*10^"));
        else
            out.push_back(c);
    }
    return out;
}

void TParser::ExpressionToStack(WideStringView source, TParserStack &items) {
    items.Clear();
    WideString text = PrepareExpressionText(source);
    size_t i = 0;
    while (i < text.size() && !FError.IsSet()) {
        const OLECHAR c = text[i];
        const int pos = static_cast<int>(i) + 1;
        const char n = Narrow(c);
        if (c == ' ') {
            ++i;
        } else if (IsOperatorChar(n) || IsLeftBracketChar(n) || IsRightBracketChar(n)) {
            items.Add(TParserItem(std::string_view(&n, 1), pos));
            ++i;
        } else if (c == ';') {
            items.Add(TParserItem(tsSeparator, pos, ";"));
            ++i;
        } else if (IsNameStart(c)) {
            i = ScanName(text, i, items);
        } else if (IsNumberChar(c)) {
            i = static_cast<size_t>(ScanNumber(text, i, items));
        } else {
            FError.Set(meInvalidChar, pos);
        }
    }
}

size_t TParser::ScanName(const WideString &text, size_t start, TParserStack &items) {
    size_t end = start;
    std::string name;
    while (end < text.size() && IsNameChar(text[end])) name.push_back(static_cast<char>(text[end++]));
    const int pos = static_cast<int>(start) + 1;
    const int index = FOperators.IndexOfName(name);
    if (index >= 0) {
        TParserItem item(FOperators[index].FName, pos);
        item.FOperatorIndex = index;
        items.Add(std::move(item));
    } else {
        items.Add(TParserItem(tsVariable, pos, name));
    }
    return end;
}

// Reads a number of digits, "." and ",". With "," as the decimal separator a number that ends in
// one gives that last character back as a ";" separator, so "max(1, 2)" reads as max(1;2).
int TParser::ScanNumber(WideString &text, size_t start, TParserStack &items) {
    const OLECHAR separator = platform::CurrentLocale().decimalSeparator;
    size_t end = start;
    WideString number;
    while (end < text.size() && IsNumberChar(text[end])) {
        const OLECHAR c = text[end++];
        number.push_back(IsDigit(c) ? c : separator);
    }
    if (separator == ',' && number.back() == ',') {
        number.pop_back();
        --end;
        text[end] = ';';
    }
    const int after = static_cast<int>(end) + 1;
    double value = 0;
    if (ConvertNumber(number, separator, value))
        items.Add(TParserItem(value, after));
    else
        FError.Set(meInvalidFloat, after);
    return static_cast<int>(end);
}

}  // namespace templates
