#include "synth/voices/noisegen.h"

namespace tonwerk {

noisegen::noisegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : generator(group, frequency, duration, level), period(selectperiod(phasestep)) {
    draw();
}

void noisegen::draw() {
    normalisegathered(table.data(), period.length, randomtable(table.data(), period.length));
}

void noisegen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position / period.step);
}

void noisegen::fill(std::int16_t* block, std::uint16_t count) {
    std::uint32_t c = position % period.length;
    for (std::uint16_t i = 0; i < count; ++i) {
        block[i] = table[c];
        c += period.step;
        if (c < period.length)
            continue;
        // The step is shorter than the period, so one subtraction wraps.
        c -= period.length;
        if (c == 0)
            draw();
    }
    position += std::uint32_t{count} * period.step;
}

}  // namespace tonwerk
