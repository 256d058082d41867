#include "synth/arith/wavetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "synth/arith/kernels.h"
#include "synth/arith/nextrandom.h"
#include "synth/arith/samplearith.h"
#include "synth/voices/tablegen.h"

namespace tonwerk {
namespace {

TEST(nextrandom, followsTheMinimalStandardSequence) {
    std::int32_t seed = firstseed;
    EXPECT_EQ(nextrandom(seed), 16807);
    EXPECT_EQ(nextrandom(seed), 282475249);
    EXPECT_EQ(nextrandom(seed), 1622650073);
    EXPECT_EQ(seed, 1622650073);
    seed = 0;
    EXPECT_EQ(nextrandom(seed), 719435623);
}

TEST(nextseed, equalsSchragesStepsAcrossTheRange) {
    const auto schrage = [](std::int32_t s) {
        const std::int32_t hi = s / 127773;
        s = 16807 * (s - hi * 127773) - 2836 * hi;
        return s < 0 ? s + 2147483647 : s;
    };
    // Every 9973rd seed, the ends of the range and seeds no step produces.
    for (std::int64_t s = 1; s < 2147483647; s += 9973)
        ASSERT_EQ(nextseed(static_cast<std::int32_t>(s)), schrage(static_cast<std::int32_t>(s))) << s;
    for (const std::int32_t s : {1, 2147483646, 2147483647, -1, -2147483647, -2147483647 - 1, -123456789})
        EXPECT_EQ(nextseed(s), schrage(s)) << s;
    EXPECT_EQ(nextseed(0), schrage(0x12345987));
}

TEST(randomtable, drawsTheEntriesInOrder) {
    // Any length, from the first seed, from seeds outside the sequence's
    // range and from its last seed: the same entries as one at a time, with
    // the gather of them, and the seed left where they leave it.
    for (const std::int32_t start : {1, 0, -5, -2147483647 - 1, 2147483646, 2147483647}) {
        for (const std::uint16_t count : {1, 3, 4, 5, 8, 9, 15, 16, 17, 24, 31, 32, 33, 48, 123, 300}) {
            std::int32_t after = start;
            std::vector<std::int16_t> one(count);
            std::generate(one.begin(), one.end(), [&after] { return randomentry(after); });
            std::int32_t seed = start;
            std::vector<std::int16_t> table(count + chunkpad);
            const tablegather gather = randomtable(table.data(), count, seed);
            ASSERT_TRUE(std::equal(one.begin(), one.end(), table.begin())) << start << ", " << count;
            EXPECT_EQ(seed, after) << start << ", " << count;
            std::int32_t sum = 0;
            for (const std::int16_t e : one)
                sum += e;
            EXPECT_EQ(gather.sum, sum);
            EXPECT_EQ(gather.highest, *std::max_element(one.begin(), one.end()));
            EXPECT_EQ(gather.lowest, *std::min_element(one.begin(), one.end()));
        }
    }
}

TEST(randomentry, shiftsTheRandomValueToSixteenBits) {
    std::int32_t seed = firstseed;
    EXPECT_EQ(randomentry(seed), 0);  // (16807 - 16384) >> 16
    EXPECT_EQ(randomentry(seed), (282475249 - 16384) >> 16);
}

TEST(selectperiod, picksTheSmallestStepWithinHalfAPercent) {
    struct selection {
        std::uint16_t frequency;
        std::uint16_t length;
        std::uint16_t step;
    };
    const selection cases[] = {{654, 123, 1}, {4400, 109, 6}, {39510, 83, 41}, {65535, 28, 23}, {4440, 18, 1}};
    for (const selection& c : cases) {
        const waveperiod p = selectperiod(static_cast<std::uint16_t>(c.frequency / 5));
        EXPECT_EQ(p.length, c.length) << c.frequency;
        EXPECT_EQ(p.step, c.step) << c.frequency;
    }
}

TEST(selectperiod, fitsTheTablesFromThreeHertzUp) {
    for (std::uint32_t s = 1; s <= 65535 / 5; ++s) {
        const waveperiod p = selectperiod(static_cast<std::uint16_t>(s));
        ASSERT_LT(p.step, p.length) << s;
        if (s >= 30 / 5) {
            ASSERT_LE(p.length, wavetablesize) << s;
        }
    }
}

TEST(readsteps, readsEveryStepAndWritesNoFurther) {
    // Runs that end inside a pass and on its last entry, from the table's
    // last entry, for steps up to the largest the period selection takes.
    std::vector<std::int16_t> table(wavetablesize);
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<std::int16_t>(c * 7919 - 32768);
    for (const std::uint32_t step : {1u, 2u, 6u, 23u, 41u}) {
        for (std::uint16_t n = 1; n <= 50; ++n) {
            const std::size_t from = wavetablesize - 1 - (n - 1u) * step;
            std::vector<std::int16_t> out(n + chunkpad, 5);
            readsteps(out.data(), table.data() + from, step, n);
            for (std::uint16_t k = 0; k < n; ++k)
                ASSERT_EQ(out[k], table[from + k * step]) << step << ", " << n << " at " << k;
            EXPECT_TRUE(std::all_of(out.begin() + n, out.end(), [](std::int16_t e) { return e == 5; }));
        }
    }
}

TEST(normalisetable, removesTheMeanAndScalesToFullScale) {
    std::vector<std::int16_t> table = {100, 300, 200, 400};  // mean 250
    normalisetable(table.data(), 4);
    // -150, 50, -50, 150 scaled by 327670000 / 150 / 10000
    const std::vector<std::int16_t> expected = {-32766, 10922, -10922, 32766};
    EXPECT_EQ(table, expected);
    std::vector<std::int16_t> flat(5, 7);
    normalisetable(flat.data(), 5);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](std::int16_t e) { return e == 0; }));
}

