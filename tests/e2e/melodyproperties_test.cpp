// The melody's RTTTL text (-x) measured by its properties on every example
// and every tune of the real suite: a text common players read, which this
// program reads without a warning and which, read back as the ring tone
// generator reads it, plays the melody's pitches in order and lasts as long
// as the melody within 15 %. The melody is worked out here from the tones of
// the include file, independently of the program's own choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ringgen/rtttl.h"
#include "support/runprogram.h"
#include "tones/notefreq.h"

namespace tonwerk::testing {
namespace {

// Where Debian's package of game music puts the tunes of the real suite
// (bench/realtunes.sh installs it).
constexpr char realsuite[] = "/usr/share/games/openttd/baseset/openmsx";
constexpr char realpackage[] = "openttd-openmsx";
// The largest MIDI file the program reads.
constexpr std::uintmax_t largestmidi = 65499;
// The tone limit without -t.
constexpr std::size_t defaultlimit = 2000;
// Tones that start less than 30 ms (240 samples) after an onset belong to it.
constexpr std::uint64_t chordspread = 240;

// A run of notes of one key, pauses between them included, from its start.
struct keyrun {
    std::uint8_t key;
    std::uint64_t start;
};

struct melodyruns {
    std::vector<keyrun> runs;
    std::uint64_t end = 0;      // of the last note
};

void addrun(melodyruns& melody, std::uint8_t key, std::uint64_t start) {
    if (melody.runs.empty() || melody.runs.back().key != key)
        melody.runs.push_back(keyrun{key, start});
}

// The key of a frequency of the note frequency table; 0 for a percussion key.
std::uint8_t keyoftable(unsigned frequency) {
    for (std::size_t i = 0; i < notefreqtable.size(); ++i)
        if (notefreqtable[i] == frequency)
            return static_cast<std::uint8_t>(lowestkey + i);
    return 0;
}

// The top voice of the first limit tones of an include file, off the
// percussion channel (whose tones hold key numbers below the table), from its
// first note: at each onset the highest tone that starts with it.
melodyruns topvoice(const std::string& include, std::size_t limit) {
    struct onset {
        std::uint8_t key;
        std::uint64_t start, end;
    };
    std::vector<onset> onsets;
    std::uint64_t start = 0;
    const char* line = include.c_str();
    unsigned cls, level, freq, delay, duration;
    for (std::size_t tone = 0; tone < limit && std::sscanf(line, "{%u,\t%u,\t%u,\t%u,\t%u},", &cls, &level, &freq,
                                                           &delay, &duration) == 5; ++tone) {
        const std::uint8_t key = keyoftable(freq);
        if (key != 0) {
            if (!onsets.empty() && start - onsets.back().start < chordspread) {
                onset& top = onsets.back();
                if (key > top.key || (key == top.key && start + duration > top.end))
                    top = onset{key, top.start, start + duration};
            } else {
                onsets.push_back(onset{key, start, start + duration});
            }
        }
        start += delay;
        line = std::strchr(line, '\n') + 1;
    }
    melodyruns melody;
    for (const onset& o : onsets)
        addrun(melody, o.key, o.start - onsets.front().start);
    if (!onsets.empty())
        melody.end = onsets.back().end - onsets.front().start;
    return melody;
}

// The key the device plays nearest to an RTTTL frequency.
std::uint8_t keyofheard(std::uint16_t frequency) {
    std::uint8_t nearest = lowestkey;
    for (std::uint8_t key = lowestkey; key <= highestkey; ++key)
        if (std::abs(notefreq(key) - frequency) < std::abs(notefreq(nearest) - frequency))
            nearest = key;
    EXPECT_LE(std::abs(notefreq(nearest) - frequency) * 200, notefreq(nearest)) << frequency;
    return nearest;
}

// The text read as the generator reads it, with the number of its notes.
melodyruns readback(const std::string& text, std::size_t& notes) {
    rtttlsettings settings;
    const std::string line = text.substr(0, text.size() - 1);
    const char* pos = rtttlheader(line.c_str(), settings);
    melodyruns melody;
    notes = 0;
    while (*pos != '\0') {
        const rtttlnote note = rtttlread(pos, settings);
        if (note.frequency != 0)
            addrun(melody, keyofheard(note.frequency), melody.end);
        melody.end += note.length;
        ++notes;
    }
    return melody;
}

bool within15percent(std::uint64_t measured, std::uint64_t expected) {
    return measured * 100 <= expected * 115 && measured * 100 >= expected * 85;
}

// Whether the text is one line "tune:d=D,o=O,b=B:notes" in the grammar that
// common players read: note values 1 to 32, octaves 3 to 8, lower-case
// letters, '#' for sharps, 'p' for pauses, a dot after the octave.
bool commonrtttl(std::string_view text) {
    const auto notevalue = [](std::string_view digits) {
        return digits == "1" || digits == "2" || digits == "4" || digits == "8" || digits == "16" || digits == "32";
    };
    const auto digitsat = [&text](std::size_t& at) {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return text.substr(start, at - start);
    };
    const std::string_view head = "tune:d=";
    if (!text.starts_with(head) || !text.ends_with('\n'))
        return false;
    std::size_t at = head.size();
    if (!notevalue(digitsat(at)) || text.substr(at, 3) != ",o=" || text[at + 3] < '3' || text[at + 3] > '8' ||
        text.substr(at + 4, 3) != ",b=")
        return false;
    at += 7;
    if (digitsat(at).empty() || text[at++] != ':')
        return false;
    for (;;) {
        const std::string_view value = digitsat(at);
        if (!value.empty() && !notevalue(value))
            return false;
        if (text[at] == 'p') {
            ++at;
        } else if (text[at] >= 'a' && text[at] <= 'g') {
            ++at;
            if (text[at] == '#')
                ++at;
            if (text[at] >= '3' && text[at] <= '8')
                ++at;
        } else {
            return false;
        }
        if (text[at] == '.')
            ++at;
        if (text[at] == '\n')
            return at + 1 == text.size();
        if (text[at++] != ',')
            return false;
    }
}

// What -x writes for the tune under the options holds every property.
void checkmelody(const std::filesystem::path& tune, const std::vector<std::string>& options,
                 std::size_t limit = defaultlimit) {
    tempdir dir;
    std::filesystem::copy_file(tune, dir / "tune.mid");
    const auto withoptions = [&](std::initializer_list<std::string> more) {
        std::vector<std::string> args = options;
        args.insert(args.end(), more);
        return args;
    };
    const runresult run = runtonwerk(dir.path(), withoptions({"-q", "-x", "tune.mid"}));
    const runresult include = runtonwerk(dir.path(), withoptions({"-q", "-s", "-o", "-", "tune.mid"}));
    ASSERT_EQ(include.status, 0) << include.err;
    const melodyruns melody = topvoice(include.out, limit);
    if (melody.runs.empty()) {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.ends_with("Error - no note for the melody\n")) << run.err;
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readfile(dir / "tune.rtttl");

    // One line that common players read.
    EXPECT_LE(text.size(), rtttlcapacity);
    EXPECT_TRUE(commonrtttl(text)) << text;

    // This program reads it without a warning.
    for (const std::vector<std::string>& reading : {std::vector<std::string>{"-q", "-r", "-o", "/dev/null", "tune.rtttl"},
                                                    {"-q", "-r", "-w", "-o", "/dev/null", "tune.rtttl"}}) {
        const runresult read = runtonwerk(dir.path(), reading);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.err, "");
    }

