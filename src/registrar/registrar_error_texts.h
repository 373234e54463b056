// Texts of the result codes from 3501 on: the registrar's own errors (3501 + code), the task
// errors of link protocol version 3, the TCP link's errors, the driver's own 4009 and 4010, and
// the texts of the registrar's extended errors (result 3739). Codes below 3501 take the common
// texts of common/result_codes.h.
#pragma once

#include <cstdint>

#include "platform/wide_string.h"

namespace registrar {

// The text of a result code: below 3501 the common text; from 3501 on this layer's text, else
// DefaultText when not empty, else "Неизвестная ошибка".
WideString RegistrarResultText(std::int32_t Code, WideStringView DefaultText = {});
// The text of an extended registrar error code; empty for a code without one.
WideString ExtendedErrorText(std::int32_t Code);

}  // namespace registrar
