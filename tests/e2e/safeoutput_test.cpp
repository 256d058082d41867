// Output files appear whole or not at all: signals, write and memory limits,
// earlier outputs, symbolic links, devices, permissions and console pipes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Two quarter notes at 96 ticks per quarter note.
bytes shorttune() {
    // The two notes last 96 ticks (0x60) each. With no tempo event the MIDI default of 120 beats
    // per minute applies, which makes one second in all; the link test below expects 192000 bytes
    // of samples for it.
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  60 80 3C 40  00 90 40 64  60 80 40 40  00 FF 2F 00")});
}

// A MIDI variable-length quantity.
void appendnumber(bytes& out, std::uint32_t value) {
    // The last digit has its high bit clear and those put in front of it have theirs set: 1000 = 7
    // * 128 + 104 becomes 0x87 0x68.
    bytes digits{static_cast<std::uint8_t>(value & 0x7F)};
    // The shift is done in the condition, so a value below 128, zero included, gives a single
    // byte.
    while ((value >>= 7) != 0)
        digits.insert(digits.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    out.insert(out.end(), digits.begin(), digits.end());
}

// A tune that the synthesizer renders for seconds: 366 chords of 26 notes,
// eight seconds apart, each note held a little longer than the one before so
// that no voice is made twice; it fits the file limit through running status.
bytes longtune() {
    bytes events = hexbytes("00 C1 18");
    // A step takes 166 bytes: 52 note messages of three bytes, four status bytes, one extra byte
    // for the two-byte hold and five for the closing controller. With the start, end and headers,
    // 366 steps come to 60785 bytes.
    for (std::uint32_t step = 0; step < 366; ++step) {
        // Runs from 1000 to 1365, which leaves 171 to 536 ticks of the 1536 in a step for the
        // closing event.
        const std::uint32_t hold = 1000 + step;
        for (const int velocity : {1, 0})
            for (std::uint8_t channel = 0; channel < 2; ++channel)
                for (std::uint8_t k = 0; k < 13; ++k) {
                    // The first release carries the whole hold and the other messages have a delta
                    // of zero, so the 26 notes start together and end together.
                    appendnumber(events, velocity == 0 && channel == 0 && k == 0 ? hold : 0);
                    // The later notes of the group rely on this status byte. It has to be written
                    // anew for each group, since the channel changes and the controller event at
                    // the end of a step replaces the running status.
                    if (k == 0)
                        events.push_back(static_cast<std::uint8_t>(0x90 | channel));
                    // The keys lie 5 apart and the offset stays in 0..4, so the notes of one
                    // channel cannot share a key; the highest is 36 + 60 + 4 = 100. The two
                    // channels have different offsets within a step.
                    events.push_back(static_cast<std::uint8_t>(36 + k * 5 + (step + channel) % 5));
                    // The loop's 1 merely marks the starting pass; the velocities written run from
                    // 40 to 101. A note-on with velocity 0 ends the note without a new kind of
                    // status byte.
                    events.push_back(static_cast<std::uint8_t>(velocity == 0 ? 0 : 40 + k * 5 + channel));
                }
        // This delta fills the step up to 1536 ticks, 16 quarter notes. It needs an event to carry
        // it, here a volume message, because the next chord begins with a delta of zero.
        appendnumber(events, 1536 - hold);
        events.insert(events.end(), {0xB0, 0x07, 0x64});
    }
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    return concat({mthd(0, 1, 96), chunk("MTrk", events)});
}

// The tests create no names with a leading dot themselves, so such an entry is taken for the
// program's unfinished output.
bool hastemporary(const tempdir& dir) {
    for (const std::string& name : dir.entries())
        if (name.starts_with("."))
            return true;
    return false;
}

// The signal has to arrive while the output is half made, so the test waits for the first sign of
// rendering before it sends it.
TEST(signals, interruptedRenderLeavesNoFileOrTheEarlierOne) {
    const bytes tune = longtune();
    ASSERT_LT(tune.size(), 65500u);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::to_string(number) + (earlier ? " over an earlier file" : ""));
            tempdir dir;
            writefile(dir / "song.mid", tune);
            if (earlier)
                writefile(dir / "song.wav", std::string("earlier"));
            runningprogram program(dir.path(), {"-t", "65535", "-m", "-w", "song.mid"});
            // The first progress dot follows the last information line.
            ASSERT_TRUE(program.waitforerr("\n."));
            // Without this check the test could pass on a run that had not yet begun its output,
            // or had already put it in place.
            EXPECT_TRUE(hastemporary(dir));
            kill(program.pid(), number);
            const runresult run = program.finish();
            // The run must be seen to die of the signal itself, not to exit with a status of its
            // own, and still have removed its unfinished file.
            EXPECT_EQ(run.signal, number);
            EXPECT_EQ(dir.entries(), earlier ? (std::vector<std::string>{"song.mid", "song.wav"})
                                             : std::vector<std::string>{"song.mid"});
            if (earlier) {
                EXPECT_EQ(readfile(dir / "song.wav"), "earlier");
            }
        }
}

