// The command line as a user types it: forms, option rules, naming, errors.
#include <gtest/gtest.h>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// One quarter-note middle C on channel 0 at 96 ticks per quarter note.
bytes onenote() {
    // The note-off comes 60 hex = 96 ticks after the note-on, one quarter note at this time base,
    // so the tone is closed before the track ends.
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  60 80 3C 40  00 FF 2F 00")});
}

// Builds the whole standard error of a refused command line: the message, an empty line, then the
// usage text. A run without arguments prints the usage text without this head.
std::string usageafter(const char* message) {
    return std::string(message) + "\n\n" + msg::usage;
}

TEST(commandLine, bareRunPrintsUsageAlone) {
    tempdir dir;
    const runresult run = runtonwerk(dir.path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, msg::usage);
    // rfind from position 0 can match only at the very start. The literal pins the first lines
    // themselves, which the comparison with msg::usage above would not notice changing.
    EXPECT_EQ(run.err.rfind("Usage:\n\ntonwerk [-m] [-t n] midifile [tag] title\n", 0), 0u);
}

struct usagecase {
    std::vector<std::string> args;
    const char* message;
};

TEST(commandLine, usageErrorsInOrderLeaveNoFile) {
    // Options are judged before file name and title, so -e 3 -f 4 without a file is a bad flag,
    // not a missing name. A value option takes the next word whatever it is: in -k song.mid Title
    // the file name is read as the number and refused. With several conflicts the order decides:
    // -s with -w comes before -c with -d, and that pair before both the -x pairs and an end that
    // is not after the start. Equal times are refused too, as 2 and 2.000 are the same. A lone A
    // after the file is a tag, so the title is missing.
    const usagecase cases[] = {
        {{"-t"}, msg::badflag},
        {{"-mv", "song.mid", "Title"}, msg::badflag},
        {{"-t5", "song.mid", "Title"}, msg::badflag},
        {{"-", "song.mid", "Title"}, msg::badflag},
        {{"-z", "song.mid", "Title"}, msg::badflag},
        {{"-1", "song.mid", "Title"}, msg::badflag},
        {{"-v", "-t"}, msg::badflag},
        {{"-c"}, msg::badflag},
        {{"-v", "-D"}, msg::badflag},
        {{"-k", "song.mid", "Title"}, msg::badflag},
        {{"-B"}, msg::badflag},
        {{"-c", "0", "song.mid", "Title"}, msg::badflag},
        {{"-c", "1-17", "song.mid", "Title"}, msg::badflag},
        {{"-d", "3-1", "song.mid", "Title"}, msg::badflag},
        {{"-d", "1,", "song.mid", "Title"}, msg::badflag},
        {{"-c", "-d", "1", "song.mid", "Title"}, msg::badflag},
        {{"-k", "49", "song.mid", "Title"}, msg::badflag},
        {{"-K", "-49", "song.mid", "Title"}, msg::badflag},
        {{"-k", "1.5", "song.mid", "Title"}, msg::badflag},
        {{"-b", "9", "song.mid", "Title"}, msg::badflag},
        {{"-b", "1001", "song.mid", "Title"}, msg::badflag},
        {{"-b", "", "song.mid", "Title"}, msg::badflag},
        {{"-f"}, msg::badflag},
        {{"-v", "-E"}, msg::badflag},
        {{"-f", "song.mid", "Title"}, msg::badflag},
        {{"-f", "", "song.mid", "Title"}, msg::badflag},
        {{"-f", "-1", "song.mid", "Title"}, msg::badflag},
        {{"-f", "1.2345", "song.mid", "Title"}, msg::badflag},
        {{"-e", "86400.001", "song.mid", "Title"}, msg::badflag},
        {{"-e", "1:60", "song.mid", "Title"}, msg::badflag},
        {{"-E", "1441:00", "song.mid", "Title"}, msg::badflag},
        {{"-f", "1:5", "song.mid", "Title"}, msg::badflag},
        {{"-f", " 1", "song.mid", "Title"}, msg::badflag},
        {{"-f", "1s", "song.mid", "Title"}, msg::badflag},
        {{"-f", "2", "-e", "2.000", "song.mid", "Title"}, msg::badflag},
        {{"-f", "1:00", "-e", "59.999", "song.mid", "Title"}, msg::badflag},
        {{"-e", "0", "song.mid", "Title"}, msg::badflag},
        {{"-e", "3", "-f", "4", "-s", "-w", "song.mid"}, msg::ambiguoussw},
        {{"-e", "3", "-f", "4", "-c", "1", "-d", "2", "song.mid"}, msg::ambiguouscd},
        {{"-e", "3", "-f", "4"}, msg::badflag},
        {{"-c", "1", "-d", "2", "-s", "-w", "song.mid"}, msg::ambiguoussw},
        {{"-C", "1", "-D", "2", "-r", "-s", "song.mid"}, msg::ambiguousrs},
        {{"-c", "1", "-d", "2", "-r", "-m", "song.mid"}, msg::ambiguousrm},
        {{"-c", "1", "-d", "2", "song.mid", "Title"}, msg::ambiguouscd},
        {{"-d", "1", "-c", "1", "-c", "2"}, msg::ambiguouscd},
        {{"-s", "-w", "-r", "-m", "song.mid"}, msg::ambiguoussw},
        {{"-r", "-s", "-m", "song.mid"}, msg::ambiguousrs},
        {{"-R", "-M", "song.mid"}, msg::ambiguousrm},
        {{"-x", "-s", "song.mid"}, msg::ambiguousxs},
        {{"-X", "-w", "song.mid"}, msg::ambiguousxw},
        {{"-x", "-r", "song.mid"}, msg::ambiguousxr},
        {{"-x", "-i", "song.mid"}, msg::ambiguousxi},
        {{"-x", "-s", "-w", "song.mid"}, msg::ambiguoussw},
        {{"-x", "-r", "-m", "song.mid"}, msg::ambiguousrm},
        {{"-x", "-i", "-w", "song.mid"}, msg::ambiguousiw},
        {{"-x", "-s", "-c", "1", "-d", "2", "song.mid"}, msg::ambiguouscd},
        {{"-x", "-r", "-i", "song.mid"}, msg::badflag},
        {{"-x", "-w", "-r"}, msg::ambiguousxw},
        {{"-x", "-v"}, msg::missfilename},
        {{"-v", "-t", "9"}, msg::missfilename},
        {{"song.mid", "A"}, msg::misstitle},
        {{"song.mid"}, msg::misstitle},
        {{"song.mid", "A", "Two\nlines"}, msg::titlecontrol},
        {{"song.mid", "Tab\there"}, msg::titlecontrol},
        {{"song.mid", "del\x7f"}, msg::titlecontrol},
    };
    for (const usagecase& c : cases) {
        SCOPED_TRACE(c.args.front());
        // Each case gets its own folder, so a file left behind by one run cannot show up in the
        // listing of another.
        tempdir dir;
        // The input is a good tune, so the refusal can come only from the command line.
        writefile(dir / "song.mid", onenote());
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // The comparison is exact: nothing, not even the Converting line, may come before the
        // message.
        EXPECT_EQ(run.err, usageafter(c.message));
        // Only the input may be in the folder afterwards; an output that was merely begun would
        // fail here.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
    }
}

