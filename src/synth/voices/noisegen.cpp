#include "synth/voices/noisegen.h"

#include <algorithm>

namespace tonwerk {

noisegen::noisegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : tablegen(group, frequency, duration, level) {
    // The room past the period, which the normalisation reads in whole chunks.
    std::fill_n(table.data() + period.length, chunkpad, std::int16_t{0});
    draw();
}

void noisegen::draw() {
    normalisegathered(table.data(), period.length, randomtable(table.data(), period.length));
}

void noisegen::fill(std::int16_t* block, std::uint16_t count) {
    steptable(block, count, table.data(), [this](std::uint32_t c) {
        if (c == 0)
            draw();
        return table.data();
    });
}

}  // namespace tonwerk
