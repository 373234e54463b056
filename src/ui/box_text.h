// Texts typed into the settings window's boxes: trimming, and a box of decimal digits read as a
// number.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/wide_string.h"

// The text without leading and trailing blanks and tabs.
WideString TrimmedBoxText(const WideString &Text);
// A non-empty text of at most MaxDigits decimal digits as a number; nullopt for anything else.
std::optional<std::int64_t> DigitsNumber(WideStringView Text, std::size_t MaxDigits);
