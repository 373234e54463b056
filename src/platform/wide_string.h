// The host's text type: UTF-16 in OLECHAR units (wchar_t on Windows, char16_t elsewhere), and the
// small helpers that move between it and BSTR.
#pragma once

#include <string>
#include <string_view>

#include "platform/oleauto.h"

using WideString = std::basic_string<OLECHAR>;
using WideStringView = std::basic_string_view<OLECHAR>;

namespace platform {

// A new BSTR holding the text; the caller frees it with SysFreeString.
BSTR AllocBstr(WideStringView text);
// The text of a BSTR; a null BSTR is the empty text.
WideString BstrText(const OLECHAR *bstr);

// UTF-8 <-> UTF-16. Invalid sequences become U+FFFD.
WideString Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(WideStringView wide);

// ASCII letters folded to upper case; every other character unchanged.
WideString AsciiUpper(WideStringView text);
bool SameTextAscii(WideStringView a, WideStringView b);

}  // namespace platform
