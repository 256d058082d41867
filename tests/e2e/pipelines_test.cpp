// Each pipeline end to end: output bytes, console lines, exit status, and no
// file left behind after an error.
#include <gtest/gtest.h>

#include <cstring>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Time base 96; track 1 sets 120 beats per minute; track 2 plays keys 60 and
// 64 for a quarter note, then 67 for a quarter note, at velocity 100.
bytes chords() {
    // Keys 60 and 64 start together at tick 0 and end at tick 96, where key 67 starts; the tune
    // ends at tick 192, or 8000 samples. The tempo stands in a track of its own, so it has to
    // apply to the notes of the other track.
    return concat({mthd(1, 2, 96), mtrk("00 FF 51 03 07 A1 20  00 FF 2F 00"),
                   mtrk("00 90 3C 64  00 90 40 64  60 80 3C 40  00 80 40 40"
                        "00 90 43 64  60 80 43 40  00 FF 2F 00")});
}

// A format string for chordsstderr with two places to fill: the suffix of the output file and the
// number of stored notes. The End of track line appears twice because the file has two tracks.
const char chordsinfo[] =
    "Converting 'song.mid' -> 'song.%s'\n"
    "Type 1 with 2 simultaneous Tracks\n"
    "TimeFormat 96 ticks/quarter note\n"
    "0 Tempo Meta Event, microseconds/quarter note = 500000\n"
    "0 End of track\n"
    "0 End of track\n"
    "Stored %s of 3 notes\n";

std::string chordsstderr(const char* suffix, const char* stored) {
    char text[512];
    std::snprintf(text, sizeof text, chordsinfo, suffix, stored);
    return text;
}

const char chordtones[] =
    "  0  12  2616      0   4000"
    "  0  12  3296   4000   4000"
    "  0  12  3920   4000   4000";

