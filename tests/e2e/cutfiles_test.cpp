// Cut files and system messages through every MIDI pipeline: a file that ends
// inside a track or before all of its tracks converts to exactly what the
// whole file of the events it holds converts to, with its warnings where the
// trace stands; a system message with its data bytes changes nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Time base 96. Track 1 sets 120 beats per minute; track 2 plays C4 and then
// E4 for a quarter note each (4000 periods) on channel 1; track 3 a C3 half
// note on channel 2 from the start.
const char tempotrack[] = "00 FF 51 03 07 A1 20  00 FF 2F 00";
const char melodytrack[] = "00 90 3C 64  60 80 3C 40  00 90 40 64  60 80 40 40  00 FF 2F 00";
const char basstrack[] = "00 91 30 64  81 40 81 30 40  00 FF 2F 00";

// The file without its last count bytes.
bytes cutoff(bytes file, std::size_t count) {
    file.resize(file.size() - count);
    return file;
}

// A format 1 file of the tracks at time base 96.
bytes tune(std::initializer_list<bytes> tracks) {
    return concat({mthd(1, static_cast<std::uint16_t>(tracks.size()), 96), concat(tracks)});
}

// The three tracks whole, the last one's events given.
bytes threetracks(const char* last) {
    return tune({mtrk(tempotrack), mtrk(melodytrack), mtrk(last)});
}

struct pipeline {
    std::vector<std::string> args;
    const char* output;
};

const pipeline pipelines[] = {
    {{"song.mid", "Title"}, "song.notes"},
    {{"-m", "song.mid", "Title"}, "song.notes"},
    {{"-s", "song.mid"}, "song.out"},
    {{"-w", "song.mid"}, "song.wav"},
    {{"-m", "-w", "song.mid"}, "song.wav"},
    {{"-v", "song.mid", "Title"}, "song.notes"},
    {{"-i", "song.mid"}, "song.svg"},
};

// The text without its lines of progress dots.
std::string withoutprogress(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.empty() || line.find_first_not_of('.') != std::string::npos)
            kept += line + '\n';
    return kept;
}

// The lines of the text that are the reader's warnings.
std::string warninglines(const std::string& text) {
    std::istringstream lines(text);
    std::string warnings;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Warning - "))
            warnings += line + '\n';
    return warnings;
}

// The upload run's standard error as another pipeline writes it: its output's
// name in the first line.
std::string errorfor(std::string upload, const char* output) {
    const std::string name = "'song.notes'";
    upload.replace(upload.find(name), name.size(), std::string("'") + output + "'");
    return upload;
}

struct pipelinerun {
    runresult run;
    std::string output;
    std::vector<std::string> entries;
};

pipelinerun runon(const bytes& file, const pipeline& form) {
    tempdir dir;
    writefile(dir / "song.mid", file);
    pipelinerun result{runtonwerk(dir.path(), form.args), "", {}};
    result.output = readfile(dir / form.output);
    result.entries = dir.entries();
    return result;
}

const char headerlines[] =
    "Converting 'song.mid' -> 'song.notes'\n"
    "Type 1 with %u simultaneous Tracks\n"
    "TimeFormat 96 ticks/quarter note\n"
    "0 Tempo Meta Event, microseconds/quarter note = 500000\n"
    "0 End of track\n";

// The first lines of the upload run's standard error for a file announcing
// that many tracks, up to the end of the tempo track.
std::string header(unsigned tracks) {
    char text[512];
    std::snprintf(text, sizeof text, headerlines, tracks);
    return text;
}

const char openline[] = "mod cmd RING open    Title\r\n";
const char closeline[] = "mod cmd RING close\r\n";
// The melody's tone lines; each tone lasts until the next starts.
const char c4[] = "mod cmd RING tone   0  12  2616  4000  4000\r\n";
const char e4[] = "mod cmd RING tone   0  12  3296  4000  4000\r\n";

struct cutcase {
    const char* name;
    bytes file;
    bytes kept;              // the whole file of the events that the cut file holds
    std::string err;         // standard error of the upload run
    std::string tones;       // the tone lines of its upload file
    std::string before;      // the trace line just before the warnings
    std::string summary;     // the lines after the inspection summary's track count
};

