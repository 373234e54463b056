// Money and quantity arithmetic and their printed forms.
#include "emulator/money.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace emulator {

Kopecks LineAmount(Kopecks price, Milli quantity) {
    // A 14-digit price times a 10-digit quantity does not fit 64 bits: multiply in 128 and clamp,
    // so an absurd registration ends in an overflow refusal rather than in wrapped arithmetic.
    const __int128 product = static_cast<__int128>(price) * quantity;
    __int128 whole = product / 1000;
    const __int128 rest = product % 1000;
    if (rest >= 500) ++whole;
    if (rest <= -500) --whole;
    const __int128 most = std::numeric_limits<Kopecks>::max(), least = std::numeric_limits<Kopecks>::min();
    return static_cast<Kopecks>(whole > most ? most : whole < least ? least : whole);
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
