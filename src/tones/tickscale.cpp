#include "tones/tickscale.h"

#include <limits>

#include "audio/timing.h"

namespace tonwerk {

namespace {

// An 8 kHz period is 1/8 ms: microseconds × 8 / 1000 periods; a speed of P
// percent multiplies the tempo by 100 / P.
constexpr std::uint64_t microspermilli = 1000;
constexpr std::uint64_t percent = 100;
constexpr std::uint32_t all32 = std::numeric_limits<std::uint32_t>::max();
// Ticks are multiplied in two 16-bit halves, so that no product leaves 64 bits
// (the factor is below 2^42, the divisor below 2^42).
constexpr unsigned halfbits = 16;
constexpr std::uint32_t lowhalf = 0xFFFF;

}  // namespace

tickscale::tickscale(std::uint32_t microsperquarter, std::uint16_t ticksperquarter, std::uint16_t speed)
    : tempo_(microsperquarter),
      timebase_(ticksperquarter),
      factor_(std::uint64_t{microsperquarter} * samplespermilli * percent),
      rounding_(ticksperquarter * microspermilli * speed / 2),
      divisor_(ticksperquarter * microspermilli * speed) {}

std::uint32_t tickscale::samples(std::uint32_t ticks) const {
    // ticks × factor = (ticks >> 16) × factor × 2^16 + (ticks & 0xFFFF) × factor,
    // the first part split into its quotient and remainder by the divisor.
    const std::uint64_t high = (ticks >> halfbits) * factor_;
    const std::uint64_t quotient = high / divisor_;
    if (quotient > all32 >> halfbits)
        return all32;
    const std::uint64_t rest = ((high % divisor_) << halfbits) + (ticks & lowhalf) * factor_ + rounding_;
    const std::uint64_t periods = (quotient << halfbits) + rest / divisor_;
    return periods > all32 ? all32 : static_cast<std::uint32_t>(periods);
}

}  // namespace tonwerk
