/*
 * Fills WAV headers and reads their fields back at fixed byte offsets, independently of the host's
 * byte order. Two small readers extract four-character tags and little-endian numbers, and the
 * tests compare these with the values expected for a data size and a format number. The sound
 * described is mono at 8000 samples a second throughout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/wavheader.h"

namespace tonwerk {
namespace {

// The length is given explicitly because the tags have no terminating zero.
std::string tagat(const wavheader& header, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(header.bytes + offset), 4);
}

std::uint32_t numberat(const wavheader& header, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    // Starts at the highest byte, the most significant one. The decrement inside the condition
    // lets the unsigned index stop after 0 without wrapping.
    for (std::size_t i = size; i-- > 0;)
        value = value * 256 + header.bytes[offset + i];
    return value;
}

TEST(wavheader, ringTonePreviewOfAMidiTune) {
    wavheader header;
    wavheaderfill(header, 192000, wavalaw);
    static_assert(sizeof header == 44);
    EXPECT_EQ(tagat(header, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the data size plus 44 - 8 =
    // 36.
    EXPECT_EQ(numberat(header, 4, 4), 192036u);
    EXPECT_EQ(tagat(header, 8), "WAVE");
    EXPECT_EQ(tagat(header, 12), "fmt ");
    EXPECT_EQ(numberat(header, 16, 4), 16u);
    // Format tag 6 is A-law; with one byte per sample the byte rate equals the sample rate.
    EXPECT_EQ(numberat(header, 20, 2), 6u);
    EXPECT_EQ(numberat(header, 22, 2), 1u);
    EXPECT_EQ(numberat(header, 24, 4), 8000u);
    EXPECT_EQ(numberat(header, 28, 4), 8000u);
    EXPECT_EQ(numberat(header, 32, 2), 1u);
    EXPECT_EQ(numberat(header, 34, 2), 8u);
    EXPECT_EQ(tagat(header, 36), "data");
    EXPECT_EQ(numberat(header, 40, 4), 192000u);
}

TEST(wavheader, formatChoices) {
    struct choice {
        int format;
        std::uint32_t tag, bytespersecond, alignment, bits;
    };
    // Format 0 gives 16-bit PCM and 1 gives mu-law; 2 gives A-law, as do the out-of-range 3 and
    // -1.
    const choice choices[] = {
        {0, 1, 16000, 2, 16}, {1, 7, 8000, 1, 8}, {2, 6, 8000, 1, 8}, {3, 6, 8000, 1, 8}, {-1, 6, 8000, 1, 8},
    };
    for (const choice& c : choices) {
        wavheader header;
        wavheaderfill(header, 960, c.format);
        EXPECT_EQ(numberat(header, 4, 4), 996u) << c.format;
        EXPECT_EQ(numberat(header, 20, 2), c.tag) << c.format;
        EXPECT_EQ(numberat(header, 22, 2), 1u) << c.format;
        EXPECT_EQ(numberat(header, 24, 4), 8000u) << c.format;
        EXPECT_EQ(numberat(header, 28, 4), c.bytespersecond) << c.format;
        EXPECT_EQ(numberat(header, 32, 2), c.alignment) << c.format;
        EXPECT_EQ(numberat(header, 34, 2), c.bits) << c.format;
        EXPECT_EQ(numberat(header, 40, 4), 960u) << c.format;
    }
}

TEST(wavheader, sizesAreLittleEndian) {
    wavheader header;
    // Four different bytes reveal any swap. Adding 36 changes just the lowest one, from 0x04 to
    // 0x28.
    wavheaderfill(header, 0x01020304, wavalaw);
    const std::uint8_t data[] = {0x04, 0x03, 0x02, 0x01};
    const std::uint8_t riff[] = {0x28, 0x03, 0x02, 0x01};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(header.bytes[40 + i], data[i]);
        EXPECT_EQ(header.bytes[4 + i], riff[i]);
    }
}

}  // namespace
}  // namespace tonwerk
