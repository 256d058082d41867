/*
 * Checks the quarter-wave sine table against the computed sine, then the lookup that folds a phase
 * onto it, and last the sweep, which must agree with that lookup.
 */
#include "synth/arith/sinetable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace tonwerk {
namespace {

TEST(sinetable, holdsTheRoundedQuarterSine) {
    for (std::uint16_t i = 0; i <= sinequarter; ++i) {
        const double exact = 32767.0 * std::sin(std::numbers::pi / 2 * i / sinequarter);
        ASSERT_EQ(sinetable[i], std::lround(exact)) << "entry " << i;
    }
    const std::uint16_t start[] = {0, 13, 26, 39, 51, 64};
    for (std::uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(sinetable[i], start[i]);
    EXPECT_EQ(sinetable[2000], 23170);
    // The exact values are about 32766.43 and 32766.505, so rounding first reaches full scale at
    // entry 3986.
    EXPECT_EQ(sinetable[3985], 32766);
    EXPECT_EQ(sinetable[3986], 32767);
}

TEST(sinevalue, foldsThePhaseOntoTheQuarterTable) {
    // A period has 16000 phases. The largest phase leaves 7295, in the falling half of the
    // positive arch, and so mirrors to entry 705.
    const std::pair<std::uint32_t, std::int16_t> points[] = {
        {0, 0},          {4000, 32767}, {8000, 0},         {12000, -32767}, {16000, 0},
        {2000, 23170},   {14000, -23170}, {6000, 23170},   {10000, -23170}, {16000u * 9 + 4000, 32767},
        {4294967295u, static_cast<std::int16_t>(sinetable[8000 - 4294967295u % 16000])},
    };
    for (const auto& [phase, value] : points)
        EXPECT_EQ(sinevalue(phase), value) << "phase " << phase;
}

TEST(sweepsine, givesTheSinesOfTheThirtyTwoBitPhaseProducts) {
    struct sweep {
        std::uint32_t step;
        std::uint32_t first;
    };
    // The last two cross the point where the products wrap 32 bits.
    const sweep cases[] = {{880, 0}, {13107, 1000}, {16000, 7}, {13107, 327500}, {131070, 32700}};
    // 13107 * 327685 is the last product below 2^32, so that sweep wraps at i = 186. The phase
    // jumps there, as 2^32 is no multiple of 16000.
    for (const sweep& c : cases) {
        std::vector<std::int16_t> swept(500);
        sweepsine(c.step, c.first, 500, [&](std::uint16_t i, std::int16_t s) { swept[i] = s; });
        for (std::uint16_t i = 0; i < 500; ++i)
            ASSERT_EQ(swept[i], sinevalue(c.step * (c.first + i))) << c.step << " from " << c.first << " at " << i;
    }
}

}  // namespace
}  // namespace tonwerk
