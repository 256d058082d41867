// The times of -f and -e: seconds or minutes and seconds, up to milliseconds,
// as periods of 8 kHz.
#include <gtest/gtest.h>

#include "api/parttime.h"

namespace tonwerk {
namespace {

// Feeds parsetime accepted and refused texts and checks both its result and the number it writes
// through its reference.
TEST(parttime, secondsOrMinutesToMillisecondsTimesEight) {
    struct timecase {
        const char* text;
        std::uint32_t periods;
    };
    // 1:05.5 is 65500 ms, times 8 is 524000. Plain seconds end at 86400, while the minute form
    // runs on to 1440:59.999.
    const timecase cases[] = {
        {"0", 0},
        {"0.125", 1000},
        {"0:00.125", 1000},
        {"0.3", 2400},
        {"0.25", 2000},
        {"2", 16000},
        {"007.5", 60000},
        {"65", 520000},
        {"1:05", 520000},
        {"1:05.5", 524000},
        {"10:00", 4800000},
        {"86400", 691200000},
        {"86400.000", 691200000},
        {"1440:59.999", 691679992},
        {"0:59", 472000},
    };
    for (const timecase& c : cases) {
        std::uint32_t periods = 12345;
        EXPECT_TRUE(parsetime(c.text, periods)) << c.text;
        EXPECT_EQ(periods, c.periods) << c.text;
    }
}

TEST(parttime, anythingElseIsRefused) {
    // After a colon the seconds need exactly two digits below 60; a fraction has one to three
    // digits.
    const char* const refused[] = {
        "", " 1", "1 ", "+1", "-1", "1.", ".5", "1.2345", "1,5", "1e3", "0x10", "86400.001", "86401",
        "99999999999", "1:5", "1:60", "1:005", "1:", ":05", "1441:00", "1:05:00", "1:05.", "1:05.1234",
        "a", "1s", "1.5s",
    };
    for (const char* text : refused) {
        // A refused text must leave the caller's number untouched, hence a start value to compare
        // with.
        std::uint32_t periods = 12345;
        EXPECT_FALSE(parsetime(text, periods)) << text;
        EXPECT_EQ(periods, 12345u) << text;
    }
}

}  // namespace
}  // namespace tonwerk
