// Writing a melody as an RTTTL text, and reading it back as the ring tone
// generator reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ringgen/rtttl.h"
#include "ringgen/rtttlwrite.h"
#include "tones/notefreq.h"

namespace tonwerk {
namespace {

// Samples of RTTTL lengths at 120 beats a minute: a whole note is 16000.
constexpr std::uint64_t whole = 16000, half = 8000, quarter = 4000, eighth = 2000, sixteenth = 1000,
                        thirtysecond = 500;

melody at(std::uint32_t beats, std::vector<melodynote> notes) {
    return melody{std::move(notes), beats};
}

// The notes of a text as the generator plays them.
std::vector<rtttlnote> readback(const std::string& text) {
    EXPECT_TRUE(text.ends_with('\n'));
    const std::string line = text.substr(0, text.size() - 1);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    rtttlsettings settings;
    const char* pos = rtttlheader(line.c_str(), settings);
    std::vector<rtttlnote> notes;
    while (*pos != '\0')
        notes.push_back(rtttlread(pos, settings));
    return notes;
}

struct writecase {
    const char* name;
    melody tune;
    const char* text;
};

TEST(rtttlwrite, exactTexts) {
    const writecase cases[] = {
        {"a scale", at(120, {{60, quarter}, {62, quarter}, {64, quarter}, {65, quarter}, {67, quarter}}),
         "x:d=4,o=5,b=120:c,d,e,f,g\n"},
        {"sharps, the lowest and highest octaves", at(120, {{37, eighth}, {106, eighth}, {107, eighth}}),
         "x:d=8,o=8,b=120:c#3,a#,b\n"},
        {"the value and octave most notes have", at(120, {{72, eighth}, {74, eighth}, {60, half}}),
         "x:d=8,o=6,b=120:c,d,2c5\n"},
        {"of equal savings the shorter setting", at(120, {{72, sixteenth}, {72, sixteenth}, {72, 3 * eighth}}),
         "x:d=16,o=6,b=120:c,c,4c.\n"},
        {"dotted values", at(120, {{72, 3 * quarter}, {melodypause, 3 * sixteenth}, {74, 3 * whole / 2}}),
         "x:d=1,o=6,b=120:2c.,8p.,d.\n"},
        {"a note's gap before the next onset goes into the note", at(120, {{72, 3600}, {melodypause, 400}, {74, quarter}}),
         "x:d=4,o=6,b=120:c,d\n"},
        {"a staccato note keeps its pause", at(120, {{72, 3 * eighth / 2}, {melodypause, quarter / 4}, {74, quarter}}),
         "x:d=4,o=6,b=120:8c.,16p,d\n"},
        {"a note shorter than the shortest", at(120, {{72, 100}, {74, quarter}}), "x:d=4,o=6,b=120:32c,d\n"},
        {"and the time it takes given back", at(120, {{72, 100}, {melodypause, 400}, {74, quarter}}),
         "x:d=4,o=6,b=120:32c,d\n"},
        {"a long note repeated", at(120, {{72, 3 * whole}}), "x:d=1,o=6,b=120:c.,c.\n"},
        {"and its rest nearest", at(120, {{72, 2 * whole + quarter}}), "x:d=1,o=6,b=120:c.,2c.\n"},
        {"a tempo too slow for players", at(10, {{72, 1920000 / 25 / 4}}), "x:d=4,o=6,b=25:c\n"},
        {"a tempo too fast for them", at(4000, {{72, 1920000 / 900 / 4}}), "x:d=4,o=6,b=900:c\n"},
    };
    for (const writecase& c : cases) {
        SCOPED_TRACE(c.name);
        const rtttlmade made = rtttlwrite(c.tune, "x");
        EXPECT_EQ(made.text, c.text);
        EXPECT_EQ(made.held, made.count);
        EXPECT_EQ(made.held, readback(made.text).size());
    }
}

TEST(rtttlwrite, aLongMelodyKeepsItsFirstNotes) {
    std::vector<melodynote> notes;
    for (int i = 0; i < 700; ++i)
        notes.push_back(melodynote{static_cast<std::uint8_t>(i % 2 == 0 ? 73 : 75), eighth});
    notes.push_back(melodynote{72, 5 * whole});
    const rtttlmade made = rtttlwrite(at(120, notes), "long tune");
    // "long tune:d=8,o=6,b=120:" and 3 bytes a note with its comma: 674 notes.
    EXPECT_EQ(made.held, 674u);
    EXPECT_EQ(made.count, 700u + 4u);
    EXPECT_EQ(made.text.size(), 24u + 674u * 3u);
    EXPECT_TRUE(made.text.starts_with("long tune:d=8,o=6,b=120:c#,d#,c#,"));
    EXPECT_TRUE(made.text.ends_with(",c#,d#\n"));
    EXPECT_EQ(readback(made.text).size(), 674u);

    // A note too long for any text is cut too, within its repeats.
    const rtttlmade endless = rtttlwrite(at(900, {{72, std::uint64_t{1} << 46}}), "x");
    EXPECT_EQ(endless.count, 4294967295u);
    EXPECT_LE(endless.text.size(), rtttlcapacity);
    EXPECT_EQ(endless.held, readback(endless.text).size());
}

TEST(rtttlname, lettersDigitsAndBlanksOfTheBaseName) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"song.mid", "song"},
        {"dir/My-Song_2 (live).mid", "MySong2 li"},
        {"a.b/c.d/tune.x.mid", "tunex"},
        {"old.dir/tune", "tune"},
        {"_-_.mid", ""},
        {"\xC3\xA9t\xC3\xA9.mid", "t"},
        {"0123456789abc.mid", "0123456789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtttlname(c.file), c.name) << c.file;
}

// The key whose frequency the device plays nearest to the frequency.
std::uint8_t keyof(std::uint16_t frequency) {
    std::uint8_t nearest = lowestkey;
    for (std::uint8_t key = lowestkey; key <= highestkey; ++key)
        if (std::abs(notefreq(key) - frequency) < std::abs(notefreq(nearest) - frequency))
            nearest = key;
    // Within half a percent: the octaves of the RTTTL table are the device's.
    EXPECT_LE(std::abs(notefreq(nearest) - frequency) * 200, notefreq(nearest));
    return nearest;
}

// Random melodies read back play their pitches in order, each one or more
// times, and last as long as the melody within 15 %; a cut text plays the
// first of them.
TEST(rtttlwrite, readBackItPlaysTheMelody) {
    std::mt19937 random(26);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        melody tune;
        tune.beatsperminute = std::uniform_int_distribution<std::uint32_t>(40, 300)(random);
        const std::uint64_t shortest = 1920000 / tune.beatsperminute / 32;
        const int count = std::uniform_int_distribution<int>(1, round % 3 == 0 ? 1200 : 60)(random);
        std::uint64_t length = 0;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && std::uniform_int_distribution<int>(0, 4)(random) == 0)
                tune.notes.push_back({melodypause, std::uniform_int_distribution<std::uint64_t>(1, 8 * shortest)(random)});
            const auto key = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(lowestkey, highestkey)(random));
            tune.notes.push_back({key, std::uniform_int_distribution<std::uint64_t>(shortest, 100 * shortest)(random)});
        }
        for (const melodynote& note : tune.notes)
            length += note.length;

        const rtttlmade made = rtttlwrite(tune, "random");
        ASSERT_LE(made.text.size(), rtttlcapacity);
        const std::vector<rtttlnote> heard = readback(made.text);
        ASSERT_EQ(heard.size(), made.held);
        std::uint64_t heardlength = 0;
        std::size_t next = 0;
        std::uint8_t previous = melodypause;
        for (const melodynote& note : tune.notes) {
            // Notes of one key in a row, with or without pauses between them,
            // sound as one run of that key.
            if (note.key == melodypause || note.key == previous)
                continue;
            previous = note.key;
            if (next == heard.size())
                break;
            ASSERT_EQ(keyof(heard[next].frequency), note.key);
            while (next < heard.size() && (heard[next].frequency == 0 || keyof(heard[next].frequency) == note.key))
                heardlength += heard[next++].length;
        }
        if (made.held == made.count) {
            EXPECT_EQ(next, heard.size());
            EXPECT_LE(heardlength * 100, length * 115);
            EXPECT_GE(heardlength * 100, length * 85);
        }
    }
}

}  // namespace
}  // namespace tonwerk