struct namingcase {
    std::vector<std::string> args;
    const char* input;
    const char* output;
};

TEST(commandLine, outputNamesFollowTheLastPathComponent) {
    // Only the last suffix is replaced: song.x.mid becomes song.x.notes. The forms with -s and -w
    // need no title and change the suffix to .out and .wav.
    const namingcase cases[] = {
        {{"song", "Title"}, "song.mid", "song.notes"},
        {{"song.x.mid", "A", "Title"}, "song.x.mid", "song.x.notes"},
        {{"old.dir/song", "A", "T"}, "old.dir/song.mid", "old.dir/song.notes"},
        {{"old.dir/song.mid", "Title"}, "old.dir/song.mid", "old.dir/song.notes"},
        {{"-s", "old.dir/song"}, "old.dir/song.mid", "old.dir/song.out"},
        {{"-S", "-M", "song.mid"}, "song.mid", "song.out"},
        {{"-w", "song.mid"}, "song.mid", "song.wav"},
    };
    for (const namingcase& c : cases) {
        SCOPED_TRACE(c.output);
        tempdir dir;
        // The folder must exist before the input is written into it; cases without a folder simply
        // leave it empty.
        std::filesystem::create_directory(dir / "old.dir");
        writefile(dir / c.input, onenote());
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(dir / c.output));
        // Searched for rather than compared whole, because standard error holds further lines of
        // the conversion.
        EXPECT_NE(run.err.find(std::string("Converting '") + c.input + "' -> '" + c.output + "'\n"),
                  std::string::npos);
    }
}

