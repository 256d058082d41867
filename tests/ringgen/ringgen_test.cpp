// The ring tone generator over a tone list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/alawcode.h"
#include "renderblocks.h"
#include "ringgen/ringgen.h"

namespace tonwerk {
namespace {

using testing::expectsilence;
using testing::renderblocks;
using testing::sineat;

// Class 0, level 15, 4400 tenths of a hertz, 8000 samples until the next tone starts, sounding for
// 4000. At level factor 4 the amplitude is 4 × 15 = 60.
constexpr tonerec a440{0, 15, 4400, 8000, 4000};

// Expects the tone's sine from start over duration + 1 samples.
void expecttone(const std::vector<std::int16_t>& samples, std::uint32_t start, std::uint32_t duration,
                std::uint16_t frequency, std::uint8_t amplitude) {
    // A failed ASSERT leaves only this helper and the calling test goes on, but it keeps the loop
    // below from reading past the rendered samples.
    ASSERT_LT(start + duration, samples.size());
    // The end is inclusive: a tone of duration 4000 still sounds at offset 4000, so silence starts
    // at start + duration + 1.
    for (std::uint32_t t = 0; t <= duration; ++t)
        ASSERT_EQ(samples[start + t], sineat(t, frequency, amplitude)) << "at " << start + t;
}

TEST(ringgen, singleToneSoundsFor4001SamplesAndRepeatsEvery8000) {
    const tonerec tones[] = {a440};
    ringgen ringer(tones, 1, 256, 0);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 20);
    expecttone(samples, 0, 4000, 4400, 60);
    expectsilence(samples, 4001, 8000);
    expecttone(samples, 8000, 4000, 4400, 60);
    expectsilence(samples, 12001, 16000);
    // Twenty calls of 960 samples end at 19200, inside the third tone, so only its first part can
    // be compared.
    expecttone(samples, 16000, 2000, 4400, 60);
    // The sine table peaks at 127, and 127 × 60 = 7620.
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 7620);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -7620);
}

TEST(ringgen, alawOutputCodesEverySample) {
    const tonerec tones[] = {a440};
    // Every render call moves a generator's time on, so each combination of outputs needs its own
    // generator to be compared at the same instant.
    ringgen plain(tones, 1, 256, 0);
    ringgen coded(tones, 1, 256, 0);
    ringgen both(tones, 1, 256, 0);
    // Ten calls make 9600 samples, which take in the tone, the silence after it and the restart at
    // 8000.
    for (int block = 0; block < 10; ++block) {
        std::int16_t samples[blocksamples];
        std::uint8_t bytes[blocksamples];
        std::int16_t bothsamples[blocksamples];
        std::uint8_t bothbytes[blocksamples];
        plain.ringrender(4, nullptr, samples, blocksamples, false);
        coded.ringrender(4, bytes, nullptr, blocksamples, false);
        both.ringrender(4, bothbytes, bothsamples, blocksamples, false);
        for (std::uint16_t i = 0; i < blocksamples; ++i) {
            ASSERT_EQ(bytes[i], alawcode(samples[i])) << block << ":" << i;
            ASSERT_EQ(bothbytes[i], bytes[i]) << block << ":" << i;
            ASSERT_EQ(bothsamples[i], samples[i]) << block << ":" << i;
        }
    }
}

TEST(ringgen, resetStartsTheTuneAgain) {
    const tonerec tones[] = {a440, {0, 10, 6000, 3000, 2500}};
    ringgen ringer(tones, 2, 256, 0);
    // One pass of the tune takes 8000 + 3000 samples, so these 28800 end 6800 into the third pass,
    // with the second tone next in the list. The reset therefore has to take back the list
    // position as well as the time.
    const std::vector<std::int16_t> first = renderblocks(ringer, 4, 30);
    ringer.ringreset();
    EXPECT_EQ(renderblocks(ringer, 4, 30), first);
}

