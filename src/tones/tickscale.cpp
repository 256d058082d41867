#include "tones/tickscale.h"

#include <limits>

namespace tonwerk {

namespace {

// An 8 kHz period is 1/8 ms: microseconds × 8 / 1000 periods.
constexpr std::uint64_t periodspermilli = 8;
constexpr std::uint64_t microspermilli = 1000;
constexpr std::uint64_t all64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t all32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace

tickscale::tickscale(std::uint32_t microsperquarter, std::uint16_t ticksperquarter)
    : tempo_(microsperquarter),
      timebase_(ticksperquarter),
      factor_(microsperquarter * periodspermilli),
      rounding_(ticksperquarter * microspermilli / 2),
      divisor_(ticksperquarter * microspermilli),
      maxticks_(factor_ == 0 ? all64 : (all64 - rounding_) / factor_) {}

std::uint32_t tickscale::samples(std::uint32_t ticks) const {
    if (ticks > maxticks_)
        return all32;
    const std::uint64_t periods = (ticks * factor_ + rounding_) / divisor_;
    return periods > all32 ? all32 : static_cast<std::uint32_t>(periods);
}

}  // namespace tonwerk
