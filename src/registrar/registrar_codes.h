// Result codes of the registrar command layer beyond the common ones of common/result_codes.h:
// the registrar's own error byte e maps to 3501 + e, and a few codes stand for states the command
// layer recognises itself (extended error, unsupported model, printer faults after a report).
#pragma once

#include <cstdint>

#include "common/result_codes.h"

namespace registrar {

constexpr std::int32_t kRegistrarCodeBase = 3501;
constexpr std::int32_t kResultOutOfPaper = 3001;
constexpr std::int32_t kResultReportInterrupted = 3502;   // registrar code 0x01
constexpr std::int32_t kResultDateNeedsConfirm = 3523;    // registrar code 0x16
constexpr std::int32_t kResultPrinterLink = 3605;         // registrar code 0x68
constexpr std::int32_t kResultPrinterMechanism = 3606;    // registrar code 0x69
constexpr std::int32_t kResultReceiptClosed = 3655;       // registrar code 0x9A
constexpr std::int32_t kResultExtendedError = 3739;       // registrar code 0xEE
constexpr std::int32_t kResultUnsupportedModel = 4010;

// The registrar's error byte as a result code: 0 stays 0, e becomes 3501 + e.
constexpr std::int32_t RegistrarResult(std::uint8_t e) { return e == 0 ? 0 : kRegistrarCodeBase + e; }

}  // namespace registrar
