#include "synth/voices/trapezgen.h"

#include <algorithm>

namespace tonwerk {

namespace {

// Steepest edges: a quarter period rising, half a period falling.
constexpr std::uint16_t maxslope = 25;

}  // namespace

trapezgen::trapezgen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
                     std::uint16_t slope)
    : tablegen(group, frequency, duration, level) {
    const std::int32_t p = period.length;
    const std::int32_t percent = std::min(slope, maxslope);
    const std::int32_t rise = p * percent / 100;
    const std::int32_t fall = p * percent * 2 / 100;
    const std::int32_t plateaus = p - 2 * rise - fall;
    const std::int32_t high = plateaus / 2;
    // Tested in this order, no branch whose divisor is 0 is reached.
    for (std::int32_t c = 0; c < p; ++c) {
        std::int32_t value = -32768;
        if (c < rise)
            value = 32767 - (rise - c) * 32767 / rise;
        else if (c < rise + high)
            value = 32767;
        else if (c < rise + high + fall)
            value = (rise + high + fall - c) * 64535 / fall - 32768;
        else if (c >= rise + plateaus + fall)
            value = (p - c) * -32768 / rise;
        table[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(value);
    }
}

void trapezgen::fill(std::int16_t* block, std::uint16_t count) {
    steptable(block, count, table.data(), [](std::uint32_t) {});
}

}  // namespace tonwerk
