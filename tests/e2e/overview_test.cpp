// Inspection end to end: the summary's numbers on built tunes and the shipped
// examples, the piano roll checked as XML, against the tone list and as
// rendered pixels, and the command lines around -i.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"
#include "tones/notefreq.h"

namespace tonwerk::testing {
namespace {

// Time base 96, 120 beats per minute (as without a tempo event): a quarter
// note is 4000 periods, half a second. Five
// quarter notes C4 D4 E4 F4 G4 at velocity 127 on channel 0.
bytes fivequarters() {
    return concat({mthd(0, 1, 96), mtrk("00 FF 51 03 07 A1 20"
                                        "00 90 3C 7F  60 80 3C 40  00 90 3E 7F  60 80 3E 40"
                                        "00 90 40 7F  60 80 40 40  00 90 41 7F  60 80 41 40"
                                        "00 90 43 7F  60 80 43 40  00 FF 2F 00")});
}

// A piano C4 at tick 0, a lead-synth C5 (program 81, no class) on channel 1 at
// tick 48, a piano E4 at tick 96.
bytes droppednote() {
    // C1 51 sets program 81 on channel 1 before its note sounds. C4 and C5 both end at tick 96,
    // where E4 starts, and E4 ends at tick 192, so the tune lasts 1.000 s. The velocity byte 64 is
    // hexadecimal for 100, which the summary shows as level 12.
    return concat({mthd(0, 1, 96), mtrk("00 C1 51  00 90 3C 64  30 91 48 64  30 80 3C 40  00 81 48 40"
                                        "00 90 40 64  60 80 40 40  00 FF 2F 00")});
}

// Fourteen keys from C4 struck together: C4 lets go after 48 ticks, C#4 after
// 72, the rest after 96, so more than 12 sound for 72 ticks (3000 periods).
bytes fourteenatonce() {
    std::string events;
    for (int key = 0x3C; key <= 0x49; ++key) {
        char event[16];
        std::snprintf(event, sizeof event, "00 90 %02X 64 ", key);
        events += event;
    }
    // The deltas are 48, 24 and 24 ticks: 14 keys sound up to tick 48, 13 up to tick 72 and 12
    // from there on. The remaining keys, from 0x3F up, let go with delta 0 at tick 96, so the
    // whole tune lasts 0.500 s.
    events += "30 80 3C 40  18 80 3D 40  18 80 3E 40 ";
    for (int key = 0x3F; key <= 0x49; ++key) {
        char event[16];
        std::snprintf(event, sizeof event, "00 80 %02X 40 ", key);
        events += event;
    }
    return concat({mthd(0, 1, 96), mtrk(events + "00 FF 2F 00")});
}

// Four quarter notes; the tempo doubles from tick 192 on.
bytes tempochange() {
    // The tempo bytes 07 A1 20 are 500000 microseconds and 03 D0 90 are 250000. Two quarter notes
    // of 0.5 s and two of 0.25 s make the 1.500 s expected below; a single tempo for the whole
    // tune would give 2.000 s or 1.000 s.
    return concat({mthd(0, 1, 96), mtrk("00 FF 51 03 07 A1 20  00 90 3C 64  60 80 3C 40  00 90 3E 64  60 80 3E 40"
                                        "00 FF 51 03 03 D0 90  00 90 40 64  60 80 40 40  00 90 41 64  60 80 41 40"
                                        "00 FF 2F 00")});
}

// A piano C4 for a quarter note, then E4, and G4 a quarter note later, whose
// note-off never comes: it ends with E4's note-off, the tune's last event.
bytes stucknote() {
    // E4 starts at tick 96, G4 at tick 192, and the last note-off comes at tick 288. Two tones
    // therefore overlap from 1.000 s on, and the tune lasts 1.500 s.
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  60 80 3C 40  00 90 40 64  60 90 43 64  60 80 40 40  00 FF 2F 00")});
}

// Several tests compare this text byte for byte, so a change to the summary's wording or columns
// has to be made here too. With a limit of 3 the length is 3 x 4000 periods = 1.500 s, while the
// tones found, the piano's count and the uncut length still cover all five notes. Channels are
// counted from 1 here: MIDI channel 0 appears as channel 1.
const char fivequarterssummary[] =
    "file              song.mid\n"
    "format            0\n"
    "tracks            1\n"
    "time base         96 ticks per quarter note\n"
    "tempo changes     1\n"
    "tempo             500000 us per quarter note (120 bpm) from tick 0\n"
    "length            1.500 s\n"
    "length uncut      2.500 s\n"
    "tones found       5\n"
    "tones dropped     0 (no instrument class)\n"
    "tones stored      3 of 5 (tone limit 3)\n"
    "limit cuts at     1.500 s\n"
    "stuck notes       0 (ended at the tune's end)\n"
    "piano             tones 5, stored 3, levels 15..15, pitches C4..G4\n"
    "channel 1         no program -> piano\n"
    "most at once      1, first at 0.000 s\n"
    "over 12 at once   0.000 s\n";

// The summary belongs on standard output and the progress lines on standard error. Both are
// compared whole, so one extra line on either stream fails the test.
TEST(inspect, summaryOfATuneCutByTheToneLimit) {
    tempdir dir;
    writefile(dir / "song.mid", fivequarters());
    const runresult run = runtonwerk(dir.path(), {"-i", "-t", "3", "song.mid"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, fivequarterssummary);
    EXPECT_EQ(run.err,
              "Converting 'song.mid' -> 'song.svg'\n"
              "Type 0 with correct 1 Track\n"
              "TimeFormat 96 ticks/quarter note\n"
              "0 Tempo Meta Event, microseconds/quarter note = 500000\n"
              "0 End of track\n"
              "Stored 3 of 5 notes\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mid", "song.svg"}));
}

TEST(inspect, summaryLinesOfBuiltTunes) {
    struct tunecase {
        const char* name;
        bytes file;
        std::vector<std::string> lines;
    };
    const tunecase cases[] = {
        {"dropped", droppednote(),
         {"tones found       3", "tones dropped     1 (no instrument class)", "dropped           channel 2: keys 72",
          "tones stored      2 of 2 (tone limit 2000)", "length            1.000 s",
          "piano             tones 2, stored 2, levels 12..12, pitches C4..E4", "channel 1         no program -> piano",
          "channel 2         program 81 -> none"}},
        {"fourteen", fourteenatonce(),
         {"tones stored      14 of 14 (tone limit 2000)", "most at once      14, first at 0.000 s",
          "over 12 at once   0.375 s", "length            0.500 s"}},
        {"stuck", stucknote(),
         {"tones stored      3 of 3 (tone limit 2000)", "stuck notes       1 (ended at the tune's end)",
          "length            1.500 s", "most at once      2, first at 1.000 s"}},
        {"tempo", tempochange(),
         {"tempo changes     2", "tempo             500000 us per quarter note (120 bpm) from tick 0",
          "tempo             250000 us per quarter note (240 bpm) from tick 192", "length            1.500 s"}},
    };
    for (const tunecase& c : cases) {
        SCOPED_TRACE(c.name);
        tempdir dir;
        writefile(dir / "song.mid", c.file);
        const runresult run = runtonwerk(dir.path(), {"-I", "song.mid"});
        EXPECT_EQ(run.status, 0);
        // The added newline pins the end of the line, so an expected count of 3 cannot be met by 3
        // followed by more digits.
        for (const std::string& line : c.lines)
            EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n" << run.out;
    }
}

TEST(inspect, verboseTraceComesBeforeTheSummary) {
    tempdir dir;
    writefile(dir / "song.mid", fivequarters());
    const runresult run = runtonwerk(dir.path(), {"-v", "-i", "-t", "3", "song.mid"});
    EXPECT_EQ(run.status, 0);
    const std::string trace = "96 Note 67 OFF with velocity 64 on channel 0\n0 End of track\nStored 3 of 5 notes\n";
    const std::string tail = trace + fivequarterssummary;
    // If the output were shorter than the tail, the unsigned subtraction below would wrap round
    // and substr would throw, so the test stops here first.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_EQ(run.out.rfind("Converting 'song.mid' -> 'song.svg'\n", 0), 0u);
}

TEST(inspect, commandLinesAroundInspection) {
    struct usagecase {
        std::vector<std::string> args;
        const char* message;
    };
    // The second case fixes a priority: -i with -w alone is ambiguous, but once -r joins them the
    // bad flag message wins. The -i and -s pair is tried in both orders and both letter cases.
    const usagecase cases[] = {
        {{"-r", "-i", "song.mid"}, msg::badflag},
        {{"-i", "-w", "-r", "song.mid"}, msg::badflag},
        {{"-i", "-s", "song.mid"}, msg::ambiguousis},
        {{"-S", "-I", "song.mid"}, msg::ambiguousis},
        {{"-i", "-w", "song.mid"}, msg::ambiguousiw},
        {{"-m", "-w", "-i", "song.mid"}, msg::ambiguousiw},
        {{"-i"}, msg::missfilename},
    };
    for (const usagecase& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        tempdir dir;
        writefile(dir / "song.mid", fivequarters());
        const runresult run = runtonwerk(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string(c.message) + "\n\n" + msg::usage);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
    }
    tempdir dir;
    writefile(dir / "song.mid", fivequarters());
    const runresult plain = runtonwerk(dir.path(), {"-i", "song.mid"});
    // Read before the next run, which writes to the same name. That run adds -m, leaves out the
    // extension and passes two more arguments; neither the summary nor the picture may change.
    const std::string svg = readfile(dir / "song.svg");
    const runresult synth = runtonwerk(dir.path(), {"-m", "-i", "song", "A", "Title"});
    EXPECT_EQ(synth.status, 0);
    EXPECT_EQ(synth.out, plain.out);
    EXPECT_EQ(readfile(dir / "song.svg"), svg);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mid", "song.svg"}));
}

TEST(inspect, pictureGoesWhereTheOutputOptionSays) {
    tempdir dir;
    writefile(dir / "song.mid", fivequarters());
    std::filesystem::create_directory(dir / "out");
    ASSERT_EQ(runtonwerk(dir.path(), {"-i", "-t", "3", "song.mid"}).status, 0);
    const std::string svg = readfile(dir / "song.svg");
    // The picture under the default name was the reference for both forms of -o. Removing it lets
    // the last listing show that neither form writes song.svg as well.
    std::filesystem::remove(dir / "song.svg");

    const runresult path = runtonwerk(dir.path(), {"-i", "-o", "out/roll.svg", "-t", "3", "song.mid"});
    EXPECT_EQ(path.status, 0);
    EXPECT_EQ(path.out, fivequarterssummary);
    EXPECT_EQ(readfile(dir / "out" / "roll.svg"), svg);

    // On standard output the picture alone; the summary follows the Stored line on standard error.
    const runresult piped = runtonwerk(dir.path(), {"-i", "-o", "-", "-t", "3", "song.mid"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, svg);
    EXPECT_TRUE(piped.err.starts_with("Converting 'song.mid' -> '-'\n")) << piped.err;
    EXPECT_TRUE(piped.err.ends_with(std::string("Stored 3 of 5 notes\n") + fivequarterssummary)) << piped.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out", "song.mid"}));
}

TEST(inspect, failedRunLeavesNoPicture) {
    tempdir dir;
    // The explicit length of 10 is needed because the zero bytes would end a C string right after
    // MThd. The header announces 6 bytes of data and 2 follow, so reading runs past the end.
    writefile(dir / "song.mid", std::string("MThd\0\0\0\6\0\1", 10));
    const runresult run = runtonwerk(dir.path(), {"-i", "song.mid"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Converting 'song.mid' -> 'song.svg'\n" + std::string(msg::getoverindex) + "\n" + msg::cutfile + "\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
}

// The exit status and standard output of a shell command.
std::pair<int, std::string> shellrun(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, ""};
    std::string out;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, got);
    // pclose returns the wait status, not the bare exit code: on Linux an exit code of 1 arrives
    // as 256. Callers compare it with 0. A command that wants its error text in the string has to
    // add 2>&1.
    return {pclose(pipe), out};
}

// The result is also false when xmllint cannot be run. The path is put between single quotes, so
// it must not contain one itself.
bool wellformed(const std::filesystem::path& svg) {
    return shellrun("xmllint --noout '" + svg.string() + "' 2>&1").first == 0;
}

struct rect {
    std::uint32_t x, y, width, height;
    std::string fill;
    std::string opacity;
};

// The value of the attribute in the element's text, or "" when it has none.
std::string attribute(const std::string& element, const std::string& name) {
    // The leading space and the closing equals sign and quote make the name match as a whole:
    // looking for fill does not find fill-opacity.
    const std::string key = " " + name + "=\"";
    const std::size_t start = element.find(key);
    if (start == std::string::npos)
        return "";
    const std::size_t value = start + key.size();
    return element.substr(value, element.find('"', value) - value);
}

std::uint32_t number(const std::string& text) {
    return text.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(text));
}

// The rectangles of the group with the id, in file order.
std::vector<rect> rectsof(const std::string& svg, const std::string& id) {
    const std::size_t start = svg.find("<g id=\"" + id + "\">");
    if (start == std::string::npos)
        return {};
    // The group ends at the first closing g tag, so it must not hold a group of its own. In the
    // loop below npos is the largest value, so a search that finds no further rectangle fails the
    // comparison with end and stops it.
    const std::size_t end = svg.find("</g>", start);
    std::vector<rect> rects;
    for (std::size_t at = svg.find("<rect ", start); at < end; at = svg.find("<rect ", at + 1)) {
        const std::string element = svg.substr(at, svg.find("/>", at) - at);
        rects.push_back(rect{number(attribute(element, "x")), number(attribute(element, "y")),
                             number(attribute(element, "width")), number(attribute(element, "height")),
                             attribute(element, "fill"), attribute(element, "fill-opacity")});
    }
    return rects;
}

// One tone of an include file.
struct includetone {
    unsigned instclass, level, freq;
    // The delay runs from this tone's start to the start of the next tone in the list. Two tones
    // struck together therefore show as a delay of 0 on the first of them. Both fields count
    // periods, 8000 to the second.
    unsigned long long delay, duration;
};

std::vector<includetone> includetones(const std::string& text) {
    std::vector<includetone> tones;
    // Tries each opening brace and keeps those followed by five numbers. The number formats skip
    // leading blanks and tabs, so the padded columns of the include file match.
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        includetone tone{};
        if (std::sscanf(text.c_str() + at, "{%u,%u,%u,%llu,%llu}", &tone.instclass, &tone.level, &tone.freq,
                        &tone.delay, &tone.duration) == 5)
            tones.push_back(tone);
    }
    return tones;
}

