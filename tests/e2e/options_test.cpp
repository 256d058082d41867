// The conventions of a console tool: --help, --version, -q, --, -o, warnings
// for what the run leaves out, and names shown safely.
#include <gtest/gtest.h>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Two quarter notes at 96 ticks per quarter note and 120 beats per minute.
bytes twonotes() {
    // Keys 3C and 40 are 60 and 64, each held for 60 hexadecimal, or 96 ticks. Velocities 64 and
    // 40 are 100 and 64, the numbers the -v trace shows. Without a tempo event the MIDI default of
    // 120 beats per minute holds.
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  60 80 3C 40  00 90 40 64  60 80 40 40  00 FF 2F 00")});
}

// What a conversion of twonotes() prints between its Converting line and its Stored line.
const char twonotesinfo[] =
    "Type 0 with correct 1 Track\n"
    "TimeFormat 96 ticks/quarter note\n"
    "0 End of track\n";

std::string usageafter(const char* message) {
    return std::string(message) + "\n\n" + msg::usage;
}

// Both runs share one folder, which must still be empty at the end: neither answer creates a file.
TEST(helpAndVersion, answerOnStandardOutputAlone) {
    tempdir dir;
    const runresult help = runtonwerk(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, msg::usage);
    EXPECT_EQ(help.err, "");
    const runresult version = runtonwerk(dir.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tonwerk ") + TONWERK_VERSION + "\nLicense: MIT\n");
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(dir.entries().empty());
}

TEST(helpAndVersion, anAnswerThatCannotBeWrittenIsAWriteError) {
    runsettings closed;
    closed.closedout = true;
    // Only -i reads song.mid; the other two show that even an answer without input must report a
    // failed write.
    const std::vector<std::string> cases[] = {{"--help"}, {"--version"}, {"-i", "song.mid"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        const runresult run = runtonwerk(dir.path(), args, closed);
        EXPECT_EQ(run.status, 1);
        // The '-' is the name standard output has under -o. Only the end is compared, so other
        // lines may come before the error.
        EXPECT_TRUE(run.err.ends_with("Error - can't write '-'\n"));
    }
}

// --help and --version count only as the sole argument; even -v or a file name beside them makes
// the line a bad flag. An -o without its value is one too. The folder holds no song.mid, yet the
// message is the bad flag and not a failed open, so the flags are judged first.
TEST(helpAndVersion, anywhereElseTheyAreBadFlags) {
    const std::vector<std::string> cases[] = {
        {"-v", "--help"}, {"--help", "song.mid"}, {"--version", "-v"}, {"-w", "--version", "song.mid"}, {"--helpme"},
        {"-o"}, {"-q", "-o"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        tempdir dir;
        const runresult run = runtonwerk(dir.path(), args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, usageafter(msg::badflag));
    }
}

struct quietcase {
    std::vector<std::string> args;
    std::string out;
    std::string err;
};

// Under -q the Converting, format and Stored lines go, while warnings and errors stay on standard
// error. The trace of -v is output the user asked for, so it still appears on standard output.
TEST(quiet, onlyWarningsAndErrorsRemain) {
    const quietcase cases[] = {
        {{"-q", "song.mid", "Title"}, "", ""},
        {{"-Q", "-w", "song.mid"}, "", ""},
        {{"-q", "-m", "-w", "song.mid"}, "", ""},
        {{"-q", "-r", "-w", "tune.txt"}, "", ""},
        {{"-q", "-s", "song.mid", "extra"}, "", "Warning - ignored argument 'extra'\n"},
        {{"-q", "-v", "-s", "song.mid"},
         "0 Note 60 ON with velocity 100 on channel 0\n96 Note 60 OFF with velocity 64 on channel 0\n"
         "0 Note 64 ON with velocity 100 on channel 0\n96 Note 64 OFF with velocity 64 on channel 0\n",
         ""},
        {{"-q", "missing.mid", "Title"}, "", "Error - can't open 'missing.mid'\n"},
    };
    for (const quietcase& c : cases) {
        SCOPED_TRACE(c.args[1]);
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        writefile(dir / "tune.txt", std::string("x:d=4,o=6,b=63:c,d"));
        const runresult run = runtonwerk(dir.path(), c.args);
        // The expected status follows from the expected text: an error means 1, while a warning
        // such as the one for 'extra' leaves it 0.
        EXPECT_EQ(run.status, c.err.starts_with("Error") ? 1 : 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// The first "--" ends the options, so "-song.mid" is the file name. The second is then an ordinary
// argument too many, and its warning comes before the Converting line.
TEST(endOfOptions, theNextArgumentIsTheFileName) {
    tempdir dir;
    writefile(dir / "-song.mid", twonotes());
    const runresult run = runtonwerk(dir.path(), {"-s", "--", "-song.mid", "--"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, std::string("Warning - ignored argument '--'\nConverting '-song.mid' -> '-song.out'\n") +
                           twonotesinfo + "Stored 2 of 2 notes\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "-song.out"));

    // After "--" even "-v" is plain text: it becomes the title in the notes file, and the empty
    // standard output shows that no trace was switched on.
    const runresult title = runtonwerk(dir.path(), {"--", "-song.mid", "-v"});
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(title.out, "");
    EXPECT_TRUE(readfile(dir / "-song.notes").starts_with("mod cmd RING open    -v\r\n"));

    // "--" doesn't stand in for a file name, so the message is the missing name and not a bad
    // flag.
    const runresult none = runtonwerk(dir.path(), {"-w", "--"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, usageafter(msg::missfilename));
}

struct ignoredcase {
    std::vector<std::string> args;
    std::string warnings;
};

// The plain conversion takes both 'A' and 'Morning', but after 'Two' the next word is already left
// over. With -w, -s or -r nothing after the file name is used. The escape byte in a warning is
// shown as '?', and the printable rest of the sequence stays.
TEST(ignoredArguments, eachIsNamedBeforeAnyFileIsOpened) {
    const ignoredcase cases[] = {
        {{"song.mid", "A", "Morning", "in", "May"},
         "Warning - ignored argument 'in'\nWarning - ignored argument 'May'\n"},
        {{"song.mid", "Two", "words"}, "Warning - ignored argument 'words'\n"},
        {{"-w", "song.mid", "Title"}, "Warning - ignored argument 'Title'\n"},
        {{"-s", "song.mid", "bad\x1b[2Jname"}, "Warning - ignored argument 'bad?[2Jname'\n"},
        {{"-r", "-w", "missing.txt", "X"}, "Warning - ignored argument 'X'\n"},
    };
    for (const ignoredcase& c : cases) {
        SCOPED_TRACE(c.warnings);
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_TRUE(run.err.starts_with(c.warnings)) << run.err;
        // Reads the third argument, so each case needs at least three. The missing file proves the
        // order: its warning is printed although the open then fails.
        if (c.args[2] == "missing.txt") {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.warnings + "Error - can't open 'missing.txt'\n");
        } else {
            EXPECT_EQ(run.status, 0);
        }
    }
}

// Masking concerns only what is shown: the output file keeps the raw bytes of the input's name.
TEST(shownNames, controlBytesInFileNamesAreQuestionMarks) {
    tempdir dir;
    // ESC ]0;x BEL is the terminal sequence that sets a window title. Each of its two control
    // bytes turns into one '?', which gives 'tune?]0;x?.mid'.
    const std::string name = "tune\x1b]0;x\x07.mid";
    writefile(dir / name, twonotes());
    const runresult run = runtonwerk(dir.path(), {"-s", name});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.starts_with("Converting 'tune?]0;x?.mid' -> 'tune?]0;x?.out'\n")) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "tune\x1b]0;x\x07.out"));
    // The report of -i goes to standard output and not to standard error, and its names are masked
    // there as well.
    const runresult inspect = runtonwerk(dir.path(), {"-q", "-i", name});
    EXPECT_EQ(inspect.status, 0);
    EXPECT_TRUE(inspect.out.starts_with("file              tune?]0;x?.mid\n")) << inspect.out;
    const runresult missing = runtonwerk(dir.path(), {"-s", "gone\x1b.mid"});
    EXPECT_EQ(missing.err, "Error - can't open 'gone?.mid'\n");
}

TEST(waveStored, waveRunsEndWithTheStoredLine) {
    struct storedcase {
        std::vector<std::string> args;
        const char* lastline;
    };
    // The leading dot is the end of the line before, so Stored must start a line of its own. With
    // -t 1 one of two notes is kept, and the warning counts the other 2 - 1 = 1.
    const storedcase cases[] = {
        {{"-w", "song.mid"}, ".\nStored 2 of 2 notes\n"},
        {{"-t", "1", "-w", "song.mid"}, ".\nStored 1 of 2 notes\nWarning - 1 notes left out: past the tone limit of 1\n"},
        {{"-t", "1", "-m", "-w", "song.mid"},
         ".\nStored 1 of 2 notes\nWarning - 1 notes left out: past the tone limit of 1\n"},
    };
    for (const storedcase& c : cases) {
        // The argument counts 2, 4 and 5 differ, so the number is enough to tell which case
        // failed.
        SCOPED_TRACE(c.args.size());
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.ends_with(c.lastline)) << run.err;
    }
}

struct outputcase {
    std::vector<std::string> args;
    const char* written;     // the file the output goes to
    std::string converting;  // the Converting line's output name
};

// Each case runs twice in one folder, first without -o and then with it, and both files must hold
// the same bytes. That way the test needs no expected contents of its own.
TEST(outputPath, goesWhereTheUserSays) {
    const outputcase cases[] = {
        {{"-o", "out/x.notes", "song.mid", "Title"}, "out/x.notes", "out/x.notes"},
        {{"-O", "x.data", "-s", "song.mid"}, "x.data", "x.data"},
        {{"-w", "-o", "out/../kept.wav", "song.mid"}, "kept.wav", "out/../kept.wav"},
        {{"-r", "-o", "out/t.notes", "tune.txt"}, "out/t.notes", ""},
    };
    for (const outputcase& c : cases) {
        SCOPED_TRACE(c.written);
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        writefile(dir / "tune.txt", std::string("x:d=4,o=6,b=63:c,d"));
        std::filesystem::create_directory(dir / "out");
        // Lies where the third case writes, so that case also shows that an existing output is
        // replaced. Its Converting line keeps the path as typed, "out/../kept.wav".
        writefile(dir / "kept.wav", std::string("earlier"));
        std::vector<std::string> plain = c.args;
        const auto option = std::find(plain.begin(), plain.end(), std::string(c.args[0] == "-O" ? "-O" : "-o"));
        // Takes out the flag and its value. A case must hold the option in the spelling searched
        // for, or this would erase past the end.
        plain.erase(option, option + 2);
        const runresult beside = runtonwerk(dir.path(), plain);
        ASSERT_EQ(beside.status, 0);
        // Picks the default output name from the arguments left in plain. The choice fits just
        // these cases: the -O case is the one with -s, hence song.out. A new case may need a
        // branch here.
        const std::string besidefile = readfile(dir / (plain.back() == "tune.txt" ? "tune.notes"
                                                       : c.args[0] == "-O"        ? "song.out"
                                                       : plain[0] == "-w"         ? "song.wav"
                                                                                  : "song.notes"));
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readfile(dir / c.written), besidefile);
        // Empty for the ring tone text, where no Converting line is expected.
        if (!c.converting.empty()) {
            EXPECT_TRUE(run.err.starts_with("Converting 'song.mid' -> '" + c.converting + "'\n")) << run.err;
        }
    }
}

TEST(outputPath, refusedWhereItCannotGo) {
    struct refusedcase {
        std::vector<std::string> args;
        std::string err;
    };
    // "./song.mid" is refused like "song.mid", so a different spelling of the path doesn't get
    // past the check. The other three can't be created: a missing folder, a name that is a folder,
    // and an empty name.
    const refusedcase cases[] = {
        {{"-o", "song.mid", "song.mid", "Title"}, "Error - output 'song.mid' is the input file\n"},
        {{"-w", "-o", "./song.mid", "song.mid"}, "Error - output './song.mid' is the input file\n"},
        {{"-s", "-o", "nodir/x.out", "song.mid"}, "Error - can't create 'nodir/x.out'\n"},
        {{"-s", "-o", "out", "song.mid"}, "Error - can't create 'out'\n"},
        {{"-s", "-o", "", "song.mid"}, "Error - can't create ''\n"},
    };
    for (const refusedcase& c : cases) {
        SCOPED_TRACE(c.err);
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        std::filesystem::create_directory(dir / "out");
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        // A refused run leaves no partial file, and the input must keep its bytes, above all where
        // it was named as the output.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out", "song.mid"}));
        EXPECT_EQ(readfile(dir / "song.mid"), asstring(twonotes()));
    }
}

TEST(outputPath, standardOutputGetsTheWholeFileInEveryPipeline) {
    const std::vector<std::string> pipelines[] = {
        {"song.mid", "Title"}, {"-s", "song.mid"}, {"-w", "song.mid"}, {"-m", "-w", "song.mid"},
        {"-r", "tune.txt"}, {"-r", "-w", "tune.txt"}, {"-v", "-m", "-w", "song.mid"},
    };
    for (const std::vector<std::string>& args : pipelines) {
        SCOPED_TRACE(args.front() + " " + args[1]);
        tempdir dir;
        writefile(dir / "song.mid", twonotes());
        writefile(dir / "tune.txt", std::string("x:d=4,o=6,b=63:c,d"));
        const runresult beside = runtonwerk(dir.path(), args);
        ASSERT_EQ(beside.status, 0);
        std::vector<std::string> named = dir.entries();
        // What remains after the inputs are taken out is the output, whatever name the pipeline
        // gives it; exactly one file is expected.
        std::erase_if(named, [](const std::string& name) { return name == "song.mid" || name == "tune.txt"; });
        ASSERT_EQ(named.size(), 1u);
        const std::string file = readfile(dir / named.front());
        // Removed before the piped run, so that the count of two files below proves that run wrote
        // nothing to the folder.
        std::filesystem::remove(dir / named.front());

        // Goes in front of the other arguments, because after the file name it would no longer be
        // read as an option.
        std::vector<std::string> piped{"-o", "-"};
        piped.insert(piped.end(), args.begin(), args.end());
        const runresult run = runtonwerk(dir.path(), piped);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, file);
        // What the run says goes to standard error alone, the trace included.
        std::string said = beside.err;
        // The two runs may differ only in the output's name: "-> 'song.wav'" becomes "-> '-'".
        // Runs without a Converting line are compared unchanged.
        const std::string arrow = "-> '" + named.front() + "'";
        if (const std::size_t at = said.find(arrow); at != std::string::npos)
            said.replace(at, arrow.size(), "-> '-'");
        // Without -o the trace goes to standard output, so beside.err lacks it and can't be
        // compared whole. With the file on standard output the trace must move to standard error,
        // which one of its lines shows.
        if (args.front() == "-v") {
            EXPECT_TRUE(run.err.starts_with("Converting 'song.mid' -> '-'\n")) << run.err;
            EXPECT_NE(run.err.find("\n0 Note 60 ON with velocity 100 on channel 0\n"), std::string::npos);
        } else {
            EXPECT_EQ(run.err, said);
        }
        EXPECT_EQ(dir.entries().size(), 2u);
        if (named.front().ends_with(".wav") && havetool("sox")) {
            std::string command = "cd '" + dir.path().string() + "' && '" + programpath() + "' -q -o -";
            // The arguments are joined without quotes, so a pipeline listed above must not contain
            // blanks or shell characters.
            for (const std::string& arg : args)
                command += " " + arg;
            command += " | sox -t wav - -t raw -e signed -b 16 -L -";
            // The file holds one byte per sample after a 44-byte header, and sox writes 16-bit
            // samples without a header: 8044 bytes in would give 16000 out.
            EXPECT_EQ(capture(command).size(), 2 * (file.size() - 44));
        }
    }
    tempdir dir;
    // A header cut off after its first four letters. The run must fail with standard output still
    // empty, so that a program further down the pipe gets no partial file.
    writefile(dir / "song.mid", std::string("MThd"));
    const runresult failed = runtonwerk(dir.path(), {"-w", "-o", "-", "song.mid"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
}

}  // namespace
}  // namespace tonwerk::testing