TEST(ringgen, silentClassesAndLowFrequenciesKeepAVoiceAndTheSchedule) {
    const std::uint8_t silentclasses[] = {3, 4, 6, 7, 9};
    std::vector<tonerec> silents;
    for (const std::uint8_t instclass : silentclasses)
        silents.push_back({instclass, 15, 4400, 8000, 4000});
    // An otherwise sounding class just below the limit; soundingClasses shows that 2000 is heard.
    silents.push_back({0, 15, 1999, 8000, 4000});
    for (const tonerec& silent : silents) {
        // Sounds nothing, but the next tone still waits for its delay.
        const tonerec tones[] = {silent, a440};
        ringgen ringer(tones, 2, 256, 0);
        const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 13);
        expectsilence(samples, 0, 8000);
        expecttone(samples, 8000, 4000, 4400, 60);

        // Twelve of them take every voice, so a thirteenth tone at once is lost.
        std::vector<tonerec> crowd(12, tonerec{silent.instclass, 15, silent.freq, 0, 4000});
        // With delays of 0 in front of it, this tone also falls at time 0. Its own delay puts the
        // next pass at 8000, beyond the 7680 samples checked below.
        crowd.push_back({0, 15, 4400, 8000, 4000});
        ringgen crowded(crowd.data(), 13, 256, 0);
        expectsilence(renderblocks(crowded, 4, 8), 0, 7680);
    }
}

TEST(ringgen, soundingClasses) {
    // Together with the silent classes of the test above, these cover 0 to 11.
    for (const std::uint8_t instclass : {0, 1, 2, 5, 8, 10, 11}) {
        const tonerec tones[] = {{instclass, 15, 2000, 8000, 4000}};
        ringgen ringer(tones, 1, 256, 0);
        expecttone(renderblocks(ringer, 4, 5), 0, 4000, 2000, 60);
    }
}

TEST(ringgen, theThirteenthToneAtOnceFindsNoVoice) {
    std::vector<tonerec> tones;
    // Level 2 at factor 4 gives amplitude 8, so twelve voices reach at most 12 × 127 × 8 = 12192
    // and the sum never clips.
    for (std::uint16_t v = 0; v < 12; ++v)
        tones.push_back({0, 2, static_cast<std::uint16_t>(3000 + 500 * v), 0, 1000});
    // Though it gets no voice, its delay still counts and puts the next tone at 5000.
    tones.push_back({0, 2, 9999, 5000, 1000});   // the thirteenth at time 0
    tones.push_back({0, 2, 7777, 5000, 1000});   // at time 5000, voices free again
    ringgen ringer(tones.data(), static_cast<std::uint16_t>(tones.size()), 256, 0);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 11);
    for (std::uint32_t t = 0; t <= 1000; ++t) {
        std::int32_t sum = 0;
        for (std::uint16_t v = 0; v < 12; ++v)
            sum += sineat(t, tones[v].freq, 8);
        ASSERT_EQ(samples[t], sum) << t;
    }
    expectsilence(samples, 1001, 5000);
    expecttone(samples, 5000, 1000, 7777, 8);
    expectsilence(samples, 6001, 10000);
    // The second pass starts at 5000 + 5000 = 10000, but a sine is 0 at its own first sample, so
    // the restart shows only one sample later. The thirteenth tone is missing from this sum too.
    EXPECT_EQ(samples[10001], [&] {
        std::int32_t sum = 0;
        for (std::uint16_t v = 0; v < 12; ++v)
            sum += sineat(1, tones[v].freq, 8);
        return sum;
    }());
}

