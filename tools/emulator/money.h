// Amounts inside the virtual registrar: money as a whole number of kopecks, quantities as a whole
// number of thousandths, both 64-bit, exactly as they arrive in the commands' BCD fields. The
// register's own arithmetic (price times quantity) rounds half away from zero, as a till does.
#pragma once

#include <cstdint>
#include <string>

namespace emulator {

using Kopecks = std::int64_t;
using Milli = std::int64_t;  // quantity in thousandths

// price (kopecks per unit) times quantity (thousandths), rounded half away from zero.
Kopecks LineAmount(Kopecks price, Milli quantity);
// The price per unit of an amount over a positive quantity, rounded half away from zero.
Kopecks UnitPrice(Kopecks amount, Milli quantity);

// "1234.50", "-5.00": two decimals, a point, a minus sign for negative amounts.
std::string FormatMoney(Kopecks k);
// "1.500"
std::string FormatQuantity(Milli q);

}  // namespace emulator
