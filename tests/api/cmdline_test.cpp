// File naming and the tone limit's number, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/cmdline.h"
#include "console/messages.h"
#include "support/capturedconsole.h"

namespace tonwerk {
namespace {

// A dot marks an extension only after the last slash: old.dir/song still gains .mid, while
// old.dir/song.kar keeps its ending and swaps it for .notes in the output name.
TEST(filenames, onlyTheLastPathComponentCounts) {
    struct namecase {
        const char* argument;
        const char* input;
        const char* notes;
    };
    // A trailing dot already counts as an extension, so song. gains no .mid. Only the last
    // extension is replaced, which turns song.x.mid into song.x.notes.
    const namecase cases[] = {
        {"song", "song.mid", "song.notes"},
        {"song.mid", "song.mid", "song.notes"},
        {"song.x.mid", "song.x.mid", "song.x.notes"},
        {"old.dir/song", "old.dir/song.mid", "old.dir/song.notes"},
        {"old.dir/song.kar", "old.dir/song.kar", "old.dir/song.notes"},
        {"a.b/c.d/e", "a.b/c.d/e.mid", "a.b/c.d/e.notes"},
        {"song.", "song.", "song.notes"},
        {"./song", "./song.mid", "./song.notes"},
    };
    for (const namecase& c : cases) {
        EXPECT_EQ(inputnameof(c.argument), c.input) << c.argument;
        EXPECT_EQ(outputnameof(c.argument, ".notes"), c.notes) << c.argument;
    }
    // A name of 5000 characters must come back whole, so no fixed-size path buffer may cut it.
    const std::string longname(5000, 'n');
    EXPECT_EQ(outputnameof(longname, ".wav"), longname + ".wav");
}

// The limit is read leniently: leading blanks and a plus sign are skipped, reading stops at the
// first character that is no digit, and text that starts with no number gives 0 instead of an
// error.
TEST(tonelimit, readsAnUnsigned32BitDecimalNumber) {
    struct limitcase {
        const char* text;
        std::uint32_t limit;
    };
    // A minus sign wraps modulo 2^32: -2000 gives 4294967296 - 2000 = 4294965296. Magnitudes above
    // 4294967295 saturate instead, with or without the sign. 0x10 gives 0 because reading stops at
    // the x.
    const limitcase cases[] = {
        {"5", 5},
        {"  \t12abc", 12},
        {"+7", 7},
        {"-1", 4294967295u},
        {"-2000", 4294965296u},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999999999999999", 4294967295u},
        {"-99999999999", 4294967295u},
    };
    for (const limitcase& c : cases)
        EXPECT_EQ(parselimit(c.text), c.limit) << c.text;
}

// Stricter than the tone limit: a blank, a sign, an empty item, a reversed range or a number
// outside 1 to 16 spoils the whole list.
TEST(channelList, numbersAndRangesFromOneToSixteen) {
    struct listcase {
        const char* text;
        bool wellformed;
        std::uint16_t channels;   // bit i: channel index i, when well formed
    };
    // Channel n sets bit n - 1, so 1-3,10 gives 0x0007 + 0x0200 = 0x0207. Repeats and overlaps
    // merge: 2,2,1-2 is 0x0003. The eleven-digit numbers do not fit 32 bits and must be refused,
    // not wrapped.
    const listcase cases[] = {
        {"1,2", true, 0x0003},      {"1-3,10", true, 0x0207},  {"10", true, 0x0200},
        {"16", true, 0x8000},       {"1-16", true, 0xFFFF},    {"3-3", true, 0x0004},
        {"2,2,1-2", true, 0x0003},  {"01", true, 0x0001},      {"16-16,1", true, 0x8001},
        {"0", false, 0},            {"17", false, 0},          {"3-1", false, 0},
        {"1,,2", false, 0},         {"a", false, 0},           {"", false, 0},
        {"1,", false, 0},           {",1", false, 0},          {"1-", false, 0},
        {"-3", false, 0},           {"1-3-5", false, 0},       {" 1", false, 0},
        {"1 ", false, 0},           {"+1", false, 0},          {"1.5", false, 0},
        {"0-2", false, 0},          {"15-17", false, 0},       {"99999999999", false, 0},
        {"1-99999999999", false, 0}, {"1;2", false, 0},
    };
    for (const listcase& c : cases) {
        // No well-formed case yields this marker, so finding it afterwards shows that a refused
        // list leaves the caller's mask untouched.
        std::uint16_t channels = 0x5A5A;
        EXPECT_EQ(parsechannels(c.text, channels), c.wellformed) << c.text;
        EXPECT_EQ(channels, c.wellformed ? c.channels : 0x5A5A) << c.text;
    }
}

// The whole text must be the number: at most one sign, then digits only, with both bounds included
// in the range.
TEST(optionNumber, wholeDecimalWithinItsRange) {
    struct numbercase {
        const char* text;
        int lowest, highest;
        bool wellformed;
        int value;
    };
    // Values on both sides of a bound are tried: 48 passes and 49 fails, 10 passes and 9 fails.
    const numbercase cases[] = {
        {"12", -48, 48, true, 12},     {"+12", -48, 48, true, 12},   {"-48", -48, 48, true, -48},
        {"48", -48, 48, true, 48},     {"0", -48, 48, true, 0},      {"-0", -48, 48, true, 0},
        {"007", -48, 48, true, 7},     {"49", -48, 48, false, 0},    {"-49", -48, 48, false, 0},
        {"", -48, 48, false, 0},       {"+", -48, 48, false, 0},     {"-", -48, 48, false, 0},
        {"+-3", -48, 48, false, 0},    {"--3", -48, 48, false, 0},   {"1a", -48, 48, false, 0},
        {" 1", -48, 48, false, 0},     {"1 ", -48, 48, false, 0},    {"0x10", -48, 48, false, 0},
        {"99999999999", -48, 48, false, 0},
        {"10", 10, 1000, true, 10},    {"1000", 10, 1000, true, 1000}, {"150", 10, 1000, true, 150},
        {"9", 10, 1000, false, 0},     {"1001", 10, 1000, false, 0},   {"-100", 10, 1000, false, 0},
    };
    for (const numbercase& c : cases) {
        // No case expects 555, so it reveals a write to value after a refusal.
        int value = 555;
        EXPECT_EQ(parsenumber(c.text, c.lowest, c.highest, value), c.wellformed) << c.text;
        EXPECT_EQ(value, c.wellformed ? c.value : 555) << c.text;
    }
}

TEST(commandLine, outputQuietEndOfOptionsAndIgnoredArguments) {
    struct parsecase {
        std::vector<std::string> args;
        const char* output;
        bool quiet;
        std::vector<std::string> ignored;
    };
    // The word after -o is taken as the name even when it is - or --. Elsewhere -- ends the
    // options, which lets -song be the input. An upload from MIDI uses a tag and a title, so only
    // the third word is left over; -w uses neither and ignores both A and B; -r uses just the tag.
    const parsecase cases[] = {
        {{"-o", "x/y.z", "song", "Title"}, "x/y.z", false, {}},
        {{"-q", "-o", "-", "-w", "song"}, "-", true, {}},
        {{"-Q", "--", "-song", "A", "Two", "words"}, "-song.notes", true, {"words"}},
        {{"-w", "song", "A", "B"}, "song.wav", false, {"A", "B"}},
        {{"-r", "tune.txt", "X", "more"}, "tune.notes", false, {"more"}},
        {{"-o", "--", "song", "Title"}, "--", false, {}},
    };
    for (const parsecase& c : cases) {
        testing::capturedconsole capture;
        cmdline line;
        EXPECT_TRUE(parsecmdline(c.args, line, capture.con));
        EXPECT_EQ(line.asked, request::convert);
        EXPECT_EQ(line.settings.outputname, c.output) << c.args.front();
        EXPECT_EQ(line.settings.quiet, c.quiet) << c.args.front();
        EXPECT_EQ(line.ignored, c.ignored) << c.args.front();
        // Surplus arguments are handed back in ignored; the parser itself prints nothing about
        // them.
        EXPECT_EQ(capture.lines.errtext, "");
    }
    // Both requests succeed without a file name, so a caller must look at asked before it converts
    // anything.
    for (const char* answer : {"--help", "--version"}) {
        testing::capturedconsole capture;
        cmdline line;
        EXPECT_TRUE(parsecmdline({answer}, line, capture.con));
        EXPECT_NE(line.asked, request::convert) << answer;
    }
}

TEST(cmdline, whatTheFormsMakeAndWithWhat) {
    struct formcase {
        std::vector<std::string> args;
        inputkind input;
        make output;
        renderer player;
        char tag;
        const char* title;
    };
    // -m changes the player and leaves the kind of output alone, also beside -s or -w. A tag that
    // is not given reads as a blank. With -r the word after the file is the tag X, and no title is
    // demanded.
    const formcase cases[] = {
        {{"song", "Title"}, inputkind::midi, make::upload, renderer::ringgen, ' ', "Title"},
        {{"-m", "song", "q", "Title"}, inputkind::midi, make::upload, renderer::synth, 'q', "Title"},
        {{"-s", "-m", "song"}, inputkind::midi, make::include, renderer::synth, ' ', ""},
        {{"-m", "-w", "song"}, inputkind::midi, make::wave, renderer::synth, ' ', ""},
        {{"-i", "song"}, inputkind::midi, make::inspect, renderer::ringgen, ' ', ""},
        {{"-r", "-w", "tune"}, inputkind::rtttl, make::wave, renderer::ringgen, ' ', ""},
        {{"-r", "tune", "X"}, inputkind::rtttl, make::upload, renderer::ringgen, 'X', ""},
    };
    for (const formcase& c : cases) {
        testing::capturedconsole capture;
        cmdline line;
        // A refused line ends the test here, as the settings checked below mean something only
        // after a successful parse.
        ASSERT_TRUE(parsecmdline(c.args, line, capture.con)) << c.args.front();
        EXPECT_EQ(line.settings.input, c.input) << c.args.front();
        EXPECT_EQ(line.settings.output, c.output) << c.args.front();
        EXPECT_EQ(line.settings.player, c.player) << c.args.front();
        EXPECT_EQ(line.settings.tag, c.tag) << c.args.front();
        EXPECT_EQ(line.settings.title, c.title) << c.args.front();
    }
}

TEST(cmdline, refusedLinesShowTheirMessageAndTheUsage) {
    // -mv is refused although -m and -v are each known, so flags cannot be joined. A alone after
    // the file counts as a tag and leaves the title missing, whereas Title alone is accepted as a
    // title.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-mv", "song", "T"}, "Error - bad flag"},
        {{"-t"}, "Error - bad flag"},
        {{"-s", "-w", "song"}, "Error - ambigous flags (-s and -w)"},
        {{"-c", "1", "-d", "2", "song", "T"}, "Error - ambigous flags (-c and -d)"},
        {{"-v"}, "Error - miss filename"},
        {{"song", "A"}, "Error - miss title"},
    };
    for (const auto& c : cases) {
        testing::capturedconsole capture;
        cmdline line;
        EXPECT_FALSE(parsecmdline(c.args, line, capture.con)) << c.message;
        // The message comes first, then a blank line and the usage, all on the error stream.
        EXPECT_EQ(capture.lines.errtext, std::string(c.message) + "\n\n" + msg::usage) << c.message;
        EXPECT_EQ(capture.lines.outtext, "");
    }
    // An empty command line gets the usage without an error message, yet still returns false.
    testing::capturedconsole bare;
    cmdline line;
    EXPECT_FALSE(parsecmdline({}, line, bare.con));
    EXPECT_EQ(bare.lines.errtext, msg::usage);
}

}  // namespace
}  // namespace tonwerk