struct failurecase {
    std::vector<std::string> args;
    const char* input;
    std::string content;
    const char* output;
    // In bytes; -1 in the rows that fail because of their input. The other rows set a limit
    // smaller than the finished output, so writing breaks off partway.
    long filelimit;
    const char* lastline;
};

TEST(earlierOutput, staysByteForByteAfterAFailure) {
    const std::string tune = asstring(shorttune());
    const failurecase cases[] = {
        {{"song.mid", "Title"}, "song.mid", "MThd", "song.notes", -1,
         "midifread::midifread() attempted to over-index FileBuffer\n"
         "The file is shorter than its header says (a damaged or cut file)\n"},
        {{"-s", "song.mid"}, "song.mid", "RIFF", "song.out", -1, "First junk must be MThd\n"},
        {{"-w", "song.mid"}, "song.mid", tune, "song.wav", 3000, "Error - can't write 'song.wav'\n"},
        {{"-m", "-w", "song.mid"}, "song.mid", tune, "song.wav", 1000, "Error - can't write 'song.wav'\n"},
        {{"-r", "tune.txt"}, "tune.txt", "x:d=4:c\x01", "tune.notes", -1,
         "Error - control character in RTTTL text\n"},
        {{"-r", "-w", "tune.txt"}, "tune.txt", "x:d=4:c", "tune.wav", 5000, "Error - can't write 'tune.wav'\n"},
    };
    for (const failurecase& c : cases) {
        SCOPED_TRACE(c.output);
        tempdir dir;
        writefile(dir / c.input, c.content);
        writefile(dir / c.output, std::string("earlier"));
        const runresult run = runtonwerk(dir.path(), c.args, c.filelimit);
        EXPECT_EQ(run.status, 1);
        // Only the end is compared, as information lines may come before the error.
        EXPECT_TRUE(run.err.ends_with(c.lastline)) << run.err;
        std::vector<std::string> names{c.input, c.output};
        // The listing is compared in sorted order, and the input does not always come first:
        // song.mid sorts before song.notes, but tune.notes before tune.txt.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.entries(), names);
        EXPECT_EQ(readfile(dir / c.output), "earlier");
    }
}