TEST(ringgen, twelveLoudVoicesClipTo0xaaAnd0x2a) {
    std::vector<tonerec> tones(12, tonerec{0, 15, 4400, 0, 2000});
    // The other delays are 0, so all twelve start together, and this one keeps the list from
    // repeating within the 2880 samples rendered.
    tones.back().delay = 8000;
    ringgen ringer(tones.data(), 12, 256, 0);
    std::uint8_t bytes[3 * blocksamples];
    std::int16_t samples[3 * blocksamples];
    // 17 × 15 = 255 is the largest amplitude that fits eight bits.
    for (int b = 0; b < 3; ++b)
        ringer.ringrender(17, bytes + b * blocksamples, samples + b * blocksamples, blocksamples, false);
    int top = 0;
    int bottom = 0;
    for (std::uint32_t t = 0; t <= 2000; ++t) {
        // The voices are equal and in phase, so the sum never turns back once it has clipped, and
        // clamping the full sum gives the same as stopping the walk early.
        const std::int32_t sum = 12 * sineat(t, 4400, 255);
        ASSERT_EQ(samples[t], std::clamp(sum, -32768, 32767)) << t;
        ASSERT_EQ(bytes[t], alawcode(samples[t])) << t;
        // 0xAA and 0x2A are the A-law codes of the highest positive and negative levels. Counting
        // them shows that clipping really happened on both sides.
        top += bytes[t] == 0xAA;
        bottom += bytes[t] == 0x2A;
    }
    EXPECT_GT(top, 100);
    EXPECT_GT(bottom, 100);
}

// Once the sum has clipped, the voices after that point of the active list
// are not added; the list is walked newest first and reversed by every call.
TEST(ringgen, clippingStopsTheWalkInActiveListOrder) {
    // 500 Hz: 8 table steps per sample, so a voice 8 samples later is in antiphase.
    const tonerec tones[] = {{0, 15, 5000, 8, 4000}, {0, 15, 5000, 0, 4000}, {0, 15, 5000, 8000, 4000}};
    ringgen ringer(tones, 3, 256, 0);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 17, 2);
    for (std::uint32_t t = 8; t < 2 * blocksamples; ++t) {
        const std::int32_t late = sineat(t - 8, 5000, 255);
        // Half a period is 8 samples × 8 steps = 64 of 128 table entries. The expected values
        // below rest on this exact cancellation.
        ASSERT_EQ(sineat(t, 5000, 255), -late);
        // First call: the two late voices come first; then the early one first.
        const std::int32_t twice = 2 * late;
        const bool clipped = twice > 32767 || twice < -32768;
        // Where late is 32385, the first call reaches 64770 after two voices, clips to 32767 and
        // leaves out the early voice. The second call adds -32385, 32385 and 32385 and never
        // clips, which leaves 32385.
        const std::int32_t expected = t < blocksamples && clipped ? std::clamp(twice, -32768, 32767) : late;
        ASSERT_EQ(samples[t], expected) << t;
    }
}

TEST(ringgen, levelFactorIsCutToEightBits) {
    const tonerec tones[] = {a440};
    ringgen ringer(tones, 1, 256, 0);
    // The factor 20 itself fits eight bits; it is the product 20 × 15 that is cut.
    expecttone(renderblocks(ringer, 20, 5), 0, 4000, 4400, 44);   // 300 - 256
}

TEST(ringgen, durationScale128HalvesDelaysAndDurations) {
    // Odd values show the rounding: 8001 × 128 / 256 becomes 4000 and 4001 becomes 2000. The third
    // start at 8000, not 8001, shows that the lost halves are not carried over.
    const tonerec tones[] = {{0, 15, 4400, 8001, 4001}};
    ringgen ringer(tones, 1, 128, 0);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 10);
    expecttone(samples, 0, 2000, 4400, 60);
    expectsilence(samples, 2001, 4000);
    expecttone(samples, 4000, 2000, 4400, 60);
    expecttone(samples, 8000, 1000, 4400, 60);
}

TEST(ringgen, durationScaleZeroIsUnity) {
    const tonerec tones[] = {a440};
    ringgen scaled(tones, 1, 0, 0);
    ringgen unity(tones, 1, 256, 0);
    EXPECT_EQ(renderblocks(scaled, 4, 20), renderblocks(unity, 4, 20));
}

