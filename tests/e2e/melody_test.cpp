// The melody as an RTTTL text (-x) end to end on small tunes: the exact text,
// the console lines, and what the other options do to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Format 0 at 96 ticks per quarter note, without a tempo event: 120 beats a
// minute, so that a quarter note is 4000 samples, as is a quarter of the text.
bytes tuneof(std::string_view events) {
    return concat({mthd(0, 1, 96), mtrk(std::string(events) + "00 FF 2F 00")});
}

// Keys 60 to 72 in quarter notes, legato.
const bytes scale = tuneof(
    "00 90 3C 64  60 80 3C 40  00 90 3E 64  60 80 3E 40  00 90 40 64  60 80 40 40"
    "00 90 41 64  60 80 41 40  00 90 43 64  60 80 43 40  00 90 45 64  60 80 45 40"
    "00 90 47 64  60 80 47 40  00 90 48 64  60 80 48 40");

// C E G with a cowbell (key 81) on the percussion channel; F A C with the C
// an eighth note long; a half-note G below a quarter-note G two octaves up.
const bytes chords = tuneof(
    "00 99 51 64  00 90 3C 64  00 90 40 64  00 90 43 64  30 89 51 40"
    "30 80 3C 40  00 80 40 40  00 80 43 40  00 90 41 64  00 90 45 64  00 90 48 64"
    "30 80 48 40  30 80 41 40  00 80 45 40  00 90 37 64  00 90 4F 64"
    "60 80 4F 40  60 80 37 40");

// A quarter-note C, a quarter rest, a half-note D.
const bytes rest = tuneof("00 90 48 64  60 80 48 40  60 90 4A 64  81 40 80 4A 40");

// A C of two and a half whole notes (960 ticks), then a quarter-note D.
const bytes longnote = tuneof("00 90 48 64  87 40 80 48 40  00 90 4A 64  60 80 4A 40");

// A C on channel 1 below a G on channel 2.
const bytes twochannels = tuneof("00 90 3C 64  00 91 4F 64  60 80 3C 40  00 81 4F 40");

// Only the percussion channel.
const bytes drums = tuneof("00 99 24 64  60 89 24 40");

std::string stderrof(const std::string& name, const std::string& output, unsigned stored, unsigned found) {
    return "Converting '" + name + "' -> '" + output + "'\n"
           "Type 0 with correct 1 Track\n"
           "TimeFormat 96 ticks/quarter note\n"
           "0 End of track\n"
           "Stored " + std::to_string(stored) + " of " + std::to_string(found) + " notes\n";
}

struct melodycase {
    const char* name;
    const bytes* tune;
    std::vector<std::string> options;
    const char* text;
    unsigned stored, found;
};

TEST(melody, theTextOfSmallTunes) {
    const melodycase cases[] = {
        {"a scale", &scale, {}, "tune:d=4,o=5,b=120:c,d,e,f,g,a,b,c6\n", 8, 8},
        {"the top voice of each chord, a pause where it ends early", &chords, {},
         "tune:d=4,o=6,b=120:g5,8c,8p,g\n", 9, 9},
        {"a rest as a pause", &rest, {}, "tune:d=4,o=6,b=120:c,p,2d\n", 2, 2},
        {"a note longer than a dotted whole note repeated", &longnote, {}, "tune:d=1,o=6,b=120:c.,c,4d\n", 2, 2},
        {"the tone limit before the melody", &scale, {"-t", "3"}, "tune:d=4,o=5,b=120:c,d,e\n", 3, 8},
        {"-m changes nothing", &scale, {"-m"}, "tune:d=4,o=5,b=120:c,d,e,f,g,a,b,c6\n", 8, 8},
        {"the tempo after -b", &scale, {"-b", "200"}, "tune:d=4,o=5,b=240:c,d,e,f,g,a,b,c6\n", 8, 8},
        {"the keys after -k", &scale, {"-k", "-13"}, "tune:d=4,o=4,b=120:b3,c#,d#,e,f#,g#,a#,b\n", 8, 8},
        {"the top voice of all channels", &twochannels, {}, "tune:d=4,o=6,b=120:g\n", 2, 2},
        {"only the channels of -c", &twochannels, {"-c", "1"}, "tune:d=4,o=5,b=120:c\n", 1, 1},
        {"none from the percussion channel", &chords, {"-c", "10"}, nullptr, 1, 1},
    };
    for (const melodycase& c : cases) {
        SCOPED_TRACE(c.name);
        tempdir dir;
        writefile(dir / "tune.mid", *c.tune);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-x", "tune.mid"});
        const runresult run = runtonwerk(dir.path(), args);
        if (c.text == nullptr) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.err.ends_with(std::string(msg::nomelody) + "\n")) << run.err;
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"tune.mid"});
            continue;
        }
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, stderrof("tune.mid", "tune.rtttl", c.stored, c.found));
        EXPECT_EQ(readfile(dir / "tune.rtttl"), c.text);
    }
}

