// Money and quantity arithmetic and their printed forms.
#include "emulator/money.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace emulator {

Kopecks LineAmount(Kopecks price, Milli quantity) {
    // price x quantity / 1000, rounded half away from zero. The quantity is split at its
    // thousands so that no product needs more than 64 bits (no 128-bit type on every target);
    // both parts carry the quantity's sign, so truncating division splits exactly. A result
    // beyond 64 bits is clamped, so an absurd registration ends in an overflow refusal rather
    // than in wrapped arithmetic.
    const Kopecks beyond = (price < 0) != (quantity < 0) ? std::numeric_limits<Kopecks>::min()
                                                         : std::numeric_limits<Kopecks>::max();
    Kopecks whole = 0, part = 0, sum = 0;
    if (__builtin_mul_overflow(price, quantity / 1000, &whole) || __builtin_mul_overflow(price, quantity % 1000, &part))
        return beyond;
    Kopecks rounded = part / 1000;
    if (part % 1000 >= 500) ++rounded;
    if (part % 1000 <= -500) --rounded;
    return __builtin_add_overflow(whole, rounded, &sum) ? beyond : sum;
}

Kopecks UnitPrice(Kopecks amount, Milli quantity) {
    Kopecks scaled = 0;
    if (quantity <= 0 || __builtin_mul_overflow(amount, Kopecks{1000}, &scaled)) return amount;
    const Kopecks unit = scaled / quantity, rest = scaled % quantity;
    return rest * 2 >= quantity ? unit + 1 : rest * 2 <= -quantity ? unit - 1 : unit;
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
