/*
 * Plays a trapezoid wave computed sample by sample: the constructor turns the slope into edge
 * lengths, and render leaves the note's course to the base class, whose blocks come back to fill
 * and wave.
 */
#include "synth/trapezgen.h"

#include <algorithm>

namespace tonwerk {

namespace {

// Steepest edges: a quarter period rising, half a period falling.
constexpr std::uint16_t maxslope = 25;

}  // namespace

trapezgen::trapezgen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
                     std::uint16_t slope)
    : generator(group, frequency, duration, level), period(selectperiod(phasestep)) {
    const std::int32_t p = period.length;
    const std::int32_t percent = std::min(slope, maxslope);
    rise = p * percent / 100;
    fall = p * percent * 2 / 100;
    // The plateaus take what truncation leaves: a period of 1000 at slope 10 gives a rise of 100,
    // a fall of 200 and plateaus of 600.
    plateaus = p - 2 * rise - fall;
}

// The period starts at zero, halfway up the rising edge, whose lower half closes it. A rise or
// fall of 0 makes its branch unreachable, so nothing divides by zero.
std::int16_t trapezgen::wave(std::int32_t c) const {
    const std::int32_t high = plateaus / 2;
    if (c < rise)
        return static_cast<std::int16_t>(32767 - (rise - c) * 32767 / rise);
    if (c < rise + high)
        return 32767;
    if (c < rise + high + fall)
        return static_cast<std::int16_t>((rise + high + fall - c) * 64535 / fall - 32768);
    if (c < rise + plateaus + fall)
        return -32768;
    return static_cast<std::int16_t>((period.length - c) * -32768 / rise);
}

void trapezgen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position / period.step);
}

void trapezgen::fill(std::int16_t* block, std::uint16_t count) {
    std::int32_t c = static_cast<std::int32_t>(position % period.length);
    for (std::uint16_t i = 0; i < count; ++i) {
        block[i] = wave(c);
        c = (c + period.step) % period.length;
    }
    // Stays unwrapped, as render divides it by the step to count the samples made.
    position += std::uint32_t{count} * period.step;
}

}  // namespace tonwerk
