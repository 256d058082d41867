/*
 * Checks the built-in drum recording as data: its length, its opening strike, its peaks and the
 * way it dies away. Two helpers measure loudness and dominant frequency over a half-open range of
 * samples, which must not be empty because both divide by its length.
 */
#include "synth/instruments/drumsample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace tonwerk {
namespace {

const std::int16_t* const drum = drumsample.samples;

double rms(std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(drum[i]) * drum[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The dominant frequency in Hz from the rate of zero crossings around a level.
double crossingfrequency(std::size_t from, std::size_t to, double level) {
    std::size_t crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += (drum[i] >= level) != (drum[i - 1] >= level);
    // Two crossings make a cycle and 8000 samples a second, hence the 4000: 500 crossings in 1000
    // samples are 2000 Hz.
    return 4000.0 * static_cast<double>(crossings) / static_cast<double>(to - from);
}

TEST(drumsample, isAStruckCymbalOfTwelveThousandSamples) {
    EXPECT_EQ(drumsample.count, 12360);
    EXPECT_EQ(drumlength, 12360);
    EXPECT_LE(std::abs(*std::max_element(drum, drum + 29, [](int a, int b) { return std::abs(a) < std::abs(b); })),
              620);
    const std::int16_t strike[] = {4736, 16133, 4710, -9160, -11366, -7646, -1096, 11426, 16593};
    EXPECT_TRUE(std::equal(std::begin(strike), std::end(strike), drum + 29));
    const auto [low, high] = std::minmax_element(drum, drum + drumlength);
    EXPECT_EQ(*high, 32450);
    EXPECT_EQ(*low, -32596);
    EXPECT_LT(high - drum, 330);
    EXPECT_LT(low - drum, 330);
}

TEST(drumsample, decaysAsBrightNoiseToALowResidue) {
    // The windows start at 330, past both peaks, and each must be louder than the one after it.
    for (std::size_t from = 330; from < 9000; from += 1000) {
        const double f = crossingfrequency(from, from + 1000, 0);
        EXPECT_GE(f, 2000) << from;
        EXPECT_LE(f, 2600) << from;
        EXPECT_GT(rms(from, from + 1000), rms(from + 1000, from + 2000)) << from;
    }
    const double fall = 20 * std::log10(rms(38, 538) / rms(drumlength - 1500, drumlength));
    EXPECT_NEAR(fall, 40, 3);
    const double mean = std::accumulate(drum + drumlength - 1500, drum + drumlength, 0.0) / 1500;
    // The tail rests on an offset, so its crossings are counted around the mean; around zero they
    // would be missed.
    EXPECT_NEAR(mean, 117, 1);
    EXPECT_LT(crossingfrequency(drumlength - 1500, drumlength, mean), 200);
}

}  // namespace
}  // namespace tonwerk
