#include "synth/voices/tablegen.h"

#include "audio/widelanes.h"
#include "synth/speed/synthlanes.h"

namespace tonwerk {

waveperiod selectperiod(std::uint16_t phasestep) {
    const std::int32_t s = phasestep;
    std::int32_t length = 16000 / s;
    std::int32_t step = 1;
    while ((step * 3200000 / length - 200 * s) / s >= 1) {
        ++step;
        length = step * 16000 / s;
    }
    return {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(step)};
}

void readsteps(std::int16_t* out, const std::int16_t* from, std::uint32_t step, std::uint16_t n) {
#if TONWERK_WIDELANES
    if (widelanes()) {
        steplanes(out, from, step, n);
        return;
    }
#endif
    for (std::uint16_t k = 0; k < n; ++k)
        out[k] = from[k * step];
}

tablegen::tablegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : generator(group, frequency, duration, level), period(selectperiod(phasestep)) {}

void tablegen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position / period.step);
}

}  // namespace tonwerk
