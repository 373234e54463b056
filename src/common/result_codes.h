// Result codes: 0 for success, otherwise a code of the common table below (shared by every
// device class of the family and by every layer of the driver: the link returns 1007, 1011 and
// 1014 from here) or a code a layer adds. Every host-visible method ends in a code and a
// description; automation/result_codes.h hands a failed method's [code, text] to the host.
#pragma once

#include <cstddef>
#include <cstdint>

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