// The played key of a melodic tone from its frequency.
int keyoffreq(unsigned freq) {
    const auto found = std::find(notefreqtable.begin(), notefreqtable.end(), freq);
    return found == notefreqtable.end() ? -1 : static_cast<int>(found - notefreqtable.begin()) + lowestkey;
}

// The include file written by -s serves as the yardstick for the picture made by -i. Rectangle i
// is compared with tone i, so both outputs must list the tones in the same order.
TEST(pianoroll, rectanglesAndSummaryFollowTheToneListOfEveryExample) {
    for (const char* name : {"ode", "groove", "chimes"}) {
        SCOPED_TRACE(name);
        tempdir dir;
        std::filesystem::copy_file(examplespath() / (std::string(name) + ".mid"), dir / "tune.mid");
        ASSERT_EQ(runtonwerk(dir.path(), {"-s", "tune.mid"}).status, 0);
        const std::vector<includetone> tones = includetones(readfile(dir / "tune.out"));
        const runresult run = runtonwerk(dir.path(), {"-i", "tune.mid"});
        ASSERT_EQ(run.status, 0);
        const std::string stored = std::to_string(tones.size());
        EXPECT_NE(run.out.find("tones stored      " + stored + " of " + stored + " (tone limit 2000)\n"),
                  std::string::npos);
        EXPECT_TRUE(wellformed(dir / "tune.svg"));
        const std::string svg = readfile(dir / "tune.svg");
        const std::vector<rect> rects = rectsof(svg, "tones");
        ASSERT_EQ(rects.size(), tones.size());
        EXPECT_TRUE(rectsof(svg, "beyond").empty());

        unsigned long long start = 0, length = 0;
        std::vector<unsigned long long> starts;
        for (const includetone& tone : tones) {
            starts.push_back(start);
            // The tone that starts last need not end last, so the length is the latest end among
            // the tones.
            length = std::max(length, start + tone.duration);
            start += tone.delay;
        }
        // Periods per pixel: the length spread over 1600 pixels, rounded up, then held between 40
        // and 160. A length of 20000 gives 13 and becomes 40, 160000 gives 100, and 320000 gives
        // 200 and becomes 160.
        const std::uint64_t perpixel = std::clamp<std::uint64_t>((length + 1599) / 1600, 40, 160);
        std::map<unsigned, std::string> fills;
        std::map<int, std::uint32_t> melodicrows, percussionrows;
        for (std::size_t i = 0; i < tones.size(); ++i) {
            const includetone& tone = tones[i];
            const rect& shape = rects[i];
            // Time 0 lies at x = 56. The width checked below is the difference of two rounded-down
            // ends, not a rounded duration, so tones that follow without a gap also touch in the
            // picture. At 160 periods a pixel, a tone from 500 to 917 runs from 59 to 61 and is 2
            // wide.
            const std::uint64_t left = 56 + starts[i] / perpixel;
            EXPECT_EQ(shape.x, left) << i;
            EXPECT_EQ(shape.width, std::max<std::uint64_t>(56 + (starts[i] + tone.duration) / perpixel - left, 1)) << i;
            EXPECT_EQ(shape.opacity, "0." + std::to_string(25 + 5 * tone.level)) << i;
            // emplace leaves an existing entry alone, so the first tone of a class sets the colour
            // that its later tones must match. The percussion rows below are checked in the same
            // way.
            fills.emplace(tone.instclass, shape.fill);
            EXPECT_EQ(fills[tone.instclass], shape.fill) << i;
            const int key = keyoffreq(tone.freq);
            // A frequency field below lowestkey, or one that is not in the table, marks
            // percussion. Those bars are 7 high in rows of 8, the melodic ones 4 high in rows of
            // 5, which leaves one pixel free between rows.
            if (tone.freq < lowestkey || key < 0) {
                EXPECT_EQ(shape.height, 7u) << i;
                percussionrows.emplace(static_cast<int>(tone.freq), shape.y);
                EXPECT_EQ(percussionrows[static_cast<int>(tone.freq)], shape.y) << i;
            } else {
                EXPECT_EQ(shape.height, 4u) << i;
                melodicrows.emplace(key, shape.y);
            }
        }
        std::set<std::string> distinct;
        for (const auto& [cls, fill] : fills)
            distinct.insert(fill);
        EXPECT_EQ(distinct.size(), fills.size());
        // A semitone higher is one row of 5 pixels up; a higher percussion key a row of 8 up.
        for (const auto& [key, y] : melodicrows)
            EXPECT_EQ(y + 5 * static_cast<std::uint32_t>(key - melodicrows.begin()->first), melodicrows.begin()->second);
        // Goes from the highest percussion key down. Keys that do not occur get no row, so the
        // step is 8 for each entry whatever the gap between key numbers; melodic rows are spaced
        // by the semitones between them.
        std::uint32_t row = 0;
        for (auto key = percussionrows.rbegin(); key != percussionrows.rend(); ++key, ++row)
            EXPECT_EQ(key->second, percussionrows.rbegin()->second + 8 * row);

        // The summary's length and classes, counted here from the include lines.
        char text[64];
        // The remainder of a second is divided by 8 to give milliseconds, rounded down: 12345
        // periods print as 1.543 s.
        std::snprintf(text, sizeof text, "length            %llu.%03llu s\n", length / 8000, length % 8000 / 8);
        EXPECT_NE(run.out.find(text), std::string::npos) << text << run.out;
        for (const auto& [cls, fill] : fills) {
            unsigned count = 0, low = 15, high = 0;
            for (const includetone& tone : tones)
                if (tone.instclass == cls) {
                    ++count;
                    low = std::min(low, tone.level);
                    high = std::max(high, tone.level);
                }
            std::snprintf(text, sizeof text, "%-18stones %u, stored %u, levels %u..%u", msg::classnames[cls], count,
                          count, low, high);
            EXPECT_NE(run.out.find(text), std::string::npos) << text << run.out;
        }
    }
}

