// Small text helpers of the template code: names compared without regard to case (Latin and
// Cyrillic letters), trimming, and the single-byte texts of format codes put into host text.
#pragma once

#include <string_view>

#include "platform/wide_string.h"

namespace templates {

// Folds A-Z and the Cyrillic capitals (А-Я, Ё and the other U+0400 block capitals) to lower case.
OLECHAR FoldCase(OLECHAR c);
bool SameTextCI(WideStringView a, WideStringView b);

// Without spaces and control characters at either end.
WideString TrimText(WideStringView s);

// A single-byte (code page 1251) text as host text.
WideString AnsiToWide(std::string_view bytes);

}  // namespace templates
