/*
 * Fits a whole number of waves into a table and counts samples by dividing the table position by
 * the step.
 */
#include "synth/voices/tablegen.h"

#include <numeric>

namespace tonwerk {

waveperiod selectperiod(std::uint16_t phasestep) {
    const std::int32_t s = phasestep;
    std::int32_t length = 16000 / s;
    std::int32_t step = 1;
    // Goes on while the truncated length is 0.5 % or more sharp: phase step 300 rejects 53/1 and
    // 106/2, then takes 160/3.
    while ((step * 3200000 / length - 200 * s) / s >= 1) {
        ++step;
        length = step * 16000 / s;
    }
    return {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(step)};
}

std::uint16_t walkspan(const waveperiod& period) {
    return static_cast<std::uint16_t>(period.length / std::gcd(period.length, period.step));
}

tablegen::tablegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : generator(group, frequency, duration, level), period(selectperiod(phasestep)) {}

void tablegen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position / period.step);
}

}  // namespace tonwerk
