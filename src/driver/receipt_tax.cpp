// Tax resolution tables of the registrar driver.
#include "driver/receipt_tax.h"

namespace receipt_tax {

namespace {

bool InTaxRange(std::int32_t code) { return code >= 1 && code <= 6; }

// Host tax code 1..6 -> the registrar's tax number before FFD version 2.
constexpr std::uint8_t kBeforeFfd2[6] = {3, 2, 6, 5, 1, 4};

constexpr const OLECHAR *kNamesBeforeFfd2[6] = {nullptr, OLESTR("НДС 10%"), OLESTR("НДС 18%"),
                                                nullptr, OLESTR("НДС 10/110"), OLESTR("НДС 18/118")};
constexpr const OLECHAR *kNamesFfd2[6] = {OLESTR("НДС 18%"), OLESTR("НДС 10%"), OLESTR("НДС 18/118"),
                                          OLESTR("НДС 10/110"), nullptr, nullptr};

bool IsFfd2(std::uint8_t FFDVersion) { return FFDVersion >= 2; }

}  // namespace

// Precedence example: (0, 3, 1) gives 3; (7, 9, 4) gives 4, and DefTaxCode is returned even when
// it lies outside 1..6.
std::int32_t HostTaxCode(std::int32_t TaxCode, std::int32_t Tax, std::int32_t DefTaxCode) {
    if (InTaxRange(TaxCode)) return TaxCode;
    if (InTaxRange(Tax)) return Tax;
    return DefTaxCode;
}

std::uint8_t RegistrarTaxNumber(std::int32_t HostCode, std::uint8_t FFDVersion) {
    if (!InTaxRange(HostCode)) return 0;
    // Before FFD 2 the host code indexes the table from 0: host code 5 gives kBeforeFfd2[4], which
    // is 1.
    return IsFfd2(FFDVersion) ? static_cast<std::uint8_t>(HostCode) : kBeforeFfd2[HostCode - 1];
}

WideString TaxName(std::int32_t TaxNumber, std::uint8_t FFDVersion) {
    if (!InTaxRange(TaxNumber)) return WideString();
    // Indexed by the registrar number, not the host code; a null entry, such as number 1 before
    // FFD 2 or number 5 under it, gives an empty name.
    const OLECHAR *name = IsFfd2(FFDVersion) ? kNamesFfd2[TaxNumber - 1] : kNamesBeforeFfd2[TaxNumber - 1];
    return name ? WideString(name) : WideString();
}

}  // namespace receipt_tax