TEST(normalisetable, cutsTheMeanRemovedEntriesToSixteenBits) {
    std::vector<std::int16_t> table = {-32768, -32768, -32768, 32767};  // mean -16384
    normalisetable(table.data(), 4);
    // -16384 three times and 49151 cut to -16385, the peak: scale 19998
    EXPECT_EQ(table[0], -32764);
    EXPECT_EQ(table[3], -32766);
}

// The normalisation with its divisions, entry by entry.
std::vector<std::int16_t> normalisemodel(std::vector<std::int16_t> table) {
    std::int32_t sum = 0;
    for (const std::int16_t e : table)
        sum += e;
    const std::int32_t mean = sum / static_cast<std::int32_t>(table.size());
    std::int32_t peak = 0;
    for (std::int16_t& e : table) {
        e = static_cast<std::int16_t>(e - mean);
        peak = std::max(peak, std::abs(std::int32_t{e}));
    }
    const std::int32_t scale = peak == 0 ? 327670000 : 327670000 / peak;
    for (std::int16_t& e : table)
        e = static_cast<std::int16_t>(e * scale / 10000);
    return table;
}

TEST(normalisetable, scalesEveryEntryAsTheDivisionDoes) {
    // Tables of mean 0 holding every entry from -peak to peak, and one
    // whose mean-removed entry is -32768.
    for (const std::int32_t peak : {1, 3, 150, 7919, 16384, 32767}) {
        std::vector<std::int16_t> table;
        for (std::int32_t e = -peak; e <= peak; ++e)
            table.push_back(static_cast<std::int16_t>(e));
        const std::vector<std::int16_t> expected = normalisemodel(table);
        normalisetable(table.data(), static_cast<std::uint16_t>(table.size()));
        EXPECT_EQ(table, expected) << peak;
    }
    std::vector<std::int16_t> low(18, 0);
    low[0] = -32768;
    low[1] = 32767;
    const std::vector<std::int16_t> expected = normalisemodel(low);
    normalisetable(low.data(), static_cast<std::uint16_t>(low.size()));
    EXPECT_EQ(low, expected);
}

// Entries at the extremes and of both parities, so that sums of neighbours
// are odd, negative and beyond 16 bits, laid out differently for each count.
std::vector<std::int16_t> extremetable(std::uint16_t count) {
    const std::int16_t pattern[] = {-32768, 32767, -1, 0, 1, -32767, 32766, -3, 5, -32768, -32768, 32767, 32767, 7};
    std::vector<std::int16_t> table(count + chunkpad, 99);
    for (std::uint16_t k = 0; k < count; ++k)
        table[k] = pattern[(k * 5 + count) % std::size(pattern)];
    return table;
}

