// Long options as a user types them: each command line does what the same
// line with the short options does, byte for byte, and a long name that is
// not one, or a value given to an option that takes none, is a bad flag.
#include <gtest/gtest.h>

#include <map>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Two quarter notes on channels 1 and 10 at 96 ticks per quarter note.
bytes twochannels() {
    // Delta 60 is hexadecimal for 96 ticks, one quarter note. Status bytes 90/80 act on channel 1
    // and 99/89 on channel 10, so that -c 1 has something to leave out.
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  60 80 3C 40  00 99 24 64  60 89 24 40  00 FF 2F 00")});
}

struct runinfolder {
    runresult run;
    std::map<std::string, std::string> files;  // every file the folder holds afterwards
};

// Each call gets a folder of its own, so what one spelling writes can't hide what the other fails
// to write. Both inputs are there whatever the arguments name, so a run that writes nothing leaves
// exactly two files.
runinfolder runwithtunes(const std::vector<std::string>& args) {
    tempdir dir;
    writefile(dir / "song.mid", twochannels());
    writefile(dir / "tune.txt", std::string("x:d=4,o=6,b=63:c,d"));
    // The program runs while result is initialised, so the listing below already includes its
    // output. The contents must be copied here because dir ends with this function.
    runinfolder result{runtonwerk(dir.path(), args), {}};
    for (const std::string& name : dir.entries())
        result.files[name] = readfile(dir / name);
    return result;
}

struct spellingcase {
    std::vector<std::string> longline;
    std::vector<std::string> shortline;
    // Expected of both spellings; without it, two runs that fail alike would pass as equal.
    int status;
};

TEST(longOptions, doWhatTheShortOnesDo) {
    // Values come both after '=' and as the next argument. A value may itself begin with a dash:
    // "-12" is a transposition and "--" after --output is the output's name, not the end of the
    // options. The line with --quiet after the file name is the same on both sides, so it shows
    // only that a long name there still gives status 0.
    const spellingcase cases[] = {
        {{"--include", "song.mid"}, {"-s", "song.mid"}, 0},
        {{"--synth", "--wave", "--output=-", "song.mid"}, {"-m", "-w", "-o", "-", "song.mid"}, 0},
        {{"--quiet", "--tones", "1", "song.mid", "A", "Title"}, {"-q", "-t", "1", "song.mid", "A", "Title"}, 0},
        {{"--verbose", "--drop=10", "--transpose", "-12", "song.mid", "Title"},
         {"-v", "-d", "10", "-k", "-12", "song.mid", "Title"},
         0},
        {{"--inspect", "--channels", "1", "--speed=150", "song.mid"}, {"-i", "-c", "1", "-b", "150", "song.mid"}, 0},
        {{"--rtttl", "--wave", "--output", "out.wav", "tune.txt"}, {"-r", "-w", "-o", "out.wav", "tune.txt"}, 0},
        {{"-w", "--output", "--", "song.mid"}, {"-w", "-o", "--", "song.mid"}, 0},
        {{"-s", "song.mid", "--quiet"}, {"-s", "song.mid", "--quiet"}, 0},
        {{"--channels", "1", "--drop=2", "song.mid", "T"}, {"-c", "1", "-d", "2", "song.mid", "T"}, 1},
        {{"--speed=9", "song.mid", "T"}, {"-b", "9", "song.mid", "T"}, 1},
        {{"--tones"}, {"-t"}, 1},
        {{"--rtttl", "--inspect", "tune.txt"}, {"-r", "-i", "tune.txt"}, 1},
        {{"--melody", "--output=-", "song.mid"}, {"-x", "-o", "-", "song.mid"}, 0},
        {{"--melody", "--wave", "song.mid"}, {"-x", "-w", "song.mid"}, 1},
        {{"--large", "--from=0.1", "--to", "0:00.2", "--include", "song.mid"},
         {"-l", "-f", "0.1", "-e", "0:00.2", "-s", "song.mid"},
         0},
        {{"--from", "2", "--to=1", "song.mid", "T"}, {"-f", "2", "-e", "1", "song.mid", "T"}, 1},
    };
    for (const spellingcase& c : cases) {
        SCOPED_TRACE(c.longline.front());
        const runinfolder typedlong = runwithtunes(c.longline);
        const runinfolder typedshort = runwithtunes(c.shortline);
        EXPECT_EQ(typedlong.run.status, c.status);
        EXPECT_EQ(typedlong.run.status, typedshort.run.status);
        EXPECT_EQ(typedlong.run.out, typedshort.run.out);
        EXPECT_EQ(typedlong.run.err, typedshort.run.err);
        // The maps hold the inputs too, so names and bytes of the whole folder must agree.
        EXPECT_EQ(typedlong.files, typedshort.files);
    }
}

TEST(longOptions, unknownNamesAndValuesForFlagsAreBadFlags) {
    // An empty value, as in --wave=, still counts as a value. Names match in lower case and in
    // full: --QUIET and the shortened --out are refused, and so is --output without a value.
    const std::vector<std::string> cases[] = {
        {"--bogus", "song.mid", "T"},   {"--quiet=1", "song.mid", "T"}, {"--wave=", "song.mid"},
        {"--QUIET", "song.mid", "T"},   {"--out", "x", "song.mid", "T"}, {"--output"},
        {"--melody=1", "song.mid"},     {"--large=1", "song.mid", "T"}, {"--help=1"},
        {"-q", "--version"},            {"--=x", "song.mid", "T"},      {"--synth", "--helpme"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        const runinfolder result = runwithtunes(args);
        EXPECT_EQ(result.run.status, 1);
        EXPECT_EQ(result.run.out, "");
        EXPECT_EQ(result.run.err, std::string(msg::badflag) + "\n\n" + msg::usage);
        // Just song.mid and tune.txt: a bad flag stops the run before an output is created.
        EXPECT_EQ(result.files.size(), 2u);
    }
}

}  // namespace
}  // namespace tonwerk::testing
