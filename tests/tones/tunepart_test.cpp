// The part of a tune: which tones it keeps and their times within it, on the
// tones of a four-note tune and on edge cases of the rule.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "tones/tunepart.h"

namespace tonwerk {
namespace {

// Start, end: A 0 to 2000, B 1000 to 6000, C 4000 to 5000, D 6000 to 8000.
const std::vector<toneline> four = {
    {0, 12, 2616, 1000, 2000},
    {0, 12, 3296, 3000, 5000},
    {0, 12, 3920, 2000, 1000},
    {0, 12, 5233, 2000, 2000},
};

struct partcase {
    std::uint32_t from;
    std::optional<std::uint32_t> to;
    std::vector<parttone> kept;   // index, delay, duration
};

void expectkept(const std::vector<toneline>& tones, const partcase& c) {
    const std::vector<parttone> kept = partof(tones, tunepart{c.from, c.to});
    ASSERT_EQ(kept.size(), c.kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept[i].index, c.kept[i].index);
        EXPECT_EQ(kept[i].delay, c.kept[i].delay);
        EXPECT_EQ(kept[i].duration, c.kept[i].duration);
    }
}

TEST(tunepart, keepsTheTonesSoundingInThePartCutToIt) {
    const partcase cases[] = {
        {0, std::nullopt, {{0, 1000, 2000}, {1, 3000, 5000}, {2, 2000, 1000}, {3, 2000, 2000}}},
        {1000, std::nullopt, {{0, 0, 1000}, {1, 3000, 5000}, {2, 2000, 1000}, {3, 2000, 2000}}},
        {2400, std::nullopt, {{1, 1600, 3600}, {2, 2000, 1000}, {3, 2000, 2000}}},
        {0, 4800, {{0, 1000, 2000}, {1, 3000, 3800}, {2, 800, 800}}},
        {1600, 7200, {{0, 0, 400}, {1, 2400, 4400}, {2, 2000, 1000}, {3, 1200, 1200}}},
        {4000, 6000, {{1, 0, 2000}, {2, 2000, 1000}}},
        {6080, 7200, {{3, 1120, 1120}}},
        {16000, std::nullopt, {}},
        // A tone ending at the start is not in the part; one starting at the end neither.
        {2000, 6000, {{1, 2000, 4000}, {2, 2000, 1000}}},
        {0, 1000, {{0, 1000, 1000}}},
        // The last tone's delay ends at the end of the part, and not before its start.
        {7000, 7500, {{3, 500, 500}}},
        {0, 9000, {{0, 1000, 2000}, {1, 3000, 5000}, {2, 2000, 1000}, {3, 2000, 2000}}},
    };
    for (const partcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to.value_or(0));
        expectkept(four, c);
    }
}

TEST(tunepart, aSoundingToneWhoseDelayEndsBeforeTheStartGivesNoDelay) {
    // A long tone whose successor starts before the part: its delay reaches
    // the part's start, which it begins, so it is 0.
    const std::vector<toneline> tones = {{0, 12, 2616, 100, 9000}, {0, 12, 3296, 100, 100}};
    expectkept(tones, {500, std::nullopt, {{0, 0, 8500}}});
    expectkept(tones, {500, 600, {{0, 0, 100}}});
}

TEST(tunepart, aSingleToneOfTheWholeTuneIsUnchanged) {
    expectkept({{0, 15, 4400, 70000, 4294967295u}}, {0, std::nullopt, {{0, 70000, 4294967295u}}});
    EXPECT_TRUE(partof({}, tunepart{100, 200}).empty());
}

TEST(tunepart, startsBeyondThirtyTwoBitsAreCountedWhole) {
    // Three tones of the longest delay: the third starts past 2^33 periods.
    constexpr std::uint32_t longest = std::numeric_limits<std::uint32_t>::max();
    const std::vector<toneline> tones = {{0, 12, 2616, longest, 10}, {0, 12, 2616, longest, 10},
                                         {0, 12, 2616, 5, 10}};
    expectkept(tones, {1, std::nullopt, {{0, longest - 1, 9}, {1, longest, 10}, {2, 5, 10}}});
    expectkept(tones, {20, std::nullopt, {{1, longest, 10}, {2, 5, 10}}});
}

}  // namespace
}  // namespace tonwerk
