// Money and quantity arithmetic and their printed forms.
#include "emulator/money.h"

#include <cstdio>
#include <cstdlib>

namespace emulator {

Kopecks LineAmount(Kopecks price, Milli quantity) {
    // |price * quantity| stays far below 2^63 for the widths the commands carry (BCD 7 x BCD 5
    // would not, but a 14-digit price is refused before it gets here).
    const std::int64_t product = price * quantity;
    const std::int64_t whole = product / 1000, rest = product % 1000;
    if (rest >= 500) return whole + 1;
    if (rest <= -500) return whole - 1;
    return whole;
}

namespace {
std::string Fixed(std::int64_t v, std::int64_t scale, int digits) {
    const std::int64_t a = std::llabs(v);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", v < 0 ? "-" : "", static_cast<long long>(a / scale), digits,
                  static_cast<long long>(a % scale));
    return buf;
}
}  // namespace

std::string FormatMoney(Kopecks k) { return Fixed(k, 100, 2); }
std::string FormatQuantity(Milli q) { return Fixed(q, 1000, 3); }

}  // namespace emulator
