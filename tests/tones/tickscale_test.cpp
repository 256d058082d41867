// Tick scaling at other speeds than the tune's own: hand-computed periods, the
// full speed giving exactly the periods of the scale without a speed, and the
// exact quotient for every speed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "tones/tickscale.h"

namespace tonwerk {
namespace {

TEST(tickscaleSpeed, handComputedPeriods) {
    const struct {
        std::uint32_t tempo;
        std::uint16_t timebase;
        std::uint16_t speed;
        std::uint32_t ticks, samples;
    } cases[] = {
        {500000, 96, 100, 96, 4000},            // a quarter note at 120 beats per minute
        {500000, 96, 10, 96, 40000},            // ten times as long
        {500000, 96, 1000, 96, 400},            // a tenth
        {500000, 96, 150, 96, 2667},            // 2666.67
        {500000, 96, 10, 1, 417},               // 416.67
        {500000, 96, 1000, 1, 4},               // 4.17
        {500000, 96, 150, 1, 28},               // 27.78
        {500000, 96, 10, 192, 80000},           // beyond 16 bits: kept whole here
        {1, 1000, 1000, 625000, 1},             // exactly one half rounds up
        {1, 1000, 1000, 624999, 0},
        {1, 1000, 10, 6250, 1},
        {500000, 1, 10, 107374, 4294960000u},
        {500000, 1, 10, 107375, 4294967295u},   // saturates above the 32-bit range
        {16777215, 65535, 1000, 4294967295u, 879622672},   // the product leaves 64 bits, the quotient fits
        {16777215, 1, 10, 4294967295u, 4294967295u},
        {4294967295u, 1, 10, 4294967295u, 4294967295u},
        {0, 96, 10, 4294967295u, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickscale(c.tempo, c.timebase, c.speed).samples(c.ticks), c.samples)
            << c.ticks << " ticks at " << c.tempo << " us per " << c.timebase << ", speed " << c.speed;
}

// The rule of a scale without a speed: (ticks × tempo × 8 + 500 × time base) /
// (1000 × time base) as one 64-bit product, and 2^32 - 1 for tick counts whose
// product would not fit.
std::uint32_t plainperiods(std::uint32_t tempo, std::uint16_t timebase, std::uint32_t ticks) {
    const std::uint64_t all64 = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t factor = tempo * std::uint64_t{8};
    const std::uint64_t rounding = timebase * std::uint64_t{1000} / 2;
    const std::uint64_t divisor = timebase * std::uint64_t{1000};
    const std::uint64_t maxticks = factor == 0 ? all64 : (all64 - rounding) / factor;
    if (ticks > maxticks)
        return std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t periods = (ticks * factor + rounding) / divisor;
    return periods > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(periods);
}

// Values that reach every size: small, near the 16- and 24-bit edges, and any.
std::uint32_t anyvalue(std::mt19937& random, std::uint32_t highest) {
    switch (random() % 4) {
    case 0: return static_cast<std::uint32_t>(random() % 1000);
    case 1: return highest - static_cast<std::uint32_t>(random() % 1000);
    case 2: return static_cast<std::uint32_t>(random() % (std::uint64_t{highest} + 1) >> (random() % 32));
    default: return static_cast<std::uint32_t>(random() % (std::uint64_t{highest} + 1));
    }
}

TEST(tickscaleSpeed, fullSpeedKeepsThePlainRule) {
    std::mt19937 random(1515);
    for (int round = 0; round < 200000; ++round) {
        const std::uint32_t tempo = anyvalue(random, round % 2 == 0 ? 0xFFFFFF : 0xFFFFFFFF);
        const auto timebase = static_cast<std::uint16_t>(std::max<std::uint32_t>(1, anyvalue(random, 0xFFFF)));
        const std::uint32_t ticks = anyvalue(random, 0xFFFFFFFF);
        ASSERT_EQ(tickscale(tempo, timebase, fullspeed).samples(ticks), plainperiods(tempo, timebase, ticks))
            << ticks << " ticks at " << tempo << " us per " << timebase;
    }
}

__extension__ typedef unsigned __int128 widevalue;

TEST(tickscaleSpeed, everySpeedGivesTheExactRoundedQuotient) {
    std::mt19937 random(1000);
    for (int round = 0; round < 200000; ++round) {
        const std::uint32_t tempo = anyvalue(random, round % 2 == 0 ? 0xFFFFFF : 0xFFFFFFFF);
        const auto timebase = static_cast<std::uint16_t>(std::max<std::uint32_t>(1, anyvalue(random, 0xFFFF)));
        const auto speed = static_cast<std::uint16_t>(10 + random() % 991);
        const std::uint32_t ticks = anyvalue(random, 0xFFFFFFFF);
        const widevalue divisor = widevalue{1000} * timebase * speed;
        const widevalue exact = (widevalue{ticks} * tempo * 800 + divisor / 2) / divisor;
        const std::uint32_t expected =
            exact > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(exact);
        ASSERT_EQ(tickscale(tempo, timebase, speed).samples(ticks), expected)
            << ticks << " ticks at " << tempo << " us per " << timebase << ", speed " << speed;
    }
}

}  // namespace
}  // namespace tonwerk
