// Fuzzes the expression evaluator: any text, with "." or "," as the decimal separator, must end
// in a result or an error code with a sane position, never in a crash, a hang or a sanitizer
// report. An error always leaves the result 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/locale.h"
#include "templates/NewMathParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    platform::LocaleFormat f;
    f.decimalSeparator = (data[0] & 1) ? OLESTR(',') : OLESTR('.');
    platform::SetLocaleForTests(f);
    // Bytes below 0x80 stand for themselves; others for Cyrillic letters, to reach error 2.
    WideString text;
    for (std::size_t i = 1; i < size; ++i)
        text.push_back(data[i] < 0x80 ? static_cast<OLECHAR>(data[i]) : static_cast<OLECHAR>(0x0400 + data[i] - 0x80));

    templates::TMathParser parser;
    parser.SetExpression(text);
    const int setCode = parser.GetLastError().FCode;
    const double result = parser.ParserResult();
    const templates::TError &e = parser.GetLastError();
    if (setCode != 0 && e.FCode != setCode) std::abort();
    if (e.FCode != 0 && result != 0) std::abort();
    // Positions count in the prepared text, which grows by 3 for each exponent written out.
    if (e.FCode != 0 && e.FPosition != -1 && (e.FPosition < 1 || e.FPosition > static_cast<int>(4 * text.size() + 1)))
        std::abort();
    WideString message;
    templates::GetErrorText(e.FCode, message);
    return 0;
}