TEST(earlierOutput, isReplacedByANewFileWithItsPermissions) {
    tempdir dir;
    writefile(dir / "song.mid", shorttune());
    // The mask can be read only by setting it, so it is put back at once; the program inherits it.
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(runtonwerk(dir.path(), {"-s", "song.mid"}).status, 0);
    struct stat made;
    ASSERT_EQ(stat((dir / "song.out").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0666 & ~mask);

    // Under a mask of 022 a fresh file would get 0644, so 0604 on the second output must have been
    // taken over from the file it replaces.
    ASSERT_EQ(chmod((dir / "song.out").c_str(), 0604), 0);
    ASSERT_EQ(runtonwerk(dir.path(), {"-s", "song.mid"}).status, 0);
    struct stat replaced;
    ASSERT_EQ(stat((dir / "song.out").c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0604u);
    // The old file exists until the new one takes its place, so a different inode number shows a
    // replacement and not a rewrite in place.
    EXPECT_NE(replaced.st_ino, made.st_ino);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mid", "song.out"}));
}

struct linkcase {
    const char* target;      // what song.wav points to
    int status;
    const char* lastline;
};

TEST(symbolicLinks, theTargetIsReplacedAndTheLinkStays) {
    // Relative targets are resolved from the folder of the link. /dev/full can be opened but
    // refuses each write for lack of space, hence "write" and not "create" in its message. Errors
    // name the link as the user knows it, not its target.
    const linkcase cases[] = {
        {"store/kept.wav", 0, "Stored 2 of 2 notes\n"},
        {"store/new.wav", 0, "Stored 2 of 2 notes\n"},
        {"missing/new.wav", 1, "Error - can't create 'song.wav'\n"},
        {"/dev/null", 0, "Stored 2 of 2 notes\n"},
        {"/dev/full", 1, "Error - can't write 'song.wav'\n"},
    };
    for (const linkcase& c : cases) {
        SCOPED_TRACE(c.target);
        tempdir dir;
        writefile(dir / "song.mid", shorttune());
        std::filesystem::create_directory(dir / "store");
        writefile(dir / "store" / "kept.wav", std::string("earlier"));
        std::filesystem::create_symlink(c.target, dir / "song.wav");
        const runresult run = runtonwerk(dir.path(), {"-w", "song.mid"});
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.ends_with(c.lastline)) << run.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "song.wav"));
        EXPECT_EQ(std::filesystem::read_symlink(dir / "song.wav"), c.target);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mid", "song.wav", "store"}));
        const std::string target = c.target;
        if (target.starts_with("store/") && c.status == 0) {
            EXPECT_EQ(readfile(dir / target).size(), 44u + 192000u);
        }
        // 192044 is a 44-byte header and one second of samples; 7 is the length of "earlier",
        // which has to survive when the link points elsewhere.
        EXPECT_EQ(readfile(dir / "store" / "kept.wav").size(), target == "store/kept.wav" ? 192044u : 7u);
        // Counts kept.wav and, where it is the target, new.wav; one more entry would be a
        // temporary file left beside the target.
        EXPECT_LE(tempdir::entriesof(dir / "store").size(), target == "store/new.wav" ? 2u : 1u);
    }
    // A program that renamed its output over the target would have turned the device into a
    // regular file, if it had the rights to do so.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(consolePipes, aClosedConsoleDoesNotStopTheRun) {
    struct pipecase {
        std::vector<std::string> args;
        runsettings settings;
    };
    // These settings give a pipe whose reader is gone, so writing fails although the descriptor is
    // open. The next test closes the descriptors themselves.
    runsettings noerr;
    noerr.closederr = true;
    runsettings noout;
    noout.closedout = true;
    const pipecase cases[] = {
        {{"-w", "song.mid"}, noerr},
        {{"-m", "-w", "song.mid"}, noerr},
        {{"-v", "-m", "-w", "song.mid"}, noout},
    };
    for (const pipecase& c : cases) {
        SCOPED_TRACE(c.args.front());
        tempdir dir;
        writefile(dir / "song.mid", shorttune());
        const runresult run = runtonwerk(dir.path(), c.args, c.settings);
        EXPECT_EQ(run.status, 0);
        const std::string wave = readfile(dir / "song.wav");
        ASSERT_GE(wave.size(), 44u);
        EXPECT_EQ(wave.substr(0, 4), "RIFF");
        // Bytes 40 to 43 hold the length of the samples, lowest byte first; three are enough below
        // 16 MiB. 192000 is stored as 00 EE 02. A file cut short, or a length not filled in, would
        // not match.
        EXPECT_EQ(wave.size(), 44 + (static_cast<unsigned char>(wave[40]) | static_cast<unsigned char>(wave[41]) << 8 |
                                     static_cast<unsigned char>(wave[42]) << 16));
    }

    tempdir dir;
    writefile(dir / "song.mid", shorttune());
    // Here the pipe carries the output itself and not just console lines, so its loss has to fail
    // the run.
    const runresult tostdout = runtonwerk(dir.path(), {"-w", "-o", "-", "song.mid"}, noout);
    EXPECT_EQ(tostdout.status, 1);
    EXPECT_TRUE(tostdout.err.ends_with("\nError - can't write '-'\n")) << tostdout.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
}