    std::size_t notes = 0;
    const melodyruns heard = readback(text, notes);
    unsigned held = 0, count = 0;
    const bool cut = std::sscanf(run.err.c_str(), "Warning - RTTTL text holds the first %u of %u melody notes",
                                 &held, &count) == 2;
    ASSERT_FALSE(heard.runs.empty());
    ASSERT_LE(heard.runs.size(), melody.runs.size());
    for (std::size_t i = 0; i < heard.runs.size(); ++i)
        ASSERT_EQ(heard.runs[i].key, melody.runs[i].key) << "run " << i;
    if (cut) {
        EXPECT_EQ(held, notes);
        EXPECT_LT(held, count);
        const std::size_t last = heard.runs.size() - 1;
        EXPECT_TRUE(within15percent(heard.runs[last].start, melody.runs[last].start))
            << heard.runs[last].start << " for " << melody.runs[last].start;
    } else {
        EXPECT_EQ(heard.runs.size(), melody.runs.size());
        EXPECT_TRUE(within15percent(heard.end, melody.end)) << heard.end << " for " << melody.end;
    }
}

TEST(melodyProperties, everyExampleInEveryShaping) {
    const std::vector<std::string> shapings[] = {{}, {"-c", "1-3,10"}, {"-d", "10"}, {"-k", "5"}, {"-b", "150"}};
    for (const char* name : {"ode", "chimes", "groove"}) {
        for (const std::vector<std::string>& shaping : shapings) {
            SCOPED_TRACE(std::string(name) + (shaping.empty() ? "" : " " + shaping[0] + " " + shaping[1]));
            checkmelody(examplespath() / (std::string(name) + ".mid"), shaping);
        }
        SCOPED_TRACE(std::string(name) + " -t 7");
        checkmelody(examplespath() / (std::string(name) + ".mid"), {"-t", "7"}, 7);
    }
}

TEST(melodyProperties, everyTuneOfTheRealSuite) {
    if (!std::filesystem::is_directory(realsuite)) {
        if (std::getenv("TONWERK_REQUIRE_TOOLS") != nullptr)
            FAIL() << "the real suite is needed here: install the Debian package " << realpackage;
        GTEST_SKIP() << "the real suite is not installed: it is the Debian package " << realpackage;
    }
    std::vector<std::filesystem::path> tunes;
    for (const auto& entry : std::filesystem::directory_iterator(realsuite))
        if (entry.path().extension() == ".mid" && entry.file_size() <= largestmidi)
            tunes.push_back(entry.path());
    std::sort(tunes.begin(), tunes.end());
    ASSERT_FALSE(tunes.empty());
    for (const std::filesystem::path& tune : tunes) {
        SCOPED_TRACE(tune.filename().string());
        checkmelody(tune, {});
    }
}

}  // namespace
}  // namespace tonwerk::testing
