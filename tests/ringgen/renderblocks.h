// Renders a ring tone generator in driver-sized calls and checks the samples.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/timing.h"
#include "ringgen/ringgen.h"

namespace tonwerk::testing {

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

// Expects samples from..to-1 to be 0.
inline void expectsilence(const std::vector<std::int16_t>& samples, std::uint32_t from, std::uint32_t to) {
    ASSERT_LE(to, samples.size());
    for (std::uint32_t t = from; t < to; ++t)
        ASSERT_EQ(samples[t], 0) << "at " << t;
}

}  // namespace tonwerk::testing