TEST(uploadFile, worksAsTheDeviceReadsIt) {
    tempdir dir;
    writefile(dir / "song.mid", chords());
    // With two arguments after the file name, the first goes into the narrow column after open and
    // the second is the title. With a single one, as in later tests, it is the title and blanks
    // fill that column.
    const runresult run = runtonwerk(dir.path(), {"song.mid", "A", "Morning"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, chordsstderr("notes", "3"));
    EXPECT_EQ(readfile(dir / "song.notes"),
              "mod cmd RING open  A Morning\r\n"
              "mod cmd RING tone   0  12  2616     0  4000\r\n"
              "mod cmd RING tone   0  12  3296  4000  4000\r\n"
              "mod cmd RING tone   0  12  3920  4000  4000\r\n"
              "mod cmd RING close\r\n");
}

// Standard error is the same as without -v. Standard output repeats those lines and adds one for
// each note event, led by the delta in ticks.
TEST(uploadFile, verboseTracesEvents) {
    tempdir dir;
    writefile(dir / "song.mid", chords());
    const runresult run = runtonwerk(dir.path(), {"-v", "song.mid", "Morning"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, chordsstderr("notes", "3"));
    EXPECT_EQ(run.out,
              "Converting 'song.mid' -> 'song.notes'\n"
              "Type 1 with 2 simultaneous Tracks\n"
              "TimeFormat 96 ticks/quarter note\n"
              "0 Tempo Meta Event, microseconds/quarter note = 500000\n"
              "0 End of track\n"
              "0 Note 60 ON with velocity 100 on channel 0\n"
              "0 Note 64 ON with velocity 100 on channel 0\n"
              "96 Note 60 OFF with velocity 64 on channel 0\n"
              "0 Note 64 OFF with velocity 64 on channel 0\n"
              "0 Note 67 ON with velocity 100 on channel 0\n"
              "96 Note 67 OFF with velocity 64 on channel 0\n"
              "0 End of track\n"
              "Stored 3 of 3 notes\n");
}

TEST(uploadFile, toneLimitCapsTheLinesButNotTheInclude) {
    tempdir dir;
    writefile(dir / "song.mid", chords());
    const runresult upload = runtonwerk(dir.path(), {"-t", "2", "song.mid", "Title"});
    EXPECT_EQ(upload.err, chordsstderr("notes", "2") + "Warning - 1 notes left out: past the tone limit of 2\n");
    const std::string notes = readfile(dir / "song.notes");
    // Four lines are the open line, two tones and the close line.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 4);

    const runresult include = runtonwerk(dir.path(), {"-t", "2", "-s", "song.mid"});
    EXPECT_EQ(include.status, 0);
    EXPECT_EQ(include.err, chordsstderr("out", "3"));
    EXPECT_EQ(readfile(dir / "song.out"),
              "{  0,\t 12,\t 2616,\t    0,\t 4000},\r\n"
              "{  0,\t 12,\t 3296,\t 4000,\t 4000},\r\n"
              "{  0,\t 12,\t 3920,\t 4000,\t 4000},\r\n");

    // A limit that is not a number counts as 0: no tone is written, but the open and close lines
    // still are, and the warning counts all three notes.
    const runresult none = runtonwerk(dir.path(), {"-t", "abc", "song.mid", "Title"});
    EXPECT_EQ(none.err, chordsstderr("notes", "0") + "Warning - 3 notes left out: past the tone limit of 0\n");
    EXPECT_EQ(readfile(dir / "song.notes"), "mod cmd RING open    Title\r\nmod cmd RING close\r\n");
}

// The chords with a stuck note: key 72 struck with the first chord, never
// released, as happens in files found in the wild. The last event of the tune
// is the note-off of key 67 at tick 192.
bytes stucknote() {
    // Key 72 is 48 in hexadecimal. It starts with the chord at tick 0 and has no note-off in the
    // track, so the converter has to supply its end.
    return concat({mthd(1, 2, 96), mtrk("00 FF 51 03 07 A1 20  00 FF 2F 00"),
                   mtrk("00 90 3C 64  00 90 40 64  00 90 48 64  60 80 3C 40  00 80 40 40"
                        "00 90 43 64  60 80 43 40  00 FF 2F 00")});
}

TEST(stuckNote, endsWithTheTuneInEveryPipeline) {
    struct stuckcase {
        std::vector<std::string> args;
        const char* output;
    };
    const stuckcase cases[] = {
        {{"song.mid", "A", "Morning"}, "song.notes"},
        {{"-s", "song.mid"}, "song.out"},
        {{"-w", "song.mid"}, "song.wav"},
        {{"-m", "-w", "song.mid"}, "song.wav"},
        {{"-i", "song.mid"}, "song.svg"},
    };
    const std::string warning = "Warning:Unterminated tone 72 velocity 100 on channel 0, next delay value=96\n";
    for (const stuckcase& c : cases) {
        SCOPED_TRACE(c.args.front());
        tempdir dir;
        writefile(dir / "song.mid", stucknote());
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 0);
        // The warning must follow directly on an End of track line, since a missing note-off is
        // certain only once the events have been read.
        EXPECT_NE(run.err.find("0 End of track\n" + warning), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.ends_with("Stored 4 of 4 notes\n")) << run.err;
        EXPECT_TRUE(std::filesystem::exists(dir / c.output));
    }
    tempdir dir;
    writefile(dir / "song.mid", stucknote());
    // The third tone line below carries a delay of 4000 but a duration of 8000: the delay leads to
    // the start of key 67, while key 72 sounds on beneath it.
    ASSERT_EQ(runtonwerk(dir.path(), {"song.mid", "Morning"}).status, 0);
    // Key 72 sounds the 192 ticks to the tune's last event: 8000 samples.
    EXPECT_EQ(readfile(dir / "song.notes"),
              "mod cmd RING open    Morning\r\n"
              "mod cmd RING tone   0  12  2616     0  4000\r\n"
              "mod cmd RING tone   0  12  3296     0  4000\r\n"
              "mod cmd RING tone   0  12  5233  4000  8000\r\n"
              "mod cmd RING tone   0  12  3920  4000  4000\r\n"
              "mod cmd RING close\r\n");
}

TEST(rtttlUpload, sendsTheTextAsOneLine) {
    struct rtttlcase {
        std::string text;
        std::vector<std::string> args;
        std::string line;
        std::string err;
    };
    const std::string cut = std::string("Warning - RTTTL text cut to 2047 bytes\n");
    const std::string longtext = "long:d=4:" + std::string(2991, 'c');
    // The nine characters before the notes and 2038 letters make exactly 2047 bytes, the longest
    // text that goes out uncut. One more letter brings the warning.
    const std::string fits = "fits:d=4:" + std::string(2038, 'c');
    // Line ends after the text are dropped and do not count towards the 2047 bytes, so the full
    // text with a line end gives no warning. If a letter follows those line ends, the text does
    // count as too long. An empty text is still sent, with a warning.
    const rtttlcase cases[] = {
        {"x:d=4,o=6,b=63:c\r\n\r\n", {"-r", "tune.txt", "X", "more"}, "mod cmd RING rtttl X x:d=4,o=6,b=63:c\r\n",
         "Warning - ignored argument 'more'\n"},
        {"x::8a\n\r\n", {"-r", "tune.txt"}, "mod cmd RING rtttl   x::8a\r\n", ""},
        {"", {"-r", "tune.txt", "b"}, "mod cmd RING rtttl b \r\n", "Warning - no note in the RTTTL text\n"},
        {longtext, {"-r", "tune.txt"}, "mod cmd RING rtttl   " + longtext.substr(0, 2047) + "\r\n", cut},
        {fits, {"-r", "tune.txt"}, "mod cmd RING rtttl   " + fits + "\r\n", ""},
        {fits + "c", {"-r", "tune.txt"}, "mod cmd RING rtttl   " + fits + "\r\n", cut},
        {fits + "\r\n", {"-r", "tune.txt"}, "mod cmd RING rtttl   " + fits + "\r\n", ""},
        {fits + "\n\nc", {"-r", "tune.txt"}, "mod cmd RING rtttl   " + fits + "\r\n", cut},
    };
    for (const rtttlcase& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        tempdir dir;
        writefile(dir / "tune.txt", c.text);
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(readfile(dir / "tune.notes"), c.line);
    }
}

struct fatalcase {
    std::vector<std::string> args;
    std::string input;       // written to the first argument that names a file
    std::string inputname;
    std::string err;          // the last lines of standard error
};

TEST(fatalErrors, reportAndLeaveNoOutput) {
    // The line end in the middle would split the single upload line into two commands, so the text
    // is refused as a whole. The case after it does the same with a zero byte.
    const std::string twolines = "x:d=4:c,\nmod cmd RING format\r\n";
    const fatalcase cases[] = {
        {{"-r", "tune.txt"}, twolines, "tune.txt", std::string(msg::rtttlcontrol) + "\n"},
        {{"-r", "tune.txt"}, std::string("x:d=4:c\0,d\r\n", 13), "tune.txt", std::string(msg::rtttlcontrol) + "\n"},
        {{"-r", "tune.notes"}, "x:d=4:c", "tune.notes", "Error - output 'tune.notes' is the input file\n"},
        {{"-s", "x.out"}, "MThd", "x.out", "Error - output 'x.out' is the input file\n"},
        {{"song.mid", "Title"}, "RIFF....", "song.mid", std::string(msg::notmthd) + "\n"},
        {{"song.mid", "Title"}, std::string("MThd\0\0\0\6\0\1", 10), "song.mid", std::string(msg::getoverindex) + "\n" + msg::cutfile + "\n"},
        {{"-w", "song.mid"}, "", "song.mid", std::string(msg::getoverindex) + "\n" + msg::cutfile + "\n"},
        {{"song.mid", "Title"}, std::string(65500, 'x'), "song.mid",
         "File 'song.mid' too long\nUse -l to read MIDI files of up to 16 MiB\n"},
        {{"-s", "song.mid"},
         asstring(concat({mthd(0, 1, 96), mtrk("00 FF 51 03 07 A1 20  00 FF 2F 00")})),
         "song.mid",
         "0 End of track\nError:processingfirst != NULL\nThe file holds no note to convert\n"},
    };
    for (const fatalcase& c : cases) {
        SCOPED_TRACE(c.err);
        tempdir dir;
        writefile(dir / c.inputname, c.input);
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // The end of standard error is compared because progress lines may come before the
        // message.
        EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{c.inputname});
        // This matters most where the output name equals the input name: opening the output first
        // would have emptied the input.
        EXPECT_EQ(readfile(dir / c.inputname), c.input);
    }
}

