// What a run warns of when it cuts the tune: the tone limit, times that the
// 16-bit tone records wrap, RTTTL texts that play as pauses; and -l, which
// lifts the MIDI file's size limit to 16 MiB.
#include <gtest/gtest.h>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// At 96 ticks per quarter note and 500,000 us per quarter note: middle C held
// for 17 quarter notes (68000 periods), then E for one (4000).
bytes longthenshort() {
    // The delta time 8C 60 is 12 * 128 + 96 = 1632 ticks, or 17 * 96. At 0.5 s per quarter note
    // that is 8.5 s, past the 8.192 s where a 16-bit count of 125 us periods wraps; the E lasts
    // 0.5 s and stays far below.
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  8C 60 80 3C 40  00 90 40 64  60 80 40 40  00 FF 2F 00")});
}

// The same two notes the other way round.
bytes shortthenlong() {
    // With the long note last, a limit of one tone cuts it away, so the wrap warning must go with
    // it.
    return concat({mthd(0, 1, 96), mtrk("00 90 40 64  60 80 40 40  00 90 3C 64  8C 60 80 3C 40  00 FF 2F 00")});
}

const std::string head = "Type 0 with correct 1 Track\nTimeFormat 96 ticks/quarter note\n0 End of track\n";
// 65536 periods of 125 us make 8.192 s. The count is fixed at 1 because both tunes hold a single
// note that long.
const std::string wrapped = "Warning - 1 notes hold times of 8.192 s or more, which 16-bit tone records wrap\n";

std::string converting(const char* output) {
    return std::string("Converting 'song.mid' -> '") + output + "'\n";
}

// count is the number of notes left out, limit the number of tones allowed. The format comes from
// the program's own messages, so a new wording there needs no change here; it must take two
// unsigned values, and snprintf would cut a line of 80 characters or more.
std::string pastlimit(unsigned count, unsigned limit) {
    char line[80];
    std::snprintf(line, sizeof line, msg::pastlimit, count, limit);
    return std::string(line) + "\n";
}

struct warncase {
    bytes file;
    std::vector<std::string> args;
    const char* output;
    std::string warnings;   // the lines after the Stored line
    // Carries its own line end, since the expected texts are joined without separators.
    const char* stored;
};

TEST(cutWarnings, followTheStoredLineWithAndWithoutQuiet) {
    // The rows pair the two tunes with -t to show that only stored notes are warned of. With -t 1
    // the first tune keeps its long note and gets both warnings, while the second keeps the E and
    // gets just the limit warning. Runs with -s store both notes whatever -t says, so they never
    // report the limit, and -i with -t 0 stores nothing and stays silent.
    const warncase cases[] = {
        {longthenshort(), {"song.mid", "Title"}, "song.notes", wrapped, "Stored 2 of 2 notes\n"},
        {longthenshort(), {"-m", "song.mid", "Title"}, "song.notes", wrapped, "Stored 2 of 2 notes\n"},
        {longthenshort(), {"-t", "1", "song.mid", "Title"}, "song.notes", pastlimit(1, 1) + wrapped, "Stored 1 of 2 notes\n"},
        {longthenshort(), {"-s", "song.mid"}, "song.out", wrapped, "Stored 2 of 2 notes\n"},
        {longthenshort(), {"-t", "1", "-s", "song.mid"}, "song.out", wrapped, "Stored 2 of 2 notes\n"},
        {longthenshort(), {"-e", "5", "song.mid", "Title"}, "song.notes", "", "Stored 1 of 1 notes\n"},
        {shortthenlong(), {"-t", "1", "song.mid", "Title"}, "song.notes", pastlimit(1, 1), "Stored 1 of 2 notes\n"},
        {shortthenlong(), {"-t", "1", "-s", "song.mid"}, "song.out", wrapped, "Stored 2 of 2 notes\n"},
        {shortthenlong(), {"-t", "0", "-i", "song.mid"}, "song.svg", "", "Stored 0 of 2 notes\n"},
        {shortthenlong(), {"-i", "song.mid"}, "song.svg", wrapped, "Stored 2 of 2 notes\n"},
    };
    for (const warncase& c : cases) {
        // Every row needs at least two arguments for this label.
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        tempdir dir;
        writefile(dir / "song.mid", c.file);
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 0);
        // The whole stream is compared, so the order counts: conversion line, file header report,
        // Stored line, then the warnings with the limit before the wrap.
        EXPECT_EQ(run.err, converting(c.output) + head + c.stored + c.warnings);
        // -q goes in front of the row's own arguments; it must silence everything except the
        // warnings.
        std::vector<std::string> quiet = {"-q"};
        quiet.insert(quiet.end(), c.args.begin(), c.args.end());
        const runresult quietrun = runtonwerk(dir.path(), quiet);
        EXPECT_EQ(quietrun.status, 0);
        EXPECT_EQ(quietrun.err, c.warnings);
        std::vector<std::string> verbose = {"-v"};
        verbose.insert(verbose.end(), c.args.begin(), c.args.end());
        const runresult verboserun = runtonwerk(dir.path(), verbose);
        EXPECT_EQ(verboserun.err, run.err);
        // A verbose run repeats the Stored line and the warnings on standard output amid other
        // text, hence a search for the two as one unbroken piece instead of a full comparison.
        EXPECT_TRUE(verboserun.out.find(std::string(c.stored) + c.warnings) != std::string::npos) << verboserun.out;
    }
}

