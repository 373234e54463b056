// The result codes as the host sees them: the common codes and texts (common/result_codes.h)
// and the [code, text] array a failed public method hands back (MakeErrorOutput).
#pragma once

#include <cstdint>

#include "automation/variant.h"
#include "common/result_codes.h"
#include "platform/wide_string.h"

// A one-dimensional variant array, lower bound 0: [VT_I4 code, VT_BSTR text]. An empty
// description is replaced by GetResultText of the code.
Variant MakeErrorOutput(std::int32_t ResultCode, WideStringView Description = {});
