/*
 * Checks attenuation in decibels from the factor table up to the finished sample. Hundredths of a
 * decibel are rounded to whole ones, limited to 60, turned into a factor scaled by 10000, and the
 * sample is divided by that factor. The table is compared with the power formula first, because
 * the exhaustive test at the end takes its expected quotients from the same lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "audio/decibel.h"

namespace tonwerk {
namespace {

TEST(decibel, tableHoldsTheNearestFactors) {
    // One decibel gives 11220.18 and is stored as 11220; 60 dB gives 10000000.
    for (int n = 0; n < dbsteps; ++n)
        EXPECT_EQ(dbtable[n], static_cast<std::uint32_t>(std::lround(std::pow(10.0, n / 20.0) * 10000))) << n;
}

TEST(decibel, factorBeyondTheTableIsThe60DbFactor) {
    for (int n = 0; n < dbsteps; ++n)
        EXPECT_EQ(dbfactor(static_cast<std::uint16_t>(n)), dbtable[n]);
    EXPECT_EQ(dbfactor(61), 10000000u);
    EXPECT_EQ(dbfactor(65535), 10000000u);
}

TEST(decibel, attenuateExamples) {
    struct example {
        std::int16_t sample;
        std::uint16_t hundredths;
        std::int16_t result;
    };
    // 50 hundredths round up to 1 dB, and 10000000 / 11220 truncates to 891. Truncation is towards
    // zero, so -1000 gives -891 and a sample of 1 or -1 vanishes at 1 dB.
    const example examples[] = {
        {1000, 0, 1000},    {1000, 49, 1000},    {1000, 50, 891},       {-1000, 50, -891},
        {32767, 6000, 32},  {-32768, 6000, -32}, {32767, 65535, 32},    {-32768, 0, -32768},
        {-32768, 49, -32768}, {7620, 300, 5394}, {1, 100, 0},           {-1, 100, 0},
    };
    for (const example& e : examples)
        EXPECT_EQ(attenuate(e.sample, e.hundredths), e.result) << e.sample << " " << e.hundredths;
}

TEST(decibel, hundredthsRoundHalvesUpAndAttenuateAtMostSixtyDb) {
    struct rounding {
        std::uint32_t hundredths;
        std::uint32_t whole;
        std::uint16_t attenuation;
    };
    // 6050 separates the two functions: it rounds to 61 whole decibels but attenuates by 60.
    const rounding roundings[] = {
        {0, 0, 0},       {49, 0, 0},       {50, 1, 1},       {149, 1, 1},          {150, 2, 2},
        {6000, 60, 60},  {6049, 60, 60},   {6050, 61, 60},   {65535, 655, 60},     {100049, 1000, 60},
    };
    for (const rounding& r : roundings) {
        EXPECT_EQ(wholedb(r.hundredths), r.whole) << r.hundredths;
        EXPECT_EQ(attenuationdb(r.hundredths), r.attenuation) << r.hundredths;
    }
}

// The multiplication by the rounded-up fraction gives the truncated signed quotient for every
// sample and every whole dB.
TEST(decibel, attenuateEqualsTheTruncatedQuotientForEverySample) {
    for (int db = 0; db <= dbsteps; ++db) {
        // One hundredth is not zero yet still rounds to 0 dB, so samples must come through
        // unchanged.
        const auto hundredths = static_cast<std::uint16_t>(db == 0 ? 1 : db * 100);
        const auto factor = static_cast<std::int32_t>(dbfactor(static_cast<std::uint16_t>(db)));
        for (int x = -32768; x <= 32767; ++x) {
            // The product stays within 327680000 and fits an int. The factor is signed so that
            // negative samples divide as signed numbers.
            const auto expected = static_cast<std::int16_t>(x * 10000 / factor);
            ASSERT_EQ(attenuate(static_cast<std::int16_t>(x), hundredths), expected) << x << " " << db;
        }
    }
}

}  // namespace
}  // namespace tonwerk