TEST(pianoroll, renderedColoursAndTheCutLine) {
    tempdir dir;
    writefile(dir / "song.mid", fivequarters());
    ASSERT_EQ(runtonwerk(dir.path(), {"-i", "-t", "3", "song.mid"}).status, 0);
    const std::string svg = readfile(dir / "song.svg");
    const std::vector<rect> stored = rectsof(svg, "tones");
    const std::vector<rect> beyond = rectsof(svg, "beyond");
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(beyond.size(), 2u);
    // 40 periods a pixel: quarter notes are 100 pixels wide, the cut is at 1.5 s.
    EXPECT_EQ(stored[0].x, 56u);
    // The third tone starts at 8000 periods, 200 pixels right of x = 56. The first tone beyond the
    // limit starts at 12000 periods, so it shares x = 356 with the cut line.
    EXPECT_EQ(stored[2].x, 256u);
    EXPECT_EQ(beyond[0].x, 356u);
    EXPECT_EQ(beyond[1].width, 100u);
    EXPECT_NE(svg.find("<line x1=\"356\""), std::string::npos);
    EXPECT_NE(svg.find(">tone limit 3</text>"), std::string::npos);

    TONWERK_NEEDS_TOOL("rsvg-convert", "librsvg2-bin");
    ASSERT_EQ(shellrun("rsvg-convert '" + (dir / "song.svg").string() + "' -o '" + (dir / "song.png").string() + "'").first, 0);
    const auto at = [](const rect& shape) {
        return std::to_string(shape.x + shape.width / 2) + "," + std::to_string(shape.y + shape.height / 2);
    };
    // G4 (key 67) is the top tone; four rows above it lies B4, where only the cut line is drawn.
    const std::string line = "355," + std::to_string(beyond[1].y - 10) + " 356," + std::to_string(beyond[1].y - 10);
    // The places are passed in the order of the table of expected colours, since the numbers are
    // read back without labels.
    const auto [status, pixels] = shellrun("python3 '" + std::string(TONWERK_SUPPORT_DEFAULT) + "/pngpixels.py' '" +
                                           (dir / "song.png").string() + "' " + at(stored[0]) + " " + at(stored[2]) +
                                           " " + at(beyond[0]) + " " + line + " 2,2");
    ASSERT_EQ(status, 0);
    // Red, green, blue and alpha of each place; blending may round either way.
    const int expected[][4] = {
        {31, 119, 180, 255},    // piano blue at full level
        {31, 119, 180, 255},
        {199, 221, 236, 255},   // a quarter of it beyond the limit, over white
        {0, 0, 0, 255},         // the cut line, 2 pixels wide
        {0, 0, 0, 255},
        {255, 255, 255, 255},   // the background
    };
    // The third colour is piano blue at opacity 0.25 over white: for red 0.75 x 255 + 0.25 x 31 =
    // 199, and likewise 221 and 236.
    std::istringstream values(pixels);
    for (const auto& colour : expected)
        for (const int part : colour) {
            // When the text has run out, the value stays at -1. Each place expects an alpha of
            // 255, so output that is too short cannot pass.
            int value = -1;
            values >> value;
            EXPECT_NEAR(value, part, 2) << pixels;
        }
}