std::vector<cutcase> cutcases() {
    const std::string noteoff = "192 Note 48 OFF with velocity 64 on channel 1\n";
    const std::string inside3 = "Warning - the file ends inside track 3: its last event is lost\n";
    const std::string wholetune = header(3) + "0 End of track\n";
    // C4 and C3 start together, so C4's line has no delay.
    const std::string bassnote = std::string("mod cmd RING tone   0  12  2616     0  4000\r\n"
                                             "mod cmd RING tone   0  12  1308  4000  8000\r\n") + e4;
    const std::string insidesummary = "file ends         inside track 3: its last event is lost\n";
    return {
        {"inside a note", cutoff(threetracks(basstrack), 5), threetracks("00 91 30 64"),
         wholetune + inside3 + "Warning:Unterminated tone 48 velocity 100 on channel 1, next delay value=96\n"
                               "Stored 3 of 3 notes\n",
         bassnote, "0 Note 48 ON with velocity 100 on channel 1\n", insidesummary},
        {"inside a meta event", cutoff(threetracks("00 91 30 64  81 40 81 30 40  00 FF 01 04 42 61 73 73"), 2),
         threetracks("00 91 30 64  81 40 81 30 40"), wholetune + inside3 + "Stored 3 of 3 notes\n", bassnote, noteoff,
         insidesummary},
        {"inside a sysex", cutoff(threetracks("00 91 30 64  81 40 81 30 40  00 F0 03 7E 7F F7"), 2),
         threetracks("00 91 30 64  81 40 81 30 40"), wholetune + inside3 + "Stored 3 of 3 notes\n", bassnote, noteoff,
         insidesummary},
        {"missing the end-of-track's length", cutoff(threetracks(basstrack), 1),
         threetracks("00 91 30 64  81 40 81 30 40"), wholetune + inside3 + "Stored 3 of 3 notes\n", bassnote, noteoff,
         insidesummary},
        {"tracks missing", concat({mthd(1, 3, 96), mtrk(tempotrack), mtrk(melodytrack)}),
         tune({mtrk(tempotrack), mtrk(melodytrack)}),
         header(3) + "0 End of track\nWarning - the file ends after 2 of 3 tracks\nStored 2 of 2 notes\n",
         c4 + std::string(e4), "0 End of track\n",
         "file ends         after 2 of 3 tracks\n"},
        {"a cut in the second of three tracks",
         cutoff(concat({mthd(1, 3, 96), mtrk(tempotrack), mtrk(melodytrack)}), 10),
         tune({mtrk(tempotrack), mtrk("00 90 3C 64  60 80 3C 40")}),
         header(3) + "Warning - the file ends inside track 2: its last event is lost\n"
                     "Warning - the file ends after 2 of 3 tracks\nStored 1 of 1 notes\n",
         c4, "96 Note 60 OFF with velocity 64 on channel 0\n",
         "file ends         inside track 2: its last event is lost\nfile ends         after 2 of 3 tracks\n"},
    };
}

TEST(cutFile, convertsWhatItHoldsInEveryPipeline) {
    for (const cutcase& c : cutcases()) {
        for (const pipeline& form : pipelines) {
            SCOPED_TRACE(std::string(c.name) + ": " + form.args.front());
            const pipelinerun cut = runon(c.file, form);
            const pipelinerun kept = runon(c.kept, form);
            EXPECT_EQ(cut.run.status, 0);
            EXPECT_EQ(kept.run.status, 0);
            EXPECT_EQ(cut.entries, (std::vector<std::string>{"song.mid", form.output}));
            EXPECT_EQ(cut.output, kept.output);
            EXPECT_EQ(withoutprogress(cut.run.err), errorfor(c.err, form.output)) << cut.run.err;
            if (form.args.front() == "song.mid") {
                EXPECT_EQ(cut.output, openline + c.tones + closeline);
            }
            if (form.args.front() == "-v") {
                EXPECT_NE(cut.run.out.find(c.before + warninglines(c.err)), std::string::npos) << cut.run.out;
            } else if (form.args.front() == "-i") {
                EXPECT_NE(cut.run.out.find("tracks            3\n" + c.summary), std::string::npos) << cut.run.out;
            } else {
                EXPECT_EQ(cut.run.out, "");
            }
        }
    }
}

