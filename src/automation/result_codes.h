// Result codes: 0 for success, otherwise a code of the common table below (shared by every
// device class of the family) or a code the driver adds. Every host-visible method ends in a
// code and a description; a failed public method hands back [code, text] (MakeErrorOutput).
#pragma once

#include <cstddef>
#include <cstdint>

#include "automation/variant.h"
#include "platform/wide_string.h"

// Codes the core itself uses.
constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultUnknownError = 1001;          // also: an exception escaped a handler
constexpr std::int32_t kResultNotSupported = 1003;
constexpr std::int32_t kResultBadParameters = 1004;
constexpr std::int32_t kResultNoAnswer = 1007;
constexpr std::int32_t kResultPortUnavailable = 1011;
constexpr std::int32_t kResultProtocolError = 1014;
constexpr std::int32_t kResultBadDeviceParameters = 1020;
constexpr std::int32_t kResultTemplateNotFound = 3007;

// The table's text of a code, or null when the common table lacks it.
const OLECHAR *CommonResultText(std::int32_t code);
std::size_t CommonResultCount();

// Description when given; else the table's text; else DefaultDescription when given; else the
// text of 1001, "Неизвестная ошибка". Never fails.
WideString GetResultText(std::int32_t ResultCode, WideStringView Description = {},
                         WideStringView DefaultDescription = {});

// A one-dimensional variant array, lower bound 0: [VT_I4 code, VT_BSTR text]. An empty
// description is replaced by GetResultText of the code.
Variant MakeErrorOutput(std::int32_t ResultCode, WideStringView Description = {});