TEST(cutWarnings, waveRunsWarnAfterTheDots) {
    for (const std::vector<std::string>& form : {std::vector<std::string>{"-t", "1", "-w", "song.mid"},
                                                 std::vector<std::string>{"-t", "1", "-m", "-w", "song.mid"}}) {
        // The third argument is -w in the first form and -m in the second, so it tells them apart.
        SCOPED_TRACE(form[2]);
        tempdir dir;
        writefile(dir / "song.mid", longthenshort());
        const runresult run = runtonwerk(dir.path(), form);
        EXPECT_EQ(run.status, 0);
        // Only the first and the last dot are pinned down, which leaves the number of progress
        // dots open.
        EXPECT_TRUE(run.err.starts_with(converting("song.wav") + head + ".")) << run.err;
        EXPECT_TRUE(run.err.ends_with(".\nStored 1 of 2 notes\n" + pastlimit(1, 1) + wrapped)) << run.err;
        std::vector<std::string> quiet = {"-q"};
        quiet.insert(quiet.end(), form.begin(), form.end());
        EXPECT_EQ(runtonwerk(dir.path(), quiet).err, pastlimit(1, 1) + wrapped);
    }
}

TEST(cutWarnings, aWaveRunNamesTheLimitItApplied) {
    // A wave file takes at most 65535 tones, whatever -t asks for.
    bytes events;
    // Each round adds one note in six bytes without a status byte: struck at once, then released
    // one tick later by a velocity of 0.
    for (int i = 0; i < 65536; ++i)
        events.insert(events.end(), {0x00, 0x3C, 0x64, 0x01, 0x3C, 0x00});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    // This first note carries the status byte 90 that the notes after it rely on as running
    // status, so it has to stand at the front. It also brings the total to 65537.
    events.insert(events.begin(), {0x00, 0x90, 0x3C, 0x64, 0x01, 0x3C, 0x00});
    tempdir dir;
    writefile(dir / "song.mid", concat({mthd(0, 1, 96), chunk("MTrk", events)}));
    // The events alone take more than 393,000 bytes, so the file can't be read without -l. The
    // 70000 lies above the 65537 notes, which leaves the wave format's own limit as the one that
    // cuts.
    const runresult run = runtonwerk(dir.path(), {"-q", "-l", "-t", "70000", "-w", "song.mid"});
    EXPECT_EQ(run.status, 0);
    // 65537 - 65535 = 2 notes are left out, and the message names 65535, not the 70000 asked for.
    EXPECT_EQ(run.err, pastlimit(2, 65535));
}

struct rtttlcase {
    std::string text;
    std::string err;   // of the upload run; the wave run's is the same, with -q
};

TEST(rtttlWarnings, upperCaseLettersAndTextsWithoutANote) {
    const std::string upper = std::string(msg::rtttlupper) + "\n";
    const std::string nonote = std::string(msg::rtttlnonote) + "\n";
    const std::string cut = "Warning - RTTTL text cut to 2047 bytes\n";
    // A capital P is a pause like the small one and draws no upper-case warning. The two long
    // texts have 3000 and 3001 bytes, both above the cut at 2047; in the second, the capitals
    // directly follow a valid c with no comma between, and neither the upper-case nor the no-note
    // warning is expected.
    const rtttlcase cases[] = {
        {"x:d=4,o=6,b=63:c,d,e\r\n", ""},
        {"x::8C,8D,8p", upper + nonote},
        {"x::8C,8d", upper},
        {"x::8p,8P", nonote},
        {"hello world\n", nonote},
        {"long:d=4:" + std::string(2991, 'C'), cut + upper + nonote},
        {"long:d=4:c" + std::string(2991, 'C'), cut},
        // A MIDI file read as RTTTL ends at its first zero byte.
        {asstring(longthenshort()), nonote},
    };
    for (const rtttlcase& c : cases) {
        // Twenty characters keep the long texts out of the report and still reach the tenth, where
        // those two differ.
        SCOPED_TRACE(c.text.substr(0, 20));
        tempdir dir;
        writefile(dir / "tune.txt", c.text);
        const runresult upload = runtonwerk(dir.path(), {"-r", "tune.txt", "X"});
        EXPECT_EQ(upload.status, c.text.starts_with("MThd") ? 1 : 0);
        if (c.text.starts_with("MThd")) {
            // Its control bytes stop an upload file before the letters are read.
            EXPECT_EQ(upload.err, std::string(msg::rtttlcontrol) + "\n");
        } else {
            EXPECT_EQ(upload.err, c.err);
            EXPECT_EQ(runtonwerk(dir.path(), {"-q", "-r", "tune.txt", "X"}).err, c.err);
            const runresult verbose = runtonwerk(dir.path(), {"-v", "-r", "tune.txt", "X"});
            // An RTTTL upload prints nothing but its warnings, even with -v, which only repeats
            // them on standard output.
            EXPECT_EQ(verbose.out, c.err);
            EXPECT_EQ(verbose.err, c.err);
        }
        const runresult wave = runtonwerk(dir.path(), {"-q", "-r", "-w", "tune.txt"});
        EXPECT_EQ(wave.status, 0);
        EXPECT_EQ(wave.err, c.err);
        const runresult dots = runtonwerk(dir.path(), {"-r", "-w", "tune.txt"});
        // Here the warnings come before the dots, unlike in a MIDI wave run, and the dots number
        // exactly 100 for every text, even one without a note.
        EXPECT_EQ(dots.err, c.err + std::string(100, '.') + "\n");
    }
}

