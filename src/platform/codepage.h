// Fixed single-byte code pages: 1251 (the host's "ANSI" text, the debug log) and 866 (from which
// the registrar's character set derives). The tables are ours, so the conversion does not depend
// on the code pages the machine happens to be set to.
#pragma once

#include <string>
#include <string_view>

#include "platform/wide_string.h"

namespace platform {

enum class CodePage { Cp1251 = 1251, Cp866 = 866 };

// One byte to its UTF-16 character. A byte the code page leaves undefined maps to the control
// character of the same value, as Windows does.
OLECHAR ByteToWide(CodePage cp, unsigned char byte);
// One UTF-16 character to its byte; characters the code page lacks become '?'.
unsigned char WideToByte(CodePage cp, OLECHAR ch);

std::string WideToCodePage(CodePage cp, WideStringView text);
WideString CodePageToWide(CodePage cp, std::string_view bytes);

}  // namespace platform
