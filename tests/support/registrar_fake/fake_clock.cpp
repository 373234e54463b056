// The test clock: sleeps advance the tick counter at once and are remembered.
#include "registrar_fake/fake_clock.h"

namespace registrar_fake {

void TFakeClock::SleepMs(std::uint32_t ms) {
    sleeps_.push_back(ms);
    tick_ += ms;
}

std::uint64_t TFakeClock::TotalSleptMs() const {
    std::uint64_t total = 0;
    for (std::uint32_t s : sleeps_) total += s;
    return total;
}

}  // namespace registrar_fake
