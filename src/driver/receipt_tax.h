// An item's tax: the host tax code resolved from the item's TaxCode, Tax and the setting
// DefTaxCode, the registrar's tax number for it under the registrar's FFD version, and the tax
// names a non-fiscal receipt prints.
#pragma once

#include <cstdint>

#include "platform/wide_string.h"

namespace receipt_tax {

// TaxCode when it lies in 1..6, else Tax when it does, else DefTaxCode.
std::int32_t HostTaxCode(std::int32_t TaxCode, std::int32_t Tax, std::int32_t DefTaxCode);
// The registrar tax number of a host code 1..6: the same under FFD version 2 or more, mapped
// below it. 0 (no tax) for a host code outside 1..6, which only DefTaxCode can produce.
std::uint8_t RegistrarTaxNumber(std::int32_t HostCode, std::uint8_t FFDVersion);
// The tax line's name of a registrar tax number; empty when the number has none.
WideString TaxName(std::int32_t TaxNumber, std::uint8_t FFDVersion);

}  // namespace receipt_tax
