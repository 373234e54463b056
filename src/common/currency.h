// Currency: a fixed-point amount with four decimals, held as the value times 10000. The money
// type of every layer, from the host's VT_CY values to the registrar's packed amounts; the
// conversions from host values (which can fail) live with the other conversions in
// automation/variant_convert.h.
#pragma once

#include <cstdint>

#include "platform/wide_string.h"

struct Currency {
    std::int64_t scaled = 0;
    static Currency FromScaled(std::int64_t s) { return Currency{s}; }
    double ToDouble() const { return static_cast<double>(scaled) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// The shortest text of the amount with the locale's decimal separator: "12,5", "-0,0001", "3".
WideString CurrToStr(Currency c);
