#include "synth/voices/noisegen.h"

#include <algorithm>

#include "synth/arith/kernels.h"

namespace tonwerk {

noisegen::noisegen(mixgroup& group, std::int32_t& seed, std::uint16_t frequency, std::uint16_t duration,
                   std::uint16_t level)
    : tablegen(group, frequency, duration, level), span(walkspan(period)), seed(seed) {
    draw();
}

void noisegen::draw() {
    // The period as drawn, with the room that the drawing writes and the
    // normalisation reads; the entry after the period is read with the last.
    std::array<std::int16_t, wavetablesize + chunkpad> drawn;
    drawn[period.length] = 0;
    const tablegather gather = randomtable(drawn.data(), period.length, seed);
    normalisesteps(walk.data(), drawn.data(), period.length, period.step, span, gather);
}

void noisegen::fill(std::int16_t* block, std::uint16_t count) {
    // The samples played since the last drawing.
    std::uint32_t at = position / period.step % span;
    for (std::uint16_t i = 0; i < count;) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(span - at, count - i));
        std::copy_n(walk.data() + at, n, block + i);
        i = static_cast<std::uint16_t>(i + n);
        at += n;
        if (at == span) {
            draw();
            at = 0;
        }
    }
    position += std::uint32_t{count} * period.step;
}

}  // namespace tonwerk