// The message has to reach standard error even when -v already shows it on standard output.
TEST(fatalErrors, verboseShowsTheMessageOnBothStreams) {
    tempdir dir;
    writefile(dir / "song.mid", std::string("RIFF"));
    const runresult run = runtonwerk(dir.path(), {"-v", "song.mid", "Title"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.ends_with("First junk must be MThd\n"));
    EXPECT_TRUE(run.err.ends_with("First junk must be MThd\n"));
}

TEST(fatalErrors, filesThatCannotBeOpenedOrCreated) {
    tempdir dir;
    const runresult missing = runtonwerk(dir.path(), {"nodir/song", "Title"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Error - can't open 'nodir/song.mid'\n");

    writefile(dir / "song.mid", chords());
    // A directory that bears the output's name keeps the file from being created, whatever the
    // user's rights are.
    std::filesystem::create_directory(dir / "song.notes");
    const runresult blocked = runtonwerk(dir.path(), {"song.mid", "Title"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err, "Error - can't create 'song.notes'\n");

    std::filesystem::create_directory(dir / "folder.mid");
    // Here the error follows the Converting line, unlike for a missing file. On Linux a directory
    // can be opened for reading and fails at the first read. The output must be gone afterwards.
    const runresult folder = runtonwerk(dir.path(), {"-s", "folder.mid"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "Converting 'folder.mid' -> 'folder.out'\nError - can't open 'folder.mid'\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "folder.out"));
}

// Makes the file read-only for this user too: root ignores the mode bits, so
// it also gets the immutable attribute. False when that cannot be done.
bool makereadonly(const std::filesystem::path& file) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // An ordinary user gets true without chattr being run. For root the result depends on chattr,
    // which fails on file systems without that attribute.
    return geteuid() != 0 || std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0;
}

TEST(fatalErrors, unreadableInputAndReadOnlyOutput) {
    tempdir dir;
    writefile(dir / "song.mid", chords());
    writefile(dir / "song.notes", std::string("keep me"));
    if (!makereadonly(dir / "song.notes"))
        GTEST_SKIP() << "cannot make a file read-only here";
    const runresult readonly = runtonwerk(dir.path(), {"song.mid", "Title"});
    // The attribute has to go before the temporary directory is cleaned up, since an immutable
    // file cannot be deleted even by root. For an ordinary user the command has nothing to undo.
    std::system(("chattr -i '" + (dir / "song.notes").string() + "' 2>/dev/null").c_str());
    EXPECT_EQ(readonly.status, 1);
    EXPECT_EQ(readonly.err, "Error - can't create 'song.notes'\n");
    EXPECT_EQ(readfile(dir / "song.notes"), "keep me");

    // Root can read a file whatever its mode bits say, so this part makes sense for other users
    // alone.
    if (geteuid() != 0) {
        std::filesystem::permissions(dir / "song.mid", std::filesystem::perms::none);
        const runresult unreadable = runtonwerk(dir.path(), {"-s", "song.mid"});
        EXPECT_EQ(unreadable.status, 1);
        EXPECT_EQ(unreadable.err, "Error - can't open 'song.mid'\n");
    }
}

TEST(fatalErrors, writeFailuresInEveryPipeline) {
    struct writecase {
        std::vector<std::string> args;
        const char* output;
        long limit;
    };
    // The limit makes writing fail partway. With 5000 and 20000 whole blocks of 960 bytes get
    // through first and print their dots; 10 and 100 are less than one block.
    const writecase cases[] = {
        {{"song.mid", "Title"}, "song.notes", 10},
        {{"-s", "song.mid"}, "song.out", 10},
        {{"-w", "song.mid"}, "song.wav", 5000},
        {{"-m", "-w", "song.mid"}, "song.wav", 100},
        {{"-r", "tune.txt"}, "tune.notes", 10},
        {{"-r", "-w", "tune.txt"}, "tune.wav", 20000},
    };
    for (const writecase& c : cases) {
        SCOPED_TRACE(c.args.front());
        tempdir dir;
        writefile(dir / "song.mid", chords());
        writefile(dir / "tune.txt", std::string("x:d=4,o=6,b=63:c,d,e,f,g,a,b"));
        const runresult run = runtonwerk(dir.path(), c.args, c.limit);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.ends_with(std::string("Error - can't write '") + c.output + "'\n")) << run.err;
        // The progress of the blocks written so far comes before the error,
        // which starts a line of its own.
        if (c.limit > 1000) {
            EXPECT_NE(run.err.find(".\nError - can't write"), std::string::npos) << run.err;
        }
        // The partly written output must be gone, while both input files stay, including the one
        // that the command does not use.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mid", "tune.txt"}));
    }
}

// Takes the bytes from the highest down, so 00 EE 02 00 gives 192000. The cast to unsigned char
// keeps bytes from 80 hexadecimal up from counting as negative where char is signed.
std::uint32_t le32(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint32_t le16(const std::string& data, std::size_t at) {
    return static_cast<unsigned char>(data[at]) + 256u * static_cast<unsigned char>(data[at + 1]);
}

void expectalawheader(const std::string& wave, std::uint32_t datasize) {
    // The size comes first because the reads below index the string without a check of their own.
    // A mismatch leaves this helper, and the calling test carries on.
    ASSERT_EQ(wave.size(), 44 + datasize);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 + datasize - 8. Further down, format 6 is
    // A-law, and one channel of 8 bits at 8000 samples a second makes 8000 bytes a second.
    EXPECT_EQ(le32(wave, 4), datasize + 36);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wave, 16), 16u);
    EXPECT_EQ(le16(wave, 20), 6u);
    EXPECT_EQ(le16(wave, 22), 1u);
    EXPECT_EQ(le32(wave, 24), 8000u);
    EXPECT_EQ(le32(wave, 28), 8000u);
    EXPECT_EQ(le16(wave, 32), 1u);
    EXPECT_EQ(le16(wave, 34), 8u);
    EXPECT_EQ(wave.substr(36, 4), "data");
    EXPECT_EQ(le32(wave, 40), datasize);
}

TEST(waveFile, ringToneGeneratorPreviewsAreOfFixedLength) {
    tempdir dir;
    writefile(dir / "song.mid", chords());
    writefile(dir / "tune.txt", std::string("x:d=4,o=6,b=63:c\r\n"));
    const runresult midi = runtonwerk(dir.path(), {"-w", "song.mid"});
    EXPECT_EQ(midi.status, 0);
    EXPECT_EQ(midi.out, "");
    const std::string info = chordsstderr("wav", "3");
    const std::size_t stored = info.rfind("Stored");
    // The dots appear between the last End of track line and the Stored line, so the expected text
    // is split there. Each dot stands for 960 samples: 200 of them make the 192000 bytes, 24
    // seconds, although the tune lasts one.
    EXPECT_EQ(midi.err, info.substr(0, stored) + std::string(200, '.') + "\n" + info.substr(stored));
    expectalawheader(readfile(dir / "song.wav"), 192000);

    const runresult rtttl = runtonwerk(dir.path(), {"-r", "-w", "tune.txt"});
    EXPECT_EQ(rtttl.status, 0);
    EXPECT_EQ(rtttl.err, std::string(100, '.') + "\n");
    expectalawheader(readfile(dir / "tune.wav"), 96000);
}

TEST(waveFile, synthesizerPreviewEndsWithTheTune) {
    tempdir dir;
    writefile(dir / "song.mid", chords());
    const runresult first = runtonwerk(dir.path(), {"-m", "-w", "song.mid"});
    EXPECT_EQ(first.status, 0);
    const std::string wave = readfile(dir / "song.wav");
    // The tune lasts 8000 samples: the block that holds sample 8000 is the last.
    expectalawheader(wave, 9 * 960);
    EXPECT_TRUE(first.err.ends_with("\n" + std::string(9, '.') + "\nStored 3 of 3 notes\n")) << first.err;
    // A second run over the existing file must give the same bytes, so the synthesizer's output
    // may depend on nothing but its input.
    const runresult second = runtonwerk(dir.path(), {"-m", "-w", "song.mid"});
    EXPECT_EQ(readfile(dir / "song.wav"), wave);
}

}  // namespace
}  // namespace tonwerk::testing
