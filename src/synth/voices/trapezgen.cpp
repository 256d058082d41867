#include "synth/voices/trapezgen.h"

#include <algorithm>

namespace tonwerk {

namespace {

// Steepest edges: a quarter period rising, half a period falling.
constexpr std::uint16_t maxslope = 25;

}  // namespace

trapezgen::trapezgen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
                     std::uint16_t slope)
    : tablegen(group, frequency, duration, level),
      span(walkspan(period)) {
    std::array<std::int16_t, wavetablesize> table;  // one period of the wave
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
    steptable(walk.data(), span, table.data(), [&table](std::uint32_t) { return table.data(); });
    position = 0;
    // Past its end the walk repeats its start, for the blocks that read on.
    repeatperiod(walk.data(), span, std::size_t{span} + voiceblock + chunkpad);
}

std::uint16_t trapezgen::advance(std::uint16_t count) {
    const auto at = static_cast<std::uint16_t>(position / period.step % span);
    position += std::uint32_t{count} * period.step;
    return at;
}

void trapezgen::fill(std::int16_t* block, std::uint16_t count) {
    std::copy_n(walk.data() + advance(count), count, block);
}

const std::int16_t* trapezgen::waveform(std::int16_t*, std::uint16_t count, std::uint16_t&) {
    return walk.data() + advance(count);
}

void trapezgen::skip(std::uint16_t count) {
    advance(count);
}

}  // namespace tonwerk