TEST(consolePipes, closedStreamsLeaveTheFileWithoutConsoleLines) {
    // The input takes the first number free and the new output file the next,
    // so each of these would receive the lines of a closed stream.
    const struct {
        std::vector<std::string> args;
        // With 0 and 2 closed, the input would open as 0 and the output as 2, the number that
        // error lines are written to; with 0 and 1 closed the output would get the number of
        // standard output.
        std::vector<int> closed;
        const char* output;
        int status;  // 1, and no file, where the lost standard output carried the summary asked for
    } cases[] = {
        {{"-w", "song.mid"}, {0, 2}, "song.wav", 0},
        {{"-m", "-w", "song.mid"}, {0, 2}, "song.wav", 0},
        {{"-v", "-s", "song.mid"}, {0, 1}, "song.out", 0},
        {{"-i", "song.mid"}, {0, 1, 2}, "song.svg", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        tempdir dir;
        writefile(dir / "song.mid", longtune());
        // A run with its streams open gives the reference. Its file is then removed, so that what
        // is found later can come only from the second run.
        ASSERT_EQ(runtonwerk(dir.path(), c.args).status, 0);
        const std::string plain = readfile(dir / c.output);
        std::filesystem::remove(dir / c.output);
        runsettings closed;
        closed.closedstreams = c.closed;
        EXPECT_EQ(runtonwerk(dir.path(), c.args, closed).status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(readfile(dir / c.output), plain);
        } else {
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
        }
    }
    tempdir dir;
    writefile(dir / "song.mid", shorttune());
    runsettings closed;
    closed.closedstreams = {0, 1, 2};
    EXPECT_EQ(runtonwerk(dir.path(), {"-w", "-o", "-", "song.mid"}, closed).status, 1);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
}

TEST(failedEnd, everyPipelineLeavesTheFolderAsItWas) {
    struct form {
        std::vector<std::string> args;
        const char* input;
        const char* output;
    };
    const form forms[] = {
        {{"song.mid", "Title"}, "song.mid", "song.notes"},
        {{"-m", "song.mid", "Title"}, "song.mid", "song.notes"},
        {{"-s", "song.mid"}, "song.mid", "song.out"},
        {{"-w", "song.mid"}, "song.mid", "song.wav"},
        {{"-m", "-w", "song.mid"}, "song.mid", "song.wav"},
        {{"-r", "tune.txt"}, "tune.txt", "tune.notes"},
        {{"-r", "-w", "tune.txt"}, "tune.txt", "tune.wav"},
        {{"-i", "song.mid"}, "song.mid", "song.svg"},
        {{"-x", "song.mid"}, "song.mid", "song.rtttl"},
    };
    struct end {
        const char* label;
        runsettings settings;
    };
    // Three ways for standard output to fail: the device accepts no data, the descriptor does not
    // exist, or the pipe has no reader.
    std::vector<end> ends(3);
    ends[0] = {"standard output full", {}};
    ends[0].settings.outfile = "/dev/full";
    ends[1] = {"standard output closed", {}};
    ends[1].settings.closedstreams = {1};
    ends[2] = {"a broken pipe", {}};
    ends[2].settings.closedout = true;
    for (const form& f : forms) {
        // What goes to standard output: the output itself, named two ways,
        // and for -i its summary, shown before the picture is put in place.
        std::vector<std::vector<std::string>> destinations{{"-o", "-"}, {"-o", "/dev/stdout"}};
        // With no destination given, the picture goes to song.svg and the summary alone meets the
        // failing stream; the earlier picture must still stay.
        if (f.args.front() == "-i")
            destinations.push_back({});
        for (const std::vector<std::string>& destination : destinations)
            for (const end& e : ends) {
                std::vector<std::string> args = destination;
                args.insert(args.end(), f.args.begin(), f.args.end());
                // Without -o it is the summary that fails, so the error names standard output as
                // "-" and not the picture's file.
                const std::string failed = destination.empty() ? "-" : destination.back();
                std::string label = e.label;
                for (const std::string& argument : args)
                    label += " " + argument;
                SCOPED_TRACE(label);
                tempdir dir;
                writefile(dir / "song.mid", shorttune());
                writefile(dir / "tune.txt", std::string("x:d=4:c,e"));
                // The output goes elsewhere in most of these runs, yet the file with the default
                // name must not be touched either.
                writefile(dir / f.output, std::string("earlier"));
                const std::vector<std::string> entries = dir.entries();
                const runresult run = runtonwerk(dir.path(), args, e.settings);
                EXPECT_EQ(run.status, 1);
                // The error on a line of its own, after progress dots too.
                const std::string error = "Error - can't write '" + failed + "'\n";
                EXPECT_TRUE(run.err == error || run.err.ends_with("\n" + error)) << run.err;
                EXPECT_EQ(dir.entries(), entries);
                EXPECT_EQ(readfile(dir / f.output), "earlier");
            }
    }
}

// The outcome of one run under an address space limit.
struct limitedrun {
    runresult run;
    std::vector<std::string> entries;
};

limitedrun runlimited(const tempdir& dir, const std::vector<std::string>& args, long bytes) {
    runsettings settings;
    settings.memorylimit = bytes;
    // Braces evaluate from left to right, so the folder is listed after the run has ended and
    // before the loop below clears it for the next one.
    limitedrun outcome{runtonwerk(dir.path(), args, settings), dir.entries()};
    for (const std::string& name : outcome.entries)
        if (name != "song.mid" && name != "tune.txt")
            std::filesystem::remove(dir / name);
    return outcome;
}

// The smallest limit, in steps of a page, at which the run's status passes the test.
template <typename test>
long smallestlimit(const tempdir& dir, const std::vector<std::string>& args, long low, long high, test passes) {
    constexpr long page = 4096;
    // Keeps high as a limit that passes and low as one that does not; neither end is tried here,
    // the caller vouches for them. Both must be multiples of a page, or the rounding could put
    // middle at or below low and the loop would not end. From 1 MiB to 1 GiB this takes about 18
    // runs.
    while (high - low > page) {
        const long middle = (low + high) / 2 / page * page;
        if (passes(runlimited(dir, args, middle).run.status))
            high = middle;
        else
            low = middle;
    }
    return high;
}

TEST(memoryLimit, everyPipelineEndsWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    const std::vector<std::string> pipelines[] = {
        {"song.mid", "Title"}, {"-s", "song.mid"}, {"-w", "song.mid"}, {"-m", "-w", "song.mid"},
        {"-m", "-w", "-o", "-", "song.mid"}, {"-r", "tune.txt"}, {"-r", "-w", "tune.txt"}, {"-i", "song.mid"},
    };
    constexpr long starts = 1L << 20, suffices = 1L << 30;
    for (const std::vector<std::string>& args : pipelines) {
        SCOPED_TRACE(args.front() + " " + args[1]);
        tempdir dir;
        std::filesystem::copy_file(examplespath() / "groove.mid", dir / "song.mid");
        std::filesystem::copy_file(examplespath() / "fanfare.txt", dir / "tune.txt");
        const std::vector<std::string> inputs = dir.entries();
        // Below the first limit the program cannot even be loaded (status 127);
        // from the second on it succeeds.
        const long loads = smallestlimit(dir, args, starts, suffices, [](int status) { return status != 127; });
        const long succeeds = smallestlimit(dir, args, loads, suffices, [](int status) { return status == 0; });
        ASSERT_LT(loads, succeeds);
        // Spreads about 24 trials over the range in whole pages: for a gap of 1 MiB, 1048576 / 24
        // / 4096 gives 10 pages, or 26 runs. A narrow gap is tried page by page.
        const long step = std::max(4096L, (succeeds - loads) / 24 / 4096 * 4096);
        int exhausted = 0;
        for (long bytes = loads; bytes < succeeds; bytes += step) {
            SCOPED_TRACE(bytes);
            const limitedrun outcome = runlimited(dir, args, bytes);
            EXPECT_EQ(outcome.run.signal, 0);
            // The bisection tried only some of the limits, so one in between may still load badly
            // or succeed; such a run says nothing about running out of memory.
            if (outcome.run.status == 0 || outcome.run.status == 127)
                continue;
            ++exhausted;
            EXPECT_EQ(outcome.run.status, 1);
            EXPECT_TRUE(outcome.run.err.ends_with("Error - out of memory\n")) << outcome.run.err;
            // This matters most for -o -, where nothing of a wave that could not be finished may
            // reach standard output.
            EXPECT_EQ(outcome.run.out, "");
            EXPECT_EQ(outcome.entries, inputs);
        }
        // Fails the test if each trial was skipped above and the out-of-memory path was not
        // reached at all.
        EXPECT_GT(exhausted, 0);
    }
}

}  // namespace
}  // namespace tonwerk::testing