TEST(ringgen, repeatPauseSilenceBeforeTheTuneStartsAgain) {
    struct repeat {
        std::vector<tonerec> tones;
        std::uint16_t pause;
        std::uint32_t restart;
    };
    // The expected restarts follow one rule for a sounding last tone: from its start, the larger
    // of its delay and the pause added to the smaller of duration and delay. The second row thus
    // gives 1000 + 4000, although the tone sounds until 2000.
    const repeat repeats[] = {
        {{{0, 15, 4400, 3000, 1000}}, 4000, 5000},   // silence after the end: 1000 + 4000
        {{{0, 15, 4400, 1000, 2000}}, 4000, 5000},   // sounds past its delay
        {{{0, 15, 4400, 6000, 1000}}, 4000, 6000},   // the delay leaves silence enough
        {{{0, 15, 4400, 3000, 1000}}, 0, 3000},
        // A silent last tone (no frequency or no level): at least the pause after its start.
        {{{0, 15, 4400, 1000, 500}, {0, 15, 0, 1000, 500}}, 4000, 5000},
        {{{0, 15, 4400, 1000, 500}, {0, 0, 4400, 5000, 500}}, 4000, 6000},
        // A drum still counts as sounding here.
        {{{0, 15, 4400, 1000, 500}, {6, 15, 4400, 1000, 500}}, 4000, 5500},
    };
    for (const repeat& r : repeats) {
        ringgen ringer(r.tones.data(), static_cast<std::uint16_t>(r.tones.size()), 256, r.pause);
        const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 10);
        const std::uint32_t duration = r.tones[0].duration;
        expecttone(samples, 0, duration, 4400, 60);
        expectsilence(samples, duration + 1, r.restart);
        expecttone(samples, r.restart, duration, 4400, 60);
    }
}

TEST(ringgen, aVoiceEndingOnTheFirstSampleOfACallIsFreedUnheard) {
    const tonerec tones[] = {{0, 15, 4400, 8000, 960}};
    // If the sine were 0 here, the two cases below could not be told apart.
    ASSERT_NE(sineat(960, 4400, 60), 0);
    ringgen blocks(tones, 1, 256, 0);
    EXPECT_EQ(renderblocks(blocks, 4, 2)[960], 0);
    ringgen whole(tones, 1, 256, 0);
    // In a single call of 1920 samples the same last sample lies inside the call and is heard.
    EXPECT_EQ(renderblocks(whole, 4, 1, 1920)[960], sineat(960, 4400, 60));
}

TEST(ringgen, noTonesRenderSilence) {
    ringgen ringer(nullptr, 0, 256, 1000);
    std::uint8_t bytes[blocksamples];
    std::int16_t samples[blocksamples];
    for (int block = 0; block < 5; ++block) {
        ringer.ringrender(4, bytes, samples, blocksamples, false);
        // 0xD5 is the A-law code of a zero sample.
        ASSERT_TRUE(std::all_of(std::begin(bytes), std::end(bytes), [](std::uint8_t b) { return b == 0xD5; }));
        ASSERT_TRUE(std::all_of(std::begin(samples), std::end(samples), [](std::int16_t s) { return s == 0; }));
    }
}

// With nothing to move the time on, every call schedules the list once at
// the same time: a pass in the second call sounds along with the first until
// the tones end, later passes start in the past and go unheard.
TEST(ringgen, zeroDelaysEndSchedulingInEveryCall) {
    const tonerec tones[] = {{0, 4, 4400, 0, 1500}, {0, 4, 6000, 0, 1500}, {0, 4, 2500, 0, 1500}};
    ringgen ringer(tones, 3, 256, 0);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 20);
    for (std::uint32_t t = 0; t <= 1500; ++t) {
        // The second call starts at 960, while the tones still sound; the third starts at 1920,
        // after their end at 1500.
        const int passes = t < blocksamples ? 1 : 2;
        ASSERT_EQ(samples[t], passes * (sineat(t, 4400, 16) + sineat(t, 6000, 16) + sineat(t, 2500, 16))) << t;
    }
    expectsilence(samples, 1501, static_cast<std::uint32_t>(samples.size()));

    // 65535 is the most a 16-bit count can hold. The first twelve entries take the voices, and the
    // rest of the pass must still come to an end.
    std::vector<tonerec> many(65535, tonerec{0, 4, 4400, 0, 100});
    ringgen crowd(many.data(), 65535, 256, 0);
    const std::vector<std::int16_t> crowded = renderblocks(crowd, 4, 20);
    for (std::uint32_t t = 0; t <= 100; ++t)
        ASSERT_EQ(crowded[t], 12 * sineat(t, 4400, 16)) << t;
    expectsilence(crowded, 101, static_cast<std::uint32_t>(crowded.size()));
}

