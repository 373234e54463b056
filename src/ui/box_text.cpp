// Trimming and reading the digits boxes of the settings window.
#include "ui/box_text.h"

// Blanks and tabs are cut from both ends. An empty or all-blank text gives an empty string,
// because find_first_not_of then returns npos.
WideString TrimmedBoxText(const WideString &Text) {
    const std::size_t first = Text.find_first_not_of(OLESTR(" \t"));
    if (first == WideString::npos) return {};
    return Text.substr(first, Text.find_last_not_of(OLESTR(" \t")) - first + 1);
}

// Leading zeros count as digits: "042" with MaxDigits 3 gives 42, while "+42", " 42" and "1234"
// give nullopt.
std::optional<std::int64_t> DigitsNumber(WideStringView Text, std::size_t MaxDigits) {
    if (Text.empty() || Text.size() > MaxDigits) return std::nullopt;
    std::int64_t n = 0;
    for (OLECHAR c : Text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}