// 10,000 tones of 417 periods, one every 500 (12 ticks at time base 96 and
// 120 beats per minute), over ten minutes; keys climb through three octaves.
bytes tenthousandtones() {
    bytes events = hexbytes("00 90 30 64");
    for (int tone = 1; tone < 10000; ++tone) {
        const auto key = static_cast<std::uint8_t>(0x30 + (tone - 1) % 36);
        const auto next = static_cast<std::uint8_t>(0x30 + tone % 36);
        // No status byte is written: the 90 of the first event stays in force as running status,
        // and a note-on with velocity 0 ends the key. Ten ticks of sound and two of rest make the
        // 12 ticks from one tone to the next.
        events.insert(events.end(), {0x0A, key, 0x00, 0x02, next, 0x64});
    }
    events.insert(events.end(), {0x0A, static_cast<std::uint8_t>(0x30 + 9999 % 36), 0x00, 0x00, 0xFF, 0x2F, 0x00});
    return concat({mthd(0, 1, 96), chunk("MTrk", events)});
}

TEST(pianoroll, tenMinutesOfTenThousandTonesStayReadableAndSmall) {
    tempdir dir;
    writefile(dir / "long.mid", tenthousandtones());
    const runresult run = runtonwerk(dir.path(), {"-i", "-t", "10000", "long.mid"});
    ASSERT_EQ(run.status, 0);
    // The last tone starts at 9999 x 500 periods and lasts 417, so the tune ends at period
    // 4999917, which is 624.989 s after rounding down.
    EXPECT_NE(run.out.find("length            624.989 s\n"), std::string::npos);
    EXPECT_NE(run.out.find("tones stored      10000 of 10000 (tone limit 10000)\n"), std::string::npos);
    const std::string svg = readfile(dir / "long.svg");
    EXPECT_LT(svg.size(), 2000000u);
    EXPECT_TRUE(wellformed(dir / "long.svg"));
    // 50 pixels a second: the tones are 2 or 3 pixels wide, 3 apart.
    EXPECT_NE(svg.find("width=\"31330\""), std::string::npos);
    const std::vector<rect> rects = rectsof(svg, "tones");
    ASSERT_EQ(rects.size(), 10000u);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].x, 56 + i * 500 / 160) << i;
        EXPECT_GE(rects[i].width, 2u) << i;
    }
}