TEST(rtttlWarnings, theOutputsStayAsTheyWere) {
    tempdir dir;
    writefile(dir / "tune.txt", std::string("x:b=120:8C,8c"));
    EXPECT_EQ(runtonwerk(dir.path(), {"-q", "-r", "tune.txt"}).err, std::string(msg::rtttlupper) + "\n");
    // The capital is warned of but goes out unchanged, and the line end is added although the
    // input has none.
    EXPECT_EQ(readfile(dir / "tune.notes"), "mod cmd RING rtttl   x:b=120:8C,8c\r\n");
    runtonwerk(dir.path(), {"-q", "-r", "-w", "tune.txt"});
    // Has to be read now, because the next wave run writes to the same tune.wav.
    const std::string upperwave = readfile(dir / "tune.wav");
    // The upper-case letter is an eighth-note pause, as the generator reads it.
    writefile(dir / "tune.txt", std::string("x:b=120:8p,8c"));
    runtonwerk(dir.path(), {"-q", "-r", "-w", "tune.txt"});
    EXPECT_EQ(upperwave, readfile(dir / "tune.wav"));
}

// A short tune followed by bytes up to size, which the reader never reaches.
bytes padded(const bytes& tune, std::size_t size) {
    // size must not be below the tune's own length, or resize would cut the tune instead of
    // padding it.
    bytes file = tune;
    file.resize(size, 0);
    return file;
}

TEST(largeFiles, belowSixteenMebibytesWithTheLargeOption) {
    const std::string toolong = "File 'song.mid' too long\n";
    const std::string uselarge = "Use -l to read MIDI files of up to 16 MiB\n";
    const struct {
        std::size_t size;
        bool large;
        bool read;
    } cases[] = {
        {65499, false, true},
        {65500, false, false},
        {65500, true, true},
        {16777215, true, true},
        {16777216, true, false},
        {16777216, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        tempdir dir;
        writefile(dir / "song.mid", padded(shortthenlong(), c.size));
        std::vector<std::string> args = {"-s", "song.mid"};
        if (c.large)
            args.insert(args.begin(), "-l");
        const runresult run = runtonwerk(dir.path(), args);
        EXPECT_EQ(run.status, c.read ? 0 : 1);
        EXPECT_EQ(run.out, "");
        if (c.read) {
            EXPECT_EQ(run.err, converting("song.out") + head + "Stored 2 of 2 notes\n" + wrapped);
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mid", "song.out"}));
        } else {
            // The hint depends only on whether -l was given, so the 16 MiB file gets it too. A
            // refused run must not leave a song.out behind.
            EXPECT_EQ(run.err, converting("song.out") + toolong + (c.large ? "" : uselarge));
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
        }
    }
}

TEST(largeFiles, everyPipelineReadsThemAsTheSmallOnes) {
    const struct {
        std::vector<std::string> args;
        const char* output;
    } pipelines[] = {
        {{"song.mid", "A", "Title"}, "song.notes"},
        {{"-m", "song.mid", "Title"}, "song.notes"},
        {{"-s", "song.mid"}, "song.out"},
        {{"-w", "song.mid"}, "song.wav"},
        {{"-m", "-w", "song.mid"}, "song.wav"},
        {{"-v", "song.mid", "Title"}, "song.notes"},
        {{"-i", "song.mid"}, "song.svg"},
    };
    for (const auto& form : pipelines) {
        SCOPED_TRACE(form.args.front());
        // Two folders let both files bear the same name, so messages that quote it can be compared
        // directly.
        tempdir large, small;
        // 200000 bytes are above the limit without -l, so the large run needs the option while the
        // small one goes without.
        writefile(large / "song.mid", padded(shortthenlong(), 200000));
        writefile(small / "song.mid", shortthenlong());
        std::vector<std::string> args = {"-l"};
        args.insert(args.end(), form.args.begin(), form.args.end());
        const runresult big = runtonwerk(large.path(), args);
        const runresult plain = runtonwerk(small.path(), form.args);
        EXPECT_EQ(big.status, 0);
        EXPECT_EQ(big.out, plain.out);
        EXPECT_EQ(big.err, plain.err);
        EXPECT_EQ(readfile(large / form.output), readfile(small / form.output));
    }
}

}  // namespace
}  // namespace tonwerk::testing
