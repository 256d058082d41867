// Renders a ring tone generator in driver-sized calls and collects the samples.
#pragma once

#include <cstdint>
#include <vector>

#include "ringgen/ringgen.h"

namespace tonwerk::testing {

// Samples per ringrender call, as the driver renders them.
inline constexpr std::uint16_t blocksamples = 960;

// The 16-bit samples of the next blocks calls of blocksize samples.
inline std::vector<std::int16_t> renderblocks(ringgen& ringer, std::uint8_t levelfactor, int blocks,
                                              std::uint16_t blocksize = blocksamples) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(blocks) * blocksize);
    for (int b = 0; b < blocks; ++b)
        ringer.ringrender(levelfactor, nullptr, samples.data() + static_cast<std::size_t>(b) * blocksize, blocksize,
                          false);
    return samples;
}

// The ring tone sine at t samples since a voice's start.
inline std::int16_t sineat(std::uint32_t t, std::uint16_t frequency, std::uint8_t amplitude) {
    return sinewave.sample(t, frequency, amplitude);
}

}  // namespace tonwerk::testing
