/*
 * Pins down the lookups that turn note data into tone values: velocity to level, key to frequency,
 * and channel, key and program to an instrument class. Each test walks literal inputs or the table
 * itself, with many rows placed on either side of a boundary where the result changes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tones/instclassof.h"
#include "tones/notefreq.h"
#include "tones/tonerec.h"

namespace tonwerk {
namespace {

// The division truncates, so 7 still gives 0 and 100 gives 12 (12.5 cut); the top velocity 127
// gives 15, which keeps MIDI velocities within four bits.
TEST(levelof, dividesVelocityByEight) {
    const struct { std::uint8_t velocity, level; } cases[] = {
        {0, 0}, {1, 0}, {7, 0}, {8, 1}, {100, 12}, {127, 15},
    };
    // The cast to int matters for the message, since a std::uint8_t would be streamed as a
    // character.
    for (const auto& c : cases)
        EXPECT_EQ(levelof(c.velocity), c.level) << "velocity " << int(c.velocity);
}

TEST(notefreq, tableIsEqualTemperamentFromA440ExceptB7) {
    // The loop stops short of the highest key because its entry departs from the formula, which
    // rounds to 39511 for key 107.
    for (unsigned key = lowestkey; key < highestkey; ++key) {
        // Entries are in tenths of a hertz, so A440 is 4400. Converting the key to double before
        // subtracting keeps keys below 69 negative instead of wrapping around as unsigned.
        const double exact = 4400.0 * std::pow(2.0, (static_cast<double>(key) - 69.0) / 12.0);
        EXPECT_EQ(notefreqtable[key - lowestkey], std::lround(exact)) << "key " << key;
    }
    EXPECT_EQ(notefreqtable.back(), 39510);
}

// Keys outside the table move by whole octaves until they fit, keeping their pitch class: 35 rises
// to 47 (1235), 120 drops two octaves to 96 (20930), and 255 drops thirteen to 99 (24890).
TEST(notefreq, foldsKeysIntoTheTableByOctaves) {
    const struct { std::uint8_t key; std::uint16_t freq; } cases[] = {
        {60, 2616}, {69, 4400}, {36, 654}, {107, 39510}, {35, 1235},
        {108, 20930}, {24, 654}, {120, 20930}, {0, 654}, {127, 31360}, {255, 24890},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notefreq(c.key), c.freq) << "key " << int(c.key);
}

TEST(instclassof, melodicChannelsMapByProgram) {
    const struct { std::uint8_t program, cls; } cases[] = {
        {noprogram, instclass::piano}, {0, instclass::piano}, {7, instclass::piano},
        {8, instclass::chromatic}, {15, instclass::chromatic}, {16, instclass::organ},
        {24, instclass::piano}, {31, instclass::piano}, {32, instclass::bass},
        {35, instclass::bass}, {36, instclass::synthbass}, {39, instclass::synthbass},
        {40, instclass::strings}, {56, instclass::strings}, {71, instclass::strings},
        {72, instclass::organ}, {79, instclass::organ}, {80, instclass::none},
        {103, instclass::none}, {104, instclass::strings}, {111, instclass::strings},
        {112, instclass::bell}, {113, instclass::percussive}, {119, instclass::percussive},
        {120, instclass::none}, {123, instclass::none}, {124, instclass::telephone},
        {125, instclass::none}, {127, instclass::none}, {128, instclass::none},
        {254, instclass::none},
    };
    // Two channels with different keys must agree, showing that neither affects the melodic
    // result.
    for (const auto& c : cases) {
        EXPECT_EQ(instclassof(0, 60, c.program), c.cls) << "program " << int(c.program);
        EXPECT_EQ(instclassof(15, 20, c.program), c.cls) << "program " << int(c.program);
    }
}

TEST(instclassof, percussionChannelMapsByKeyAlone) {
    const struct { std::uint8_t key, cls; } cases[] = {
        {34, instclass::none}, {35, instclass::drum}, {36, instclass::drum},
        {37, instclass::none}, {38, instclass::snare}, {39, instclass::snare},
        {40, instclass::snare}, {41, instclass::drum}, {42, instclass::percussive},
        {44, instclass::percussive}, {46, instclass::none}, {49, instclass::percussive},
        {50, instclass::drum}, {51, instclass::none}, {52, instclass::percussive},
        {53, instclass::cowbell}, {54, instclass::none}, {55, instclass::percussive},
        {56, instclass::cowbell}, {57, instclass::percussive}, {58, instclass::none},
        {59, instclass::none}, {60, instclass::drum}, {64, instclass::drum},
        {65, instclass::none}, {75, instclass::none}, {76, instclass::drum},
        {77, instclass::drum}, {78, instclass::none}, {79, instclass::none},
        {80, instclass::percussive}, {81, instclass::cowbell}, {82, instclass::none},
        {0, instclass::none}, {255, instclass::none},
    };
    // On a melodic channel programs 0 and 80 give piano and none, so equal results here show that
    // the program is ignored.
    for (const auto& c : cases)
        for (const std::uint8_t program : {std::uint8_t{0}, std::uint8_t{80}, noprogram})
            EXPECT_EQ(instclassof(percussionchannel, c.key, program), c.cls)
                << "key " << int(c.key) << " program " << int(program);
}

}  // namespace
}  // namespace tonwerk
