// The part of a tune (-f, -e) through the program: the worked four-note
// tune, every MIDI pipeline against a tune that is the part, and the
// inspection's summary and picture of it.
#include <gtest/gtest.h>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Type 1 at 1000 ticks per quarter note and 500,000 us per quarter note, so
// that one tick is 4 periods: piano notes A (key 60) from tick 0 to 500, B (64)
// from 250 to 1500, C (67) from 1000 to 1250 and D (72) from 1500 to 2000.
bytes four() {
    return concat({mthd(1, 2, 1000), mtrk("00 FF 51 03 07 A1 20  00 FF 2F 00"),
                   mtrk("00 90 3C 64  81 7A 40 64  81 7A 3C 00  83 74 43 64  81 7A 43 00"
                        "81 7A 40 00  00 48 64  83 74 48 00  00 FF 2F 00")});
}

// What four() keeps from 0.3 s to 0.9 s, as a tune of its own: B from tick 0
// to 900, C from 400 to 650, D from 900 to 1200.
bytes fourpart() {
    return concat({mthd(1, 2, 1000), mtrk("00 FF 51 03 07 A1 20  00 FF 2F 00"),
                   mtrk("00 90 40 64  83 10 43 64  81 7A 43 00  81 7A 40 00  00 48 64  82 2C 48 00"
                        "00 FF 2F 00")});
}

std::string includeline(unsigned freq, unsigned delay, unsigned duration) {
    char line[64];
    std::snprintf(line, sizeof line, "{  0,\t 12,\t%5u,\t%5u,\t%5u},\r\n", freq, delay, duration);
    return line;
}

TEST(tunepart, workedExamplesGiveTheirIncludeLines) {
    struct partcase {
        std::vector<std::string> options;
        std::string lines;
        const char* stored;
    };
    const std::string a = includeline(2616, 1000, 2000), b = includeline(3296, 3000, 5000);
    const std::string c = includeline(3920, 2000, 1000), d = includeline(5233, 2000, 2000);
    const partcase cases[] = {
        {{}, a + b + c + d, "Stored 4 of 4 notes\n"},
        {{"-f", "0.125"}, includeline(2616, 0, 1000) + b + c + d, "Stored 4 of 4 notes\n"},
        {{"-f", "0:00.125"}, includeline(2616, 0, 1000) + b + c + d, "Stored 4 of 4 notes\n"},
        {{"-f", "0.3"}, includeline(3296, 1600, 3600) + c + d, "Stored 3 of 3 notes\n"},
        {{"-e", "0.6"}, a + includeline(3296, 3000, 3800) + includeline(3920, 800, 800), "Stored 3 of 3 notes\n"},
        {{"-f", "0.2", "-e", "0.9"},
         includeline(2616, 0, 400) + includeline(3296, 2400, 4400) + c + includeline(5233, 1200, 1200),
         "Stored 4 of 4 notes\n"},
        {{"-f", "0.5", "-e", "0.75"}, includeline(3296, 0, 2000) + c, "Stored 2 of 2 notes\n"},
        {{"-F", "0.76", "-E", "0.9"}, includeline(5233, 1120, 1120), "Stored 1 of 1 notes\n"},
        {{"-f", "2"}, "", "Stored 0 of 0 notes\n"},
        {{"-f", "9", "-f", "0.3", "-e", "0.1", "-e", "0:00.9"}, includeline(3296, 1600, 3600) + c +
                                                                 includeline(5233, 1200, 1200),
         "Stored 3 of 3 notes\n"},
    };
    for (const partcase& test : cases) {
        SCOPED_TRACE(test.options.empty() ? "whole" : test.options.front() + " " + test.options[1]);
        tempdir dir;
        writefile(dir / "four.mid", four());
        std::vector<std::string> args = test.options;
        args.insert(args.end(), {"-s", "four.mid"});
        const runresult run = runtonwerk(dir.path(), args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.ends_with(std::string("0 End of track\n") + test.stored)) << run.err;
        EXPECT_EQ(readfile(dir / "four.out"), test.lines);
    }
}