TEST(pianoroll, hoursOfSilenceStayWithinTheWidestPicture) {
    // Time base 1 and the slowest tempo: 65,535 ticks between two notes are
    // more than the 32-bit sample count holds, nearly 150 hours.
    tempdir dir;
    // The delta 83 FF 7F is the variable-length form of 65535. At one tick per quarter note and
    // 16777215 microseconds per quarter note, a tick takes almost 17 seconds.
    writefile(dir / "slow.mid", concat({mthd(0, 1, 1), mtrk("00 FF 51 03 FF FF FF  00 90 3C 64  00 80 3C 40"
                                                             "83 FF 7F 90 3E 64  00 80 3E 40  00 FF 2F 00")}));
    const runresult run = runtonwerk(dir.path(), {"-i", "slow.mid"});
    ASSERT_EQ(run.status, 0);
    // The length stops at the largest 32-bit count: 4294967295 periods / 8000 = 536870.911 s. A
    // count that wrapped round would show a much shorter tune.
    EXPECT_NE(run.out.find("length            536870.911 s\n"), std::string::npos) << run.out;
    const std::string svg = readfile(dir / "slow.svg");
    EXPECT_NE(svg.find("width=\"32848\""), std::string::npos);
    EXPECT_LT(svg.size(), 100000u);
    EXPECT_TRUE(wellformed(dir / "slow.svg"));
    EXPECT_NE(svg.find(">1200</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">600</text>"), std::string::npos);
}

TEST(pianoroll, anyBytesInTheFileNameGiveValidXml) {
    tempdir dir;
    const std::string name = "a<b&c\x01\xFF\"'";
    writefile(dir / (name + ".mid"), fivequarters());
    const runresult run = runtonwerk(dir.path(), {"-i", name});
    ASSERT_EQ(run.status, 0);
    const std::string svg = readfile(dir / (name + ".svg"));
    // The name contains a single quote, which would end the quoting in wellformed's shell command,
    // so the check runs on a copy with a plain name.
    writefile(dir / "copy.svg", svg);
    EXPECT_TRUE(wellformed(dir / "copy.svg"));
    // Markup characters turn into entities, while the bytes 01 and FF, which cannot stand in a
    // UTF-8 XML text, each become a question mark.
    EXPECT_NE(svg.find(">a&lt;b&amp;c??&quot;&apos;.mid: 5 tones found, 5 stored, 0 dropped, 0 stuck"),
              std::string::npos);
}

}  // namespace
}  // namespace tonwerk::testing
