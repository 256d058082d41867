// Scanning text: numbers as strtoul reads them, and control bytes.
#include "console/textscan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace tonwerk {
namespace {

TEST(readnumber, readsLikeStrtoulFor32Bits) {
    struct reading {
        const char* text;
        bool automaticbase;
        std::uint32_t value;
        std::size_t consumed;
    };
    // Without a digit nothing is consumed, not even leading blanks or a sign. A minus sign negates
    // modulo 2^32, so -4 gives 0xFFFFFFFC, but an overflowing number stays at the maximum whatever
    // its sign. In "0xg" just the 0 counts as a number, so the scan stops before the x.
    const reading readings[] = {
        {"12,", false, 12, 2},
        {"  7c", false, 7, 3},
        {"\t\n+5", false, 5, 4},
        {"-1", false, 0xFFFFFFFF, 2},
        {"-4", false, 0xFFFFFFFC, 2},
        {"", false, 0, 0},
        {"c", false, 0, 0},
        {"  -c", false, 0, 0},
        {"0x1F", true, 31, 4},
        {"0X1f:", true, 31, 4},
        {"0x1F", false, 0, 1},
        {"0xg", true, 0, 1},
        {"017", true, 15, 3},
        {"019", true, 1, 2},
        {"08", true, 0, 1},
        {"010", false, 10, 3},
        {"4294967295", false, 0xFFFFFFFF, 10},
        {"4294967296", false, 0xFFFFFFFF, 10},
        {"-99999999999", false, 0xFFFFFFFF, 12},
    };
    for (const reading& r : readings) {
        // The call advances this pointer past what it read, and the distance from the start is the
        // consumed length.
        const char* pos = r.text;
        EXPECT_EQ(readnumber(pos, r.automaticbase), r.value) << r.text;
        EXPECT_EQ(static_cast<std::size_t>(pos - r.text), r.consumed) << r.text;
    }
}

// The length is passed separately, so a zero byte inside the text is found instead of ending it.
// 0x7F counts as a control byte, while 0x80 and 0xFF do not, even where char is signed.
TEST(hascontrol, controlBytesAreFound) {
    struct textcase {
        const char* text;
        std::size_t length;
        bool control;
    };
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