TEST(tunepart, everyPipelineGivesWhatTheTuneOfThePartGives) {
    struct pipeline {
        std::vector<std::string> args;
        const char* output;
    };
    const pipeline pipelines[] = {
        {{"song.mid", "A", "Title"}, "song.notes"},
        {{"-m", "song.mid", "Title"}, "song.notes"},
        {{"-s", "song.mid"}, "song.out"},
        {{"-w", "song.mid"}, "song.wav"},
        {{"-m", "-w", "song.mid"}, "song.wav"},
        {{"-t", "2", "-w", "song.mid"}, "song.wav"},
        {{"-x", "song.mid"}, "song.rtttl"},
        {{"-t", "2", "-x", "song.mid"}, "song.rtttl"},
    };
    for (const pipeline& form : pipelines) {
        SCOPED_TRACE(form.args.front());
        tempdir cut, made;
        writefile(cut / "song.mid", four());
        writefile(made / "song.mid", fourpart());
        std::vector<std::string> args = {"-f", "0.3", "-e", "0.9"};
        args.insert(args.end(), form.args.begin(), form.args.end());
        const runresult part = runtonwerk(cut.path(), args);
        const runresult plain = runtonwerk(made.path(), form.args);
        EXPECT_EQ(part.status, 0);
        EXPECT_EQ(part.out, plain.out);
        EXPECT_EQ(part.err, plain.err);
        EXPECT_EQ(readfile(cut / form.output), readfile(made / form.output));
    }
    // The verbose trace lists the file's events, the part's upload file the same lines.
    tempdir cut, made;
    writefile(cut / "song.mid", four());
    writefile(made / "song.mid", fourpart());
    const runresult verbose = runtonwerk(cut.path(), {"-v", "-f", "0.3", "-e", "0.9", "song.mid", "Title"});
    runtonwerk(made.path(), {"song.mid", "Title"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(verbose.out.ends_with("0 End of track\nStored 3 of 3 notes\n")) << verbose.out;
    EXPECT_EQ(readfile(cut / "song.notes"), readfile(made / "song.notes"));
}

TEST(tunepart, inspectionShowsThePartAndTheTonesLeftOut) {
    tempdir dir;
    writefile(dir / "four.mid", four());
    const runresult run = runtonwerk(dir.path(), {"-q", "-t", "2", "-f", "0.3", "-e", "0:00.9", "-i", "four.mid"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "file              four.mid\n"
              "format            1\n"
              "tracks            2\n"
              "time base         1000 ticks per quarter note\n"
              "tempo changes     1\n"
              "tempo             500000 us per quarter note (120 bpm) from tick 0\n"
              "length            0.450 s\n"
              "length uncut      0.600 s\n"
              "tones found       4\n"
              "tones dropped     0 (no instrument class)\n"
              "part              0.300 s to 0.900 s\n"
              "tones outside     1 (outside the part)\n"
              "tones stored      2 of 3 (tone limit 2)\n"
              "limit cuts at     0.450 s\n"
              "stuck notes       0 (ended at the tune's end)\n"
              "piano             tones 3, stored 2, levels 12..12, pitches E4..C5\n"
              "channel 1         no program -> piano\n"
              "most at once      2, first at 0.200 s\n"
              "over 12 at once   0.000 s\n");
    const std::string svg = readfile(dir / "four.svg");
    // 40 periods a pixel from x 56: the part from 0.3 s (x 116) to 0.9 s (x
    // 236), the tune to 1 s; the tone limit cuts at D, which begins at 0.75 s.
    EXPECT_NE(svg.find("<g id=\"part\">\n"
                       "<rect x=\"56\" y=\"80\" width=\"60\" height=\"142\" fill=\"#808080\" fill-opacity=\"0.15\"/>\n"
                       "<rect x=\"236\" y=\"80\" width=\"460\" height=\"142\" fill=\"#808080\" fill-opacity=\"0.15\"/>\n"
                       "<line x1=\"116\" y1=\"80\" x2=\"116\" y2=\"222\" stroke=\"#2a7f3f\" stroke-width=\"2\"/>"
                       "<text x=\"120\" y=\"90\" fill=\"#2a7f3f\">from 0.300 s</text>\n"
                       "<line x1=\"236\" y1=\"80\" x2=\"236\" y2=\"222\" stroke=\"#2a7f3f\" stroke-width=\"2\"/>"
                       "<text x=\"240\" y=\"90\" fill=\"#2a7f3f\">to 0.900 s</text>\n</g>\n"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("four.mid: 4 tones found, 2 stored, 0 dropped, 0 stuck (tone limit 2)"), std::string::npos);
    EXPECT_NE(svg.find("<line x1=\"206\" y1=\"66\" x2=\"206\""), std::string::npos) << svg;
    // A (outside, faded) from 0 to 0.25 s; B from the part's start for 0.45 s.
    EXPECT_NE(svg.find("<rect x=\"56\" y=\"195\" width=\"50\" height=\"4\" fill=\"#1f77b4\" fill-opacity=\"0.21\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"116\" y=\"175\" width=\"90\" height=\"4\" fill=\"#1f77b4\" fill-opacity=\"0.85\"/>"),
              std::string::npos);
    // Without -f and -e the picture has no part.
    runtonwerk(dir.path(), {"-q", "-i", "four.mid"});
    EXPECT_EQ(readfile(dir / "four.svg").find("id=\"part\""), std::string::npos);
}

TEST(tunepart, aPartOpenAtItsEndReadsToTheEnd) {
    tempdir dir;
    writefile(dir / "four.mid", four());
    const runresult run = runtonwerk(dir.path(), {"-q", "-f", "1:00", "-i", "four.mid"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("length            0.000 s\ntones found       4\ntones dropped     0 (no instrument class)\n"
                           "part              60.000 s to the end\ntones outside     4 (outside the part)\n"
                           "tones stored      0 of 0 (tone limit 2000)\n"),
              std::string::npos)
        << run.out;
    // A part without tones still gives a preview of the right length: silence.
    const runresult wave = runtonwerk(dir.path(), {"-q", "-f", "1:00", "-w", "four.mid"});
    EXPECT_EQ(wave.status, 0);
    EXPECT_EQ(wave.err, "");
    EXPECT_EQ(readfile(dir / "four.wav").size(), 44u + 192000u);
}

}  // namespace
}  // namespace tonwerk::testing