TEST(commandLine, rtttlInputTooGetsTheMidSuffix) {
    tempdir dir;
    // The content is ringtone text although the name ends in .mid: -r decides how the file is
    // read, while tune gets the same suffix as a MIDI file would.
    writefile(dir / "tune.mid", std::string("x:d=4:c"));
    const runresult run = runtonwerk(dir.path(), {"-r", "tune"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readfile(dir / "tune.notes"), "mod cmd RING rtttl   x:d=4:c\r\n");
}

struct tagcase {
    std::vector<std::string> args;
    const char* openline;
};

TEST(commandLine, tagAndTitle) {
    // A single letter followed by another word is the tag; AB or the digit 1 alone is the title.
    // Without -m its place stays empty and a missing tag is written as a space, which makes four
    // spaces before AB. Options end at the file name, so -dash is a title, and words after the
    // title are ignored.
    const tagcase cases[] = {
        {{"song.mid", "AB"}, "mod cmd RING open    AB\r\n"},
        {{"song.mid", "q", "Title"}, "mod cmd RING open  q Title\r\n"},
        {{"song.mid", "1"}, "mod cmd RING open    1\r\n"},
        {{"song.mid", "Z", "-dash", "ignored"}, "mod cmd RING open  Z -dash\r\n"},
        {{"-m", "song.mid", "A", "Morning"}, "mod cmd RING open -m A Morning\r\n"},
    };
    for (const tagcase& c : cases) {
        SCOPED_TRACE(c.openline);
        tempdir dir;
        writefile(dir / "song.mid", onenote());
        const runresult run = runtonwerk(dir.path(), c.args);
        // Stops the test on failure, since the output file is read next.
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string notes = readfile(dir / "song.notes");
        // Keeps the first line with its line feed. Without any line feed, npos + 1 is 0 and the
        // empty text fails the comparison.
        EXPECT_EQ(notes.substr(0, notes.find('\n') + 1), c.openline);
    }
}

TEST(commandLine, optionsRepeatAndTakeEitherCase) {
    tempdir dir;
    writefile(dir / "song.mid", onenote());
    const runresult upper = runtonwerk(dir.path(), {"-V", "-W", "song.mid"});
    // Must be read before the second run, which writes to the same name.
    const std::string wave = readfile(dir / "song.wav");
    const runresult lower = runtonwerk(dir.path(), {"-v", "-v", "-w", "song.mid"});
    EXPECT_EQ(upper.status, 0);
    EXPECT_EQ(upper.out, lower.out);
    EXPECT_EQ(upper.err, lower.err);
    EXPECT_EQ(wave, readfile(dir / "song.wav"));
}

TEST(commandLine, toneLimitNumbers) {
    struct limitcase {
        const char* text;
        const char* stored;
    };
    // With abc the limit is 0, so the only note is left out with a warning, yet the run still
    // succeeds. -1 wraps to the largest limit and the long number stops there, so both keep the
    // note.
    const limitcase cases[] = {
        {"abc", "Stored 0 of 1 notes\nWarning - 1 notes left out: past the tone limit of 0\n"},
        {" +1x", "Stored 1 of 1 notes\n"},
        {"-1", "Stored 1 of 1 notes\n"},
        {"99999999999999999999", "Stored 1 of 1 notes\n"},
    };
    for (const limitcase& c : cases) {
        SCOPED_TRACE(c.text);
        tempdir dir;
        writefile(dir / "song.mid", onenote());
        // The last -t wins: if the 5 held, the abc case would store its note.
        const runresult run = runtonwerk(dir.path(), {"-t", "5", "-t", c.text, "song.mid", "Title"});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.ends_with(c.stored)) << run.err;
    }
}

}  // namespace
}  // namespace tonwerk::testing
