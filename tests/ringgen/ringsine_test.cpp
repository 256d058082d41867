/*
 * Checks the sine table behind the ring tones and the two ways of reading it. The table is
 * compared with a computed sine through single samples, and fixed points then cover the phase and
 * amplitude arithmetic. The block fill is compared only with single samples, so it relies on those
 * checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ringgen/ringsine.h"

namespace tonwerk {
namespace {

// 625 phase units per table step: frequency 625 and amplitude 1 read entry t.
TEST(ringsine, tableIsTruncatedSineLimitedTo127) {
    // Running to 256 reads the 128 entries twice and so shows the wrap.
    for (std::uint32_t i = 0; i < 256; ++i) {
        const double exact = 128 * std::sin(2 * std::numbers::pi * (i % 128) / 128);
        const int expected = std::clamp(static_cast<int>(std::trunc(exact)), -127, 127);
        ASSERT_EQ(sinewave.sample(i, 625, 1), expected) << i;
    }
    EXPECT_EQ(sinewave.sample(1, 625, 1), 6);
    // 128 × sin(2π × 127 / 128) is about -6.28; truncation goes toward zero, not down to -7.
    EXPECT_EQ(sinewave.sample(127, 625, 1), -6);
}

TEST(ringsine, sampleIsTableAtFrequencyTimesTimeOver625TimesAmplitude) {
    struct point {
        std::uint32_t t;
        std::uint16_t frequency;
        std::uint8_t amplitude;
        std::int16_t value;
    };
    const point points[] = {
        {0, 4400, 60, 0},
        {32, 625, 60, 7620},      // the peak, 127 × 60
        {96, 625, 255, -32385},
        {1, 4400, 60, 43 * 60},   // 4400 / 625 = 7
        // 65535 × 70000 wraps at 2^32 to 292 482 704; / 625 = 467 972, mod 128 = 4
        {70000, 65535, 1, 24},
    };
    for (const point& p : points)
        EXPECT_EQ(sinewave.sample(p.t, p.frequency, p.amplitude), p.value) << p.t;
}

TEST(ringsine, fillEqualsSampleAcrossTheWrapOfThePhaseProduct) {
    const waveform& wave = sinewave;
    // From 65530 the product passes 2^32 at t = 65538; from 4294967290 the time itself wraps after
    // six samples.
    const std::uint32_t starts[] = {0, 65530, 4294967290u};
    for (const std::uint32_t start : starts) {
        std::vector<std::int16_t> values(300);
        wave.fill(values.data(), 300, start, 65535, 200);
        for (std::uint32_t i = 0; i < 300; ++i)
            ASSERT_EQ(values[i], wave.sample(start + i, 65535, 200)) << start << "+" << i;
    }
}

}  // namespace
}  // namespace tonwerk
