// File naming and the tone limit's number, case by case.
#include <gtest/gtest.h>

#include "driver/cmdline.h"

namespace tonwerk {
namespace {

// Checks the small text functions behind the command line, each with its own table: the input and
// output names made from the file argument, the number of the tone limit, and the search for
// control bytes.
TEST(filenames, onlyTheLastPathComponentCounts) {
    struct namecase {
        const char* argument;
        const char* input;
        const char* notes;
    };
    // A dot in a folder's name is no suffix, so old.dir/song still gets .mid. The lone dot of
    // song. counts as one: the input name stays, and the output replaces it.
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
    const std::string longname(5000, 'n');
    EXPECT_EQ(outputnameof(longname, ".wav"), longname + ".wav");
}

TEST(tonelimit, readsAnUnsigned32BitDecimalNumber) {
    struct limitcase {
        const char* text;
        std::uint32_t limit;
    };
    // Reading stops at the first character that is no digit, so 0x10 gives 0. A minus wraps modulo
    // 2^32: -2000 gives 4294967296 - 2000 = 4294965296. Numbers too large, negative ones included,
    // give the maximum.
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

TEST(consoleline, controlBytesAreFound) {
    struct textcase {
        const char* text;
        std::size_t length;
        bool control;
    };
    // The length is passed along because a zero byte may stand inside the text. 7F counts as
    // control, bytes from 80 up do not.
    const textcase cases[] = {
        {"Morning ~", 9, false},  {"", 0, false},        {"a\rb", 3, true},
        {"a\x7F", 2, true},       {"a\0b", 3, true},     {"\x1F", 1, true},
        {"\x80\xFF", 2, false},
    };
    for (const textcase& c : cases)
        EXPECT_EQ(hascontrol(c.text, c.length), c.control) << c.text;
}

}  // namespace
}  // namespace tonwerk
