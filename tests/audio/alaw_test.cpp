// The two A-law coders against G.711 and against each other, for every sample.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "audio/alawblock.h"
#include "audio/alawcode.h"

namespace tonwerk {
namespace {

// G.711 A-law from its definition: negative samples code the one's complement
// of their magnitude; segment 0 holds magnitudes 0..255 in steps of 16, and
// segment s = 1..7 holds 2^(s+7) .. 2^(s+8) - 1 in steps of 2^(s+3).
std::uint8_t g711alaw(std::int16_t sample) {
    // The one's complement maps -1 to 0 and -32768 to 32767. The sample is promoted to int first,
    // so negating -32768 cannot overflow.
    const int magnitude = sample >= 0 ? sample : -sample - 1;
    // A magnitude of 256 has 9 significant bits and gives segment 1; 32767 has 15 and gives 7.
    // Below 256 the subtraction would give at most 0, so those magnitudes are set to segment 0
    // directly.
    const int segment = magnitude < 256 ? 0 : std::bit_width(static_cast<unsigned>(magnitude)) - 8;
    // The shift leaves five bits whose leading one is implied by the segment, and the mask removes
    // it. For 1136 in segment 3, 1136 >> 6 is 17 and the step is 1.
    const int step = segment == 0 ? magnitude >> 4 : (magnitude >> (segment + 3)) & 15;
    // Both constants invert the even bits; 0xD5 also sets the sign bit, which marks a non-negative
    // sample. Segment 3, step 1 is 0x31, which gives 0xE4.
    return static_cast<std::uint8_t>((segment * 16 + step) ^ (sample >= 0 ? 0xD5 : 0x55));
}

// Codes one sample through the block coder: room for one code, two bytes of input, and a return
// value that counts input bytes rather than codes.
std::uint8_t blockcode(std::int16_t sample) {
    std::uint8_t byte = 0;
    EXPECT_EQ(alawblock(&byte, 1, &sample, 2), 2);
    return byte;
}

// Segment and step of a code, undoing the inversion of the even bits.
int magnitudecode(std::uint8_t byte) {
    // Without the sign bit the codes rise by one per step even across segments: segment 1 ends at
    // 31 and segment 2 starts at 32. The boundary test relies on this when it expects a difference
    // of exactly 1.
    return (byte ^ 0x55) & 0x7F;
}

TEST(alaw, nonNegativeSamplesGiveExactlyG711) {
    // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
    for (int x = 0; x <= 32767; ++x) {
        const auto sample = static_cast<std::int16_t>(x);
        ASSERT_EQ(alawcode(sample), g711alaw(sample)) << x;
        ASSERT_EQ(blockcode(sample), g711alaw(sample)) << x;
    }
}

// The 128 negative codes meet at 127 boundaries. At -16 the definition codes magnitude 15 as 0x55,
// while the block coder already gives the next code, 0x54.
TEST(alaw, blockDiffersFromG711OnlyOnThe127NegativeDecisionBoundaries) {
    std::vector<int> differing;
    std::vector<int> boundaries;
    for (int x = -32768; x < 0; ++x) {
        const auto sample = static_cast<std::int16_t>(x);
        if (blockcode(sample) != g711alaw(sample)) {
            differing.push_back(x);
            // One step larger in magnitude: the code of the next sample down.
            EXPECT_EQ(blockcode(sample), g711alaw(static_cast<std::int16_t>(x - 1))) << x;
            EXPECT_EQ(magnitudecode(blockcode(sample)), magnitudecode(g711alaw(sample)) + 1) << x;
        }
        // At -32768 the sample below would wrap to 32767 when narrowed and look like a boundary,
        // so it is left out.
        if (x > -32768 && g711alaw(sample) != g711alaw(static_cast<std::int16_t>(x - 1)))
            boundaries.push_back(x);
    }
    // Both lists are filled in ascending order of x, so they can be compared element by element.
    EXPECT_EQ(differing, boundaries);
    // This has to stop the test on failure, because front() and back() below need a list that is
    // not empty.
    ASSERT_EQ(differing.size(), 127u);
    EXPECT_EQ(differing.back(), -16);
    EXPECT_EQ(differing.front(), -31744);
}

TEST(alaw, codeOfANegativeSampleIsBlockOfTheSampleRoundedDownToSixteen) {
    for (int x = -32768; x < 0; ++x) {
        const auto sample = static_cast<std::int16_t>(x);
        // The right shift rounds towards minus infinity, so -1 becomes -16 and -17 becomes -32.
        // Dividing by 16 would round towards zero and send -1 to 0.
        ASSERT_EQ(alawcode(sample), blockcode(static_cast<std::int16_t>((x >> 4) * 16))) << x;
    }
}

TEST(alaw, edgeValues) {
    struct edge {
        std::int16_t sample;
        std::uint8_t code;
        std::uint8_t block;
    };
    // The columns are sample, single-sample code and block code. The two coders part at -1 and
    // -17, which are not multiples of 16 and are rounded down by the single-sample coder alone.
    const edge edges[] = {
        {0, 0xD5, 0xD5},      {15, 0xD5, 0xD5},     {16, 0xD4, 0xD4},     {-1, 0x54, 0x55},
        {-16, 0x54, 0x54},    {-17, 0x57, 0x54},    {32767, 0xAA, 0xAA},  {-32768, 0x2A, 0x2A},
        {1136, 0xE4, 0xE4},   {1151, 0xE4, 0xE4},   {-32753, 0x2A, 0x2A}, {-32752, 0x2A, 0x2A},
    };
    for (const edge& e : edges) {
        EXPECT_EQ(alawcode(e.sample), e.code) << e.sample;
        EXPECT_EQ(blockcode(e.sample), e.block) << e.sample;
    }
    // These 16 values share their upper bits and end just below 1152, where the next step of
    // segment 3 begins.
    for (int x = 1136; x <= 1151; ++x)
        EXPECT_EQ(alawcode(static_cast<std::int16_t>(x)), 0xE4) << x;
}

TEST(alaw, segmentSearch) {
    // Both ends of each segment are listed. 32768 lies one past the last segment and must give 8.
    const std::int32_t magnitudes[] = {0, 255, 256, 511, 512, 1023, 1024, 2047, 2048, 4095, 4096, 8191, 8192,
                                       16383, 16384, 32767, 32768};
    const std::uint8_t segments[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8};
    for (std::size_t i = 0; i < std::size(magnitudes); ++i)
        EXPECT_EQ(alawseg(magnitudes[i]), segments[i]) << magnitudes[i];
}

// Spreads samples over nearly the whole 16-bit range: 960 of them run from -32768 to 32444. Up to
// 964 samples fit before the values wrap.
std::vector<std::int16_t> ramp(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(i * 68 - 32768);
    return samples;
}

// Capacity counts codes but the input size counts bytes: 5 bytes hold two whole samples, so two
// codes are written and 4 is returned.
TEST(alaw, blockCodesTheSmallerOfCapacityAndHalfTheInputSize) {
    struct bound {
        std::uint16_t capacity;
        std::uint16_t insize;
        std::uint16_t coded;
    };
    const bound bounds[] = {{960, 1920, 960}, {100, 1920, 100}, {960, 5, 2}, {0, 1920, 0}, {960, 0, 0}};
    const std::vector<std::int16_t> input = ramp(960);
    for (const bound& b : bounds) {
        // The output is one byte longer than the largest block, and the filler shows a write past
        // the coded part.
        std::vector<std::uint8_t> output(961, 0x11);
        EXPECT_EQ(alawblock(output.data(), b.capacity, input.data(), b.insize), 2 * b.coded) << b.capacity;
        for (std::size_t i = 0; i < output.size(); ++i)
            ASSERT_EQ(output[i], i < b.coded ? blockcode(input[i]) : 0x11) << i;
    }
}

TEST(alaw, blockCodesEverySampleAsItCodesAlone) {
    // Every sample value, four blocks of 16384, and a short block after a
    // whole run of them.
    for (int first = -32768; first < 32768; first += 16384) {
        std::vector<std::int16_t> input(16384 + 7);
        // In the last block the seven extra samples pass 32767 and wrap to -32768 and up, which
        // are valid inputs too.
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<std::int16_t>(first + static_cast<int>(i));
        std::vector<std::uint8_t> output(input.size());
        EXPECT_EQ(alawblock(output.data(), static_cast<std::uint16_t>(input.size()), input.data(),
                            static_cast<std::uint16_t>(2 * input.size())),
                  2 * input.size());
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ(output[i], blockcode(input[i])) << input[i];
    }
}

// Code i is written at byte i while sample i starts at byte 2i, so a forward pass overwrites only
// what it has already read. The expected codes come from the untouched copy.
TEST(alaw, blockCodesInPlace) {
    const std::vector<std::int16_t> original = ramp(960);
    std::vector<std::int16_t> buffer = original;
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
    EXPECT_EQ(alawblock(bytes, 960, buffer.data(), 1920), 1920);
    for (std::size_t i = 0; i < original.size(); ++i)
        ASSERT_EQ(bytes[i], blockcode(original[i])) << i;
}

}  // namespace
}  // namespace tonwerk
