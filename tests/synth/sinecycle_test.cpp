#include "synth/voices/sinecycle.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "audio/decibel.h"
#include "synth/arith/sinetable.h"

namespace tonwerk {
namespace {

TEST(sinecycle, givesTheSineAtItsLevelWhileTheProductsDoNotWrap) {
    cyclestore cycles;
    struct sweep {
        std::uint32_t step;
        std::uint16_t db;
        std::uint32_t first;
        std::uint16_t count;
    };
    // Repetitions of 200, 16000, 1 and 16000 samples; starts inside, at the end
    // of and beyond a repetition; the last reaches the point where the products
    // wrap. Then steps that meet the table's last phase at once, across the
    // table's end, and half a period.
    const sweep cases[] = {{880, 0, 0, 500},       {880, 7, 199, 500},     {523, 12, 15999, 500},
                           {16000, 3, 41, 9},      {13107, 60, 1000, 499}, {13107, 1, 327186, 500},
                           {15999, 0, 0, 500},     {32001, 0, 15700, 500}, {8000, 0, 3, 17}};
    for (const sweep& c : cases) {
        const sinecycle period(cycles, c.step, c.db);
        const std::int16_t* const samples = period.samplesat(c.first, c.count, c.db);
        ASSERT_NE(samples, nullptr) << c.step;
        for (std::uint16_t i = 0; i < c.count; ++i) {
            const std::int16_t plain = sinevalue(c.step * (c.first + i));
            ASSERT_EQ(samples[i], attenuate(plain, static_cast<std::uint16_t>(c.db * 100)))
                << c.step << " from " << c.first << " at " << i;
        }
    }
}

TEST(sinecycle, declinesAnotherLevelAndWrappingProducts) {
    cyclestore cycles;
    const sinecycle period(cycles, 13107, 5);
    EXPECT_EQ(period.samplesat(0, 500, 6), nullptr);
    EXPECT_EQ(period.samplesat(327187, 500, 5), nullptr);
    EXPECT_EQ(period.samplesat(0, 0, 5), nullptr);
    EXPECT_NE(period.samplesat(327187, 499, 5), nullptr);
}

TEST(sinecycle, makesALevelFromTheTableWhenItsUnattenuatedCycleIsTheOneGiven) {
    cyclestore cycles;
    // Every slot taken, the unattenuated cycle of 1000 first, then all given
    // back: that cycle is the oldest, so the next new cycle replaces it.
    {
        std::vector<std::unique_ptr<sinecycle>> held;
        held.push_back(std::make_unique<sinecycle>(cycles, 1000, 0));
        for (std::uint32_t step = 1001; step < 1300; ++step)
            held.push_back(std::make_unique<sinecycle>(cycles, step, 0));
    }
    const sinecycle level(cycles, 1000, 5);
    const std::int16_t* const samples = level.samplesat(0, 500, 5);
    ASSERT_NE(samples, nullptr);
    for (std::uint16_t i = 0; i < 500; ++i)
        ASSERT_EQ(samples[i], attenuate(sinevalue(1000u * i), 500)) << i;
}

TEST(sinecycle, findsEachKeptCycleWhileSlotsChangeHands) {
    cyclestore cycles;
    // Rounds of notes over more step and level pairs than there are slots,
    // each round letting go of the last one's cycles and sharing some of them.
    for (std::uint32_t round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<sinecycle>> held;
        for (std::uint32_t k = 0; k < 300; ++k)
            held.push_back(std::make_unique<sinecycle>(cycles, 2000 + (k + round * 100) % 400, (k + round) % 3));
        for (std::uint32_t k = 0; k < 300; ++k) {
            const std::uint32_t step = 2000 + (k + round * 100) % 400;
            const auto db = static_cast<std::uint16_t>((k + round) % 3);
            const std::int16_t* const samples = held[k]->samplesat(k, 20, db);
            if (samples == nullptr)
                continue;
            const sinecycle again(cycles, step, db, false);
            ASSERT_EQ(again.samplesat(k, 20, db), samples) << step << " at " << db;
            for (std::uint16_t i = 0; i < 20; ++i)
                ASSERT_EQ(samples[i], attenuate(sinevalue(step * (k + i)), static_cast<std::uint16_t>(db * 100)))
                    << step << " at " << db;
        }
    }
}

TEST(leveldb, roundsTheLevelAsTheAttenuationDoes) {
    const std::pair<std::uint16_t, std::uint16_t> levels[] = {{0, 0}, {1, 1}, {17, 17}, {60, 60}, {61, 60}, {656, 1}};
    for (const auto& [level, db] : levels)
        EXPECT_EQ(leveldb(level), db) << level;
}

TEST(sinecycle, retakesOnlyACycleThatIsKept) {
    cyclestore cycles;
    const sinecycle kept(cycles, 4099, 6);
    sinecycle voice(cycles, 4099, 5);
    voice.retake(6);
    ASSERT_NE(voice.samplesat(77, 500, 6), nullptr);
    EXPECT_EQ(voice.samplesat(77, 500, 6), kept.samplesat(77, 500, 6));
    voice.retake(59);
    EXPECT_EQ(voice.samplesat(77, 500, 59), nullptr);
}

}  // namespace
}  // namespace tonwerk