// Twelve long tones and a one-sample step: every call passes the list 960
// times with no voice free; the tones start again on the first call after
// their voices have been freed.
TEST(ringgen, passesWithoutAFreeVoiceOnlyMoveTheTime) {
    std::vector<tonerec> tones(12, tonerec{0, 1, 4400, 0, 65535});
    for (std::uint16_t v = 0; v < 12; ++v)
        tones[v].freq = static_cast<std::uint16_t>(2000 + 700 * v);
    // The only delay in the list, so a pass moves the time by one sample. This tone comes after
    // the twelve and never gets a voice itself.
    tones.push_back({0, 1, 9000, 1, 100});
    ringgen ringer(tones.data(), 13, 256, 0);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 72);
    // Call 68 starts at 65280, too early by 255 samples, so the voices are freed at 69 × 960 =
    // 66240.
    const std::uint32_t restart = 69 * blocksamples;   // the first call start at or after 65535
    for (const std::uint32_t start : {0u, restart}) {
        // Only every seventh sample is compared. The second round stops at the end of the buffer,
        // 2880 samples after the restart.
        for (std::uint32_t t = 0; start + t < samples.size() && t <= 65535; t += 7) {
            std::int32_t sum = 0;
            for (std::uint16_t v = 0; v < 12; ++v)
                sum += sineat(t, tones[v].freq, 4);
            ASSERT_EQ(samples[start + t], sum) << start + t;
        }
    }
    expectsilence(samples, 65536, restart);
}

TEST(ringgen, mixAddsToTheBufferAndSaturates) {
    const tonerec tones[] = {a440};
    ringgen ringer(tones, 1, 256, 0);
    std::vector<std::int16_t> buffer(blocksamples, 30000);
    std::vector<std::uint8_t> bytes(blocksamples, 0x11);
    ringer.ringrender(4, bytes.data(), buffer.data(), blocksamples, true);
    for (std::uint32_t t = 0; t < blocksamples; ++t) {
        // The peak would be 30000 + 7620 = 37620, so the sum is limited. The A-law bytes code this
        // mixed value, not the ring tone alone.
        const std::int16_t mixed = static_cast<std::int16_t>(std::min(30000 + sineat(t, 4400, 60), 32767));
        ASSERT_EQ(buffer[t], mixed) << t;
        ASSERT_EQ(bytes[t], alawcode(mixed)) << t;
    }
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), 32767);

    // The second call tests the lower limit and goes on with the tone at sample 960.
    std::fill(buffer.begin(), buffer.end(), std::int16_t{-30000});
    ringer.ringrender(4, nullptr, buffer.data(), blocksamples, true);
    for (std::uint32_t t = 0; t < blocksamples; ++t)
        ASSERT_EQ(buffer[t], std::max(-30000 + sineat(blocksamples + t, 4400, 60), -32768)) << t;
}

TEST(ringgen, mixWithoutABufferWritesNothing) {
    const tonerec tones[] = {a440};
    ringgen ringer(tones, 1, 256, 0);
    std::vector<std::uint8_t> bytes(blocksamples, 0x11);
    ringer.ringrender(4, bytes.data(), nullptr, blocksamples, true);
    // The filler 0x11 must survive: with mixing on and no sample buffer, the A-law bytes are not
    // written either.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0x11; }));
    // Time still ran on.
    std::int16_t samples[blocksamples];
    ringer.ringrender(4, nullptr, samples, blocksamples, false);
    EXPECT_EQ(samples[0], sineat(blocksamples, 4400, 60));
}

}  // namespace
}  // namespace tonwerk