// Checks count averages of a period against the rule, the first paired with
// the last, and the gather against them.
void expectaverages(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& in, std::uint16_t count,
                    const tablegather& gather) {
    std::int32_t sum = 0;
    for (std::uint16_t k = 0; k < count; ++k) {
        const auto expected = static_cast<std::int16_t>((in[k] + in[k == 0 ? count - 1 : k - 1]) / 2);
        ASSERT_EQ(out[k], expected) << count << " at " << k;
        sum += expected;
    }
    EXPECT_EQ(gather.sum, sum) << count;
    EXPECT_EQ(gather.highest, *std::max_element(out.begin(), out.begin() + count)) << count;
    EXPECT_EQ(gather.lowest, *std::min_element(out.begin(), out.begin() + count)) << count;
}

TEST(averagepairs, averagesTowardZeroWithTheGatherOfAnyLength) {
    // The room past the period is written only.
    for (std::uint16_t count = 1; count <= 70; ++count) {
        const std::vector<std::int16_t> in = extremetable(count);
        std::vector<std::int16_t> out(count + chunkpad);
        expectaverages(out, in, count, averagepairs(out.data(), in.data(), count));
    }
}

TEST(normalisesteps, normalisesTheEntriesInTheOrderOfTheSteps) {
    // Every period up to 70 with steps that share a factor with it and steps
    // that do not, so that the steps come back to the start after the whole
    // period or part of it, in runs that end inside a chunk and on its last
    // lane; nothing is written past the room.
    for (std::uint16_t count = 2; count <= 70; ++count) {
        for (const std::uint16_t step : {1, 2, 3, 4, 6, 8, 11, 16, 23, 41, 69}) {
            if (step >= count)
                continue;
            const std::vector<std::int16_t> from = extremetable(count);
            const std::vector<std::int16_t> expected =
                normalisemodel(std::vector<std::int16_t>(from.begin(), from.begin() + count));
            const auto reads = static_cast<std::uint16_t>(count / std::gcd(count, step));
            std::vector<std::int16_t> out(reads + 2 * chunkpad, 5);
            normalisesteps(out.data(), from.data(), count, step, reads, gathertable(from.data(), count));
            for (std::uint16_t k = 0; k < reads; ++k)
                ASSERT_EQ(out[k], expected[k * step % count]) << count << ", " << step << " at " << k;
            EXPECT_TRUE(std::all_of(out.end() - chunkpad, out.end(), [](std::int16_t e) { return e == 5; }));
        }
    }
}

TEST(smoothtable, normalisesTheAveragesAndAveragesTheResult) {
    // Periods that end inside a chunk and on its last lane, one whose
    // mean-removed entries wrap, and flat ones.
    for (std::uint16_t count = 1; count <= 70; ++count) {
        for (const bool flat : {false, true}) {
            std::vector<std::int16_t> averages = extremetable(count);
            if (flat)
                std::fill_n(averages.begin(), count, std::int16_t{-3});
            const std::vector<std::int16_t> given(averages.begin(), averages.begin() + count);
            std::vector<std::int16_t> table(count + chunkpad);
            const tablescale next = smoothtable(table.data(), averages.data(), count,
                                                scaleof(averages.data(), count, gathertable(averages.data(), count)));
            const std::vector<std::int16_t> expected = normalisemodel(given);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), table.begin())) << count;
            const tablegather gather = gathertable(averages.data(), count);
            expectaverages(averages, table, count, gather);
            const tablescale scale = scaleof(averages.data(), count, gather);
            EXPECT_EQ(next.offset, scale.offset) << count;
            EXPECT_EQ(next.whole, scale.whole) << count;
            EXPECT_EQ(next.high, scale.high) << count;
            EXPECT_EQ(next.low, scale.low) << count;
        }
    }
}

}  // namespace
}  // namespace tonwerk
