/*
 * Plays a recording once, one stored sample per output sample whatever the frequency or duration,
 * and ends the voice when it runs out.
 */
#include "synth/voices/samplegen.h"

#include <algorithm>

namespace tonwerk {

samplegen::samplegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
                     const samplereference& recording)
    : generator(group, frequency, duration, level), samples(recording.samples), samplecount(recording.count) {}

void samplegen::render(std::int16_t* buffer, std::uint16_t count) {
    const std::uint32_t left = samplecount - position;
    const std::uint32_t n = count > left ? left : count;
    produce(buffer, n, position);
    // A recording that ends exactly with the buffer finishes at the next render, which makes 0
    // samples.
    if (n == count)
        return;
    chain.release();
    end();
}

void samplegen::fill(std::int16_t* block, std::uint16_t count) {
    std::copy_n(samples + position, count, block);
    position += count;
}

}  // namespace tonwerk