TEST(melody, aTuneWithoutMelodyNotesWritesNothing) {
    tempdir dir;
    writefile(dir / "drums.mid", drums);
    const runresult run = runtonwerk(dir.path(), {"-x", "drums.mid"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Converting 'drums.mid' -> 'drums.rtttl'\n"
                       "Type 0 with correct 1 Track\n"
                       "TimeFormat 96 ticks/quarter note\n"
                       "0 End of track\n"
                       "Error - no note for the melody\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"drums.mid"});
}

TEST(melody, standardOutputAndOtherPaths) {
    tempdir dir;
    writefile(dir / "scale.mid", scale);
    const std::string text = "scale:d=4,o=5,b=120:c,d,e,f,g,a,b,c6\n";
    const runresult out = runtonwerk(dir.path(), {"-q", "-x", "-o", "-", "scale.mid"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, text);
    EXPECT_EQ(out.err, "");
    const runresult other = runtonwerk(dir.path(), {"-x", "-o", "ring.txt", "scale.mid"});
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.err, stderrof("scale.mid", "ring.txt", 8, 8));
    EXPECT_EQ(readfile(dir / "ring.txt"), text);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ring.txt", "scale.mid"}));
}

TEST(melody, theNameIsTheBaseNamesLettersDigitsAndBlanks) {
    const struct {
        const char* file;
        const char* output;
        const char* name;
    } cases[] = {
        {"My-Song_2 (live) cut.mid", "My-Song_2 (live) cut.rtttl", "MySong2 li"},
        {"old.dir/tune", "old.dir/tune.rtttl", "tune"},
        {"__.mid", "__.rtttl", ""},
        {"\xC3\xA9t\xC3\xA9.mid", "\xC3\xA9t\xC3\xA9.rtttl", "t"},
        {"ABCDEFGHIJK.mid", "ABCDEFGHIJK.rtttl", "ABCDEFGHIJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tempdir dir;
        std::filesystem::create_directory(dir / "old.dir");
        const std::string input = std::string(c.file).ends_with(".mid") ? c.file : std::string(c.file) + ".mid";
        writefile(dir / input, scale);
        const runresult run = runtonwerk(dir.path(), {"-q", "-x", c.file});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readfile(dir / c.output), std::string(c.name) + ":d=4,o=5,b=120:c,d,e,f,g,a,b,c6\n");
    }
}

TEST(melody, aLongMelodyKeepsItsFirstNotesWithinTheTextsSize) {
    std::string events;
    for (int i = 0; i < 1100; ++i)
        events += i % 2 == 0 ? "00 90 48 64  30 80 48 40" : "00 90 4A 64  30 80 4A 40";
    tempdir dir;
    writefile(dir / "cut.mid", tuneof(events));
    const runresult run = runtonwerk(dir.path(), {"-x", "cut.mid"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, stderrof("cut.mid", "cut.rtttl", 1100, 1100) +
                           "Warning - RTTTL text holds the first 1014 of 1100 melody notes\n");
    std::string notes;
    for (int i = 0; i < 1014; ++i)
        notes += i == 0 ? "c" : i % 2 == 0 ? ",c" : ",d";
    const std::string text = readfile(dir / "cut.rtttl");
    EXPECT_EQ(text, "cut:d=8,o=6,b=120:" + notes + "\n");
    EXPECT_EQ(text.size(), 2046u);

    // The program reads the text whole and without a warning.
    const runresult upload = runtonwerk(dir.path(), {"-r", "cut.rtttl"});
    EXPECT_EQ(upload.status, 0);
    EXPECT_EQ(upload.err, "");
    EXPECT_EQ(readfile(dir / "cut.notes"), "mod cmd RING rtttl   " + text.substr(0, text.size() - 1) + "\r\n");
}

}  // namespace
}  // namespace tonwerk::testing
