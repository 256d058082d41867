#include "synth/sinegen.h"

#include "synth/sinetable.h"

namespace tonwerk {

sinegen::sinegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : generator(group, frequency, duration, level) {}

void sinegen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position);
}

void sinegen::fill(std::int16_t* block, std::uint16_t count) {
    sweepsine(phasestep, position, count, [block](std::uint16_t i, std::int16_t s) { block[i] = s; });
    position += count;
}

}  // namespace tonwerk
