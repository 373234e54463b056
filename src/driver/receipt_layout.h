// The printed lines the driver composes itself on receipts: the separator, two-column,
// right-aligned and centred lines of a given row width, amounts and quantities in the locale's
// number format, numbers with four digits, and the blank test of host texts. Texts are host text
// (UTF-16); the caller converts a finished line for the registrar.
#pragma once

#include <cstdint>

#include "automation/variant_convert.h"
#include "platform/wide_string.h"

namespace receipt_layout {

// True when the text is empty once spaces and control characters are trimmed at both ends.
bool IsBlank(WideStringView text);
// The text without spaces and control characters at either end.
WideString Trimmed(WideStringView text);

// Latin and Cyrillic letters in upper case.
WideString UpperCase(WideStringView text);

// Width characters "=".
WideString Separator(std::size_t width);
// Left text, spaces, right text in width characters; a right text of width characters or more
// is cut to width and the left text dropped; a long left text is cut and touches the right one.
WideString TwoColumns(WideStringView left, WideStringView right, std::size_t width);
WideString RightAligned(WideStringView text, std::size_t width);
// The trimmed text centred in width characters (an odd space to the right); a longer text keeps its
// middle width characters (an odd character cut from the right).
WideString Centred(WideStringView text, std::size_t width);

// "0.00" from a currency value and "0.000" from a quantity, with the locale's decimal separator;
// halves round away from zero, as printed amounts always have.
WideString Amount(Currency value);
WideString Amount(double value);
WideString QuantityText(double value);
// Decimal, padded on the left with "0" to at least four digits.
WideString FourDigits(std::int32_t value);
// "dd-mm-yy hh:nn".
WideString ReceiptDateText(double oleDate);

}  // namespace receipt_layout
