// The registrar models this driver supports: for each model code that the registrar reports, the
// accepted range and default of the printed line length and the lengths of the text fields of its
// settings tables and of item names.
#pragma once

#include <array>
#include <cstdint>

namespace registrar {

struct TModelInfo {
    std::int32_t Code;
    std::uint8_t LongestLine;
    std::uint8_t ShortestLine;
    std::uint8_t DefaultLine;
    // FieldLen 1..5: operator name, payment type name, section name, header/footer line, item name.
    std::array<std::int32_t, 5> FieldLen;
    const char *Name;
};

// The row of a model code (rows are searched in table order), or nullptr.
const TModelInfo *FindModel(std::int32_t code);

}  // namespace registrar