TEST(cutFile, verboseTraceShowsTheWarningsWhereTheFileEnds) {
    tempdir dir;
    writefile(dir / "song.mid", cutoff(threetracks(basstrack), 5));
    const runresult run = runtonwerk(dir.path(), {"-v", "song.mid", "Title"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Converting 'song.mid' -> 'song.notes'\n"
              "Type 1 with 3 simultaneous Tracks\n"
              "TimeFormat 96 ticks/quarter note\n"
              "0 Tempo Meta Event, microseconds/quarter note = 500000\n"
              "0 End of track\n"
              "0 Note 60 ON with velocity 100 on channel 0\n"
              "96 Note 60 OFF with velocity 64 on channel 0\n"
              "0 Note 64 ON with velocity 100 on channel 0\n"
              "96 Note 64 OFF with velocity 64 on channel 0\n"
              "0 End of track\n"
              "0 Note 48 ON with velocity 100 on channel 1\n"
              "Warning - the file ends inside track 3: its last event is lost\n"
              "Warning:Unterminated tone 48 velocity 100 on channel 1, next delay value=96\n"
              "Stored 3 of 3 notes\n");
}

TEST(cutFile, headerCutShortAndChunkOverrunStayErrors) {
    struct errorcase {
        const char* name;
        bytes file;
        std::string err;    // the last lines of standard error
    };
    const errorcase cases[] = {
        {"header cut short", hexbytes("4D 54 68 64 00 00 00 06  00 01 00 03 00"),
         "midifread::midifread() attempted to over-index FileBuffer\n"
         "The file is shorter than its header says (a damaged or cut file)\n"},
        {"overrun while the file goes on",
         tune({mtrk(tempotrack), hexbytes("4D 54 72 6B 00 00 00 03  00 90 3C 64"), mtrk(basstrack)}),
         "0 End of track\nError - track 2 overruns its chunk\n"},
    };
    for (const errorcase& c : cases) {
        for (const pipeline& form : pipelines) {
            SCOPED_TRACE(std::string(c.name) + ": " + form.args.front());
            tempdir dir;
            writefile(dir / "song.mid", c.file);
            const runresult run = runtonwerk(dir.path(), form.args);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
        }
    }
}

// C4 struck, a system message 8 ticks later, E4 by running status 88 ticks
// after that, both released at tick 192: the message and its data bytes are
// skipped and change nothing.
bytes withsystemmessage(const char* message) {
    return tune({mtrk(tempotrack), mtrk(std::string("00 90 3C 64  08 ") + message +
                                         "  58 40 64  60 80 3C 40  00 80 40 40  00 FF 2F 00")});
}

TEST(systemMessages, areSkippedWithTheirDataBytesInEveryPipeline) {
    struct messagecase {
        const char* bytes;
        unsigned count;     // system messages in the bytes
    };
    const messagecase messages[] = {
        {"F1 12", 1}, {"F2 01 02", 1}, {"F3 05", 1}, {"F4", 1}, {"F5", 1}, {"F6", 1}, {"F8", 1},
        {"F9", 1}, {"FA", 1}, {"FB", 1}, {"FC", 1}, {"FD", 1}, {"FE", 1},
        {"F1 7F  00 F2 7F 7F  00 F3 00  00 F4  00 F5  00 F6  00 F8  00 F9  00 FA  00 FB  00 FC  00 FD  00 FE", 13},
    };
    const bytes plain =
        tune({mtrk(tempotrack), mtrk("00 90 3C 64  60 90 40 64  60 80 3C 40  00 80 40 40  00 FF 2F 00")});
    const std::string err = header(2) + "0 End of track\nStored 2 of 2 notes\n";
    for (const messagecase& message : messages) {
        std::string traces = "0 Note 60 ON with velocity 100 on channel 0\n8 Frightening\n";
        for (unsigned more = 1; more < message.count; ++more)
            traces += "0 Frightening\n";
        traces += "88 Note 64 ON with velocity 100 on channel 0\n";
        for (const pipeline& form : pipelines) {
            SCOPED_TRACE(std::string(message.bytes) + ": " + form.args.front());
            const pipelinerun run = runon(withsystemmessage(message.bytes), form);
            const pipelinerun kept = runon(plain, form);
            EXPECT_EQ(run.run.status, 0);
            EXPECT_EQ(run.entries, (std::vector<std::string>{"song.mid", form.output}));
            EXPECT_EQ(run.output, kept.output);
            EXPECT_EQ(withoutprogress(run.run.err), errorfor(err, form.output));
            if (form.args.front() == "-v") {
                EXPECT_NE(run.run.out.find(traces), std::string::npos) << run.run.out;
            } else if (form.args.front() != "-i") {
                EXPECT_EQ(run.run.out, "");
            } else {
                EXPECT_EQ(run.run.out, kept.run.out);
            }
        }
    }
    tempdir dir;
    writefile(dir / "song.mid", withsystemmessage("F1 12"));
    const runresult run = runtonwerk(dir.path(), {"song.mid", "Title"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(readfile(dir / "song.notes"),
              openline + std::string("mod cmd RING tone   0  12  2616  4000  8000\r\n") + e4 + closeline);
}

}  // namespace
}  // namespace tonwerk::testing
