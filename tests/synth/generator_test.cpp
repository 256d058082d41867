/*
 * Checks single voices sample by sample: how long they sound, what they do when the mix clips and
 * which waveform they produce. A test makes a voice with new inside a voicegroup, whose context
 * supplies shared cycles, swings and a random seed, then renders the voice itself or the whole
 * group. The result is compared with values worked out from sinevalue, with a model written out
 * here, or with the same voice rendered in other block sizes. The random sequence begins afresh
 * with a new group, so a model that starts its own randomentries draws the same numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "audio/decibel.h"
#include "synth/arith/samplearith.h"
#include "synth/arith/sinetable.h"
#include "synth/arith/wavetable.h"
#include "synth/instruments/drumsample.h"
#include "synth/shaping/attackdecay.h"
#include "synth/shaping/tremolo.h"
#include "synth/voices/mixgroup.h"
#include "synth/voices/noisegen.h"
#include "synth/voices/pluckgen.h"
#include "synth/voices/samplegen.h"
#include "synth/voices/sinegen.h"
#include "synth/voices/tablegen.h"
#include "synth/voices/trapezgen.h"
#include "synthhelp.h"

namespace tonwerk {
namespace {

// Longest hold: a voice without modulators plays its raw waveform this long.
constexpr std::uint16_t held = 65535;

TEST(generator, withoutModulatorsEndsWhenTheDurationRunsOut) {
    test::voicegroup group;
    auto* voice = new sinegen(group, group.context.cycles, 4000, 100, 0);
    // Starting from 7 instead of 0 shows that a voice adds to what the buffer holds and leaves the
    // samples after its end alone.
    std::vector<std::int16_t> buffer(500, 7);
    // The voice is rendered directly, not through its group: a group deletes finished items when
    // it renders, and the flag is still read below.
    voice->render(buffer.data(), 500);
    EXPECT_TRUE(voice->finished);
    // A cycle is 16000 phase units and 4000 moves 800 per sample, so sample 1 is a twentieth of
    // the way round. Sample 0 is a zero crossing and would prove nothing.
    EXPECT_EQ(buffer[1], 7 + sinevalue(800));
    EXPECT_TRUE(std::all_of(buffer.begin() + 100, buffer.end(), [](std::int16_t s) { return s == 7; }));
}

// With no hold and a release time of 0 the envelope is at 60 dB from the first sample. The voice
// still sounds through that call; the next one finds the envelope over, adds nothing and sets the
// flag, so sample 1 stays 10.
TEST(generator, durationZeroReleasesBeforeTheFirstSample) {
    test::voicegroup group;
    auto* voice = new sinegen(group, group.context.cycles, 4000, 0, 0);
    new attackdecay(&voice->chain, 0, 0, 0, 0, 0);
    std::vector<std::int16_t> buffer(10, 0);
    voice->render(buffer.data(), 10);
    EXPECT_FALSE(voice->finished);
    EXPECT_EQ(buffer[1], 10);  // sinevalue(800) = 10125 at 60 dB
    voice->render(buffer.data(), 10);
    EXPECT_TRUE(voice->finished);
    EXPECT_EQ(buffer[1], 10);
}

TEST(generator, backsOffByTheDecibelsItClips) {
    test::voicegroup group;
    auto* voice = new sinegen(group, group.context.cycles, 20000, held, 0);  // 0, 32767, 0, -32767, ...
    // On a floor of 20000 the positive peaks clip, as 20000 + 32767 is past 32767, while the
    // negative ones give -12767 and fit.
    std::vector<std::int16_t> buffer(400, 20000);
    std::vector<std::int16_t> expected = buffer;
    std::vector<std::int16_t> block(400);
    for (std::uint16_t i = 0; i < 400; ++i)
        block[i] = sinevalue(4000u * i);
    // mixadd clips as the voice must, and what it returns is what the voice adds to its level. The
    // level starts at 0, so the two are equal afterwards.
    const std::uint16_t clips = mixadd(expected.data(), block.data(), 400);
    voice->render(buffer.data(), 400);
    EXPECT_EQ(buffer, expected);
    EXPECT_GT(clips, 0);
    EXPECT_EQ(voice->level, clips);
}

TEST(sinegen, afterAClipSoundsAtTheRaisedLevelWhetherItsCycleIsKeptOrNot) {
    for (const bool kept : {false, true}) {
        test::voicegroup group;
        auto* voice = new sinegen(group, group.context.cycles, 20000, held, 0);
        std::vector<std::int16_t> loud(400, 20000);
        voice->render(loud.data(), 400);
        const std::uint16_t raised = voice->level;
        ASSERT_GT(raised, 0);
        // A voice held at the raised level, never rendered, keeps that level's cycle.
        test::voicegroup other;
        // This voice uses the cycles of the first group, where the clipped voice will look. Its
        // own group is declared second and so destroyed first, while those cycles still exist.
        if (kept)
            new sinegen(other, group.context.cycles, 20000, held, raised);
        std::vector<std::int16_t> next(500, 0);
        voice->render(next.data(), 500);
        std::vector<std::int16_t> expected(500);
        // The phase goes on from sample 400, where the loud block ended; a clip changes the level
        // but not the position.
        for (std::uint16_t i = 0; i < 500; ++i)
            expected[i] = sinevalue(4000u * (400u + i));
        // Levels are whole decibels while attenuateblock takes hundredths, hence the factor 100.
        attenuateblock(expected.data(), 500, static_cast<std::uint16_t>(raised * 100));
        EXPECT_EQ(next, expected) << kept;
    }
}

TEST(sinegen, aShortNoteSoundsAsTheStartOfALongOneAtItsLevel) {
    // 439.8 Hz repeats its phases every 16000 samples: a note of 200 builds
    // no cycle at its level, one held builds it, and both sound alike.
    const auto render = [](std::uint16_t duration, std::uint16_t level) {
        test::voicegroup group;
        new sinegen(group, group.context.cycles, 4398, duration, level);
        // Blocks of 37 do not divide 200, so the last call is a short one of 15 samples.
        return test::rendergroup(group, 200, 37);
    };
    for (const std::uint16_t level : {0, 7, 31})
        EXPECT_EQ(render(200, level), render(held, level)) << level;
}

TEST(generator, soundsTheSameHoweverTheBlocksFallUntilItsEnvelopeEnds) {
    const auto render = [](std::uint16_t block) {
        test::voicegroup group;
        auto* voice = new sinegen(group, group.context.cycles, 4400, 1234, 3);
        new tremolo(&voice->chain, group.context.swings, 5, 10);
        // The first two phases take 40 + 100 samples and reach 8 dB at t = 140. Then (1234 - 140)
        // / 50 gives 21 whole steps, to 29 dB, and 31 more reach 60.
        new attackdecay(&voice->chain, 40, 8, 100, 50, 7);
        return test::rendergroup(group, 3000, block);
    };
    // 8 dB at t = 140, 21 sustain steps more by the release at t = 1234, then
    // 31 release steps of 7 samples: 60 dB at t = 1450. The voice ends at the
    // start of the next call.
    const std::vector<std::int16_t> large = render(960);
    // A block of 1234 ends right at the release and one of 1451 right after the sample that
    // reaches 60 dB. Only 1451 samples are compared, because how long the voice lingers at 60 dB
    // depends on where its last call ends.
    for (const std::uint16_t block : {7, 1234, 1451}) {
        const std::vector<std::int16_t> other = render(block);
        EXPECT_TRUE(std::equal(large.begin(), large.begin() + 1451, other.begin())) << block;
    }
    // In blocks of 960, t = 1450 falls in the second call, which sounds to its end at 1919.
    EXPECT_NE(large[1919], 0);
    EXPECT_TRUE(std::all_of(large.begin() + 1920, large.end(), [](std::int16_t s) { return s == 0; }));
    // In blocks of 7, t = 1450 falls in the call from 1449 to 1455, so silence begins at 1456.
    const std::vector<std::int16_t> small = render(7);
    EXPECT_TRUE(std::all_of(small.begin() + 1456, small.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(samplegen, playsTheWholeRecordingAndEndsWithIt) {
    test::voicegroup group;
    // The duration of 10 must not cut the recording short: a samplegen ends by its data, not by
    // its hold.
    auto* voice = new samplegen(group, 0, 10, 0, drumsample);
    std::vector<std::int16_t> out(13 * 960, 0);
    for (int block = 0; block < 13; ++block) {
        EXPECT_FALSE(voice->finished) << block;
        voice->render(out.data() + block * 960, 960);
    }
    EXPECT_TRUE(voice->finished);  // in the call in which the recording ran out
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + drumlength, drumsample.samples));
    EXPECT_TRUE(std::all_of(out.begin() + drumlength, out.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(samplegen, aCallEndingWithTheLastSampleLeavesTheFlagToTheNext) {
    test::voicegroup group;
    auto* voice = new samplegen(group, 0, 0, 6, drumsample);
    std::vector<std::int16_t> out(drumlength, 0);
    // 1236 has to divide drumlength, both to make the last call end on the last sample and to keep
    // it from writing past the buffer.
    for (std::uint16_t at = 0; at < drumlength; at += 1236)
        voice->render(out.data() + at, 1236);
    EXPECT_FALSE(voice->finished);
    EXPECT_EQ(out[30], attenuate(drumsample.samples[30], 600));
    std::int16_t extra = 5;
    // One more call finds nothing left to play, so it sets the flag and leaves the 5 as it was.
    voice->render(&extra, 1);
    EXPECT_TRUE(voice->finished);
    EXPECT_EQ(extra, 5);
}

TEST(trapezgen, squareAtSlopeZero) {
    test::voicegroup group;
    new trapezgen(group, 4440, held, 0, 0);
    // At 8000 samples per second 444 Hz gives a period of 18, nine samples high and nine low; 36
    // samples cover it twice.
    const std::vector<std::int16_t> out = test::rendergroup(group, 36);
    for (std::size_t i = 0; i < 36; ++i)
        EXPECT_EQ(out[i], i % 18 < 9 ? 32767 : -32768) << i;
}

TEST(trapezgen, triangleAtSlopeTwentyFiveAndNoSteeper) {
    const auto render = [](std::uint16_t slope) {
        test::voicegroup group;
        // The slope is the percentage of the period taken by the rise: 25 % of 18 is 4.5, cut to
        // 4.
        new trapezgen(group, 4440, held, 0, slope);
        return test::rendergroup(group, 18);
    };
    const std::vector<std::int16_t> triangle = render(25);
    // P 18: rise 4, fall 9, plateaus 1 (h 0)
    const std::vector<std::int16_t> expected = {0,      8192,   16384,  24576,  31767,  24596,
                                                17425,  10255,  3084,   -4086,  -11257, -18427,
                                                -25598, -32768, -32768, -24576, -16384, -8192};
    EXPECT_EQ(triangle, expected);
    // A slope above 25 is held to 25, since two plateaus and a steeper rise and fall would not fit
    // the period.
    EXPECT_EQ(render(40), triangle);
}

TEST(trapezgen, stepsThroughThePeriodByItsStep) {
    test::voicegroup group;
    new trapezgen(group, 4400, held, 0, 10);  // P 109, M 6
    const std::vector<std::int16_t> out = test::rendergroup(group, 300);
    EXPECT_EQ(out[0], 0);
    // Sample 1 is at position 6 of a rise of 10: 131068 / 10 is cut to 13106, which leaves 19661.
    // Sample 2, at position 12, is already on the plateau.
    EXPECT_EQ(out[1], 32767 - (10 - 6) * 32767 / 10);  // R 10
    EXPECT_EQ(out[2], 32767);
    // 109 steps of 6 are exactly six periods, so the walk is back at position 0.
    EXPECT_EQ(out[109], 0);
}

TEST(trapezgen, readsItsWalkAcrossManyPeriodsInBlocksOfAnySize) {
    // P 109, M 6: each sample is the table entry 6 positions on, and the walk
    // comes back to its start after 109 samples, read past its end in blocks.
    const auto render = [](std::uint16_t block) {
        test::voicegroup group;
        new trapezgen(group, 4400, held, 0, 10);
        return test::rendergroup(group, 3000, block);
    };
    const std::vector<std::int16_t> whole = render(960);
    std::vector<std::int16_t> table(109);
    // 6 and 109 share no factor, so the first 109 samples visit each position once and fill the
    // whole table.
    for (std::size_t c = 0; c < table.size(); ++c)
        table[(c * 6) % 109] = whole[c];
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(whole[i], table[(i * 6) % 109]) << i;
    for (const std::uint16_t block : {1, 37, 500, 501})
        EXPECT_EQ(render(block), whole) << block;
}

// The plucked string sample by sample from its definition, at level 0.
std::vector<std::int16_t> pluckmodel(std::uint16_t frequency, std::uint16_t level, std::size_t n) {
    // selectperiod gives a table length and a step through it that together approximate the pitch;
    // 654 gives length 123 and step 1, 4400 gives 109 and 6.
    const waveperiod p = selectperiod(static_cast<std::uint16_t>(frequency / 5));
    // d sets how much of its neighbour each entry takes in. With d = 10000, e is 10000 and f
    // 200000000, so the neighbour hardly counts; as d grows both near 20000 and the two count half
    // each. The 9999 keeps the divisor from being 0 at 10000, and 64 bits hold d * 20000 for large
    // d.
    const std::int64_t d = dbfactor(level);
    const std::int64_t e = d * 20000 / (d + 10000);
    const std::int64_t f = d * 20000 / (d - 9999);
    std::vector<std::int16_t> raw(p.length), current(p.length);
    std::generate(raw.begin(), raw.end(), test::randomentries());
    for (std::size_t i = 0; i < p.length; ++i) {
        // The table is a ring: entry 0 has the last entry as its neighbour.
        const std::int16_t previous = raw[(i + p.length - 1) % p.length];
        current[i] = static_cast<std::int16_t>(static_cast<std::int16_t>(raw[i] * 10000 / e) +
                                               static_cast<std::int16_t>(previous * 10000 / f));
    }
    normalisetable(current.data(), p.length);
    // Both tables start equal, so the first pass sounds the same whatever the fade weights are.
    std::vector<std::int16_t> other = current;
    // A short table is faded over more passes: a length of 20 would give 4 and k = 16, while 80 /
    // 123 is 0 and is raised to 1.
    const int periods = std::max(80 / p.length, 1);
    const int k = periods * periods;
    int fade = 1;
    std::vector<std::int16_t> out;
    for (std::size_t i = 0, c = 0; i < n; ++i) {
        out.push_back(static_cast<std::int16_t>((current[c] * fade + other[c] * (k - fade)) / k));
        c += p.step;
        if (c < p.length)
            continue;
        c -= p.length;
        // The fade counts passes over the end of the table, not returns to position 0. With length
        // 109 and step 6 the first comes after 19 samples, at 114 - 109 = 5.
        if (--fade != 0)
            continue;
        // After the swap current is the table just faded to, and other becomes its smoothed
        // successor. It is computed from current alone, so no entry is averaged with one already
        // replaced.
        std::swap(current, other);
        for (std::size_t j = 0; j < p.length; ++j)
            other[j] = static_cast<std::int16_t>((current[j] + current[(j + p.length - 1) % p.length]) / 2);
        normalisetable(other.data(), p.length);
        fade = k;
    }
    // The level is applied last, to the mixed samples, so rounding matches a voice that fades
    // first and attenuates afterwards.
    for (std::int16_t& s : out)
        s = attenuate(s, static_cast<std::uint16_t>(level * 100));
    return out;
}

TEST(pluckgen, smoothsAndCrossFadesItsRandomPeriod) {
    struct pluck {
        std::uint16_t frequency;
        std::uint16_t level;
    };
    const pluck cases[] = {{654, 0}, {654, 60}, {4400, 12}, {65535, 0}, {65535, 18}};
    for (const pluck& c : cases) {
        const std::vector<std::int16_t> expected = pluckmodel(c.frequency, c.level, 3000);
        // A new group for each case restarts the random sequence, which the model also draws from
        // its beginning.
        test::voicegroup group;
        new pluckgen(group, group.context.seed, c.frequency, held, c.level);
        EXPECT_EQ(test::rendergroup(group, 3000), expected) << c.frequency << " at " << c.level << " dB";
    }
}

TEST(pluckgen, playsTheFirstTableTwiceWhenTheFadeIsOnePeriod) {
    test::voicegroup group;
    new pluckgen(group, group.context.seed, 654, held, 0);  // P 123, M 1
    const std::vector<std::int16_t> out = test::rendergroup(group, 3 * 123);
    // With k = 1 the fade of the first pass ends after 123 samples, and the swap brings up the
    // other, equal table at full weight. Smoothing is first heard in the third pass.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 123, out.begin() + 123));
    EXPECT_FALSE(std::equal(out.begin() + 123, out.begin() + 246, out.begin() + 246));
    const auto [low, high] = std::minmax_element(out.begin(), out.begin() + 123);
    // Negating *low happens in int, so -32768 does not overflow, and int{*high} gives std::max two
    // arguments of one type.
    EXPECT_GE(std::max(-*low, int{*high}), 32765);  // full scale, less the scale's truncation
}

TEST(noisegen, drawsAFreshPeriodEachTimeThePositionReturnsToZero) {
    std::vector<std::int16_t> expected;
    test::randomentries random;
    for (int period = 0; period < 3; ++period) {
        std::vector<std::int16_t> table(123);
        // std::generate takes its generator by value. Without std::ref each period would start
        // from a copy in the same state and repeat the first one.
        std::generate(table.begin(), table.end(), std::ref(random));
        normalisetable(table.data(), 123);
        expected.insert(expected.end(), table.begin(), table.end());
    }
    test::voicegroup group;
    new noisegen(group, group.context.seed, 654, held, 0);  // P 123, M 1
    EXPECT_EQ(test::rendergroup(group, 3 * 123), expected);
}

TEST(noisegen, withALargerStepRenewsOnlyAtPositionZero) {
    std::vector<std::int16_t> first(109), second(109);
    test::randomentries random;
    std::generate(first.begin(), first.end(), std::ref(random));
    normalisetable(first.data(), 109);
    std::generate(second.begin(), second.end(), std::ref(random));
    normalisetable(second.data(), 109);
    test::voicegroup group;
    new noisegen(group, group.context.seed, 4400, held, 0);  // P 109, M 6
    const std::vector<std::int16_t> out = test::rendergroup(group, 110);
    for (std::size_t i = 0; i < 109; ++i)
        ASSERT_EQ(out[i], first[i * 6 % 109]) << i;
    // After 109 samples the position is 0 again for the first time, so this is the first entry of
    // the second draw.
    EXPECT_EQ(out[109], second[0]);
}

TEST(noisegen, playsEachPeriodInTheOrderOfItsStepsInBlocksOfAnySize) {
    // From the definition: the sample is the entry at the position, which
    // moves on by the step, and a new period is drawn when it comes back to 0.
    for (const std::uint16_t frequency : {654, 4400, 39510, 65535}) {
        const waveperiod p = selectperiod(static_cast<std::uint16_t>(frequency / 5));
        test::randomentries random;
        // random is captured by reference, so each draw goes on where the last one stopped.
        const auto draw = [&p, &random] {
            std::vector<std::int16_t> table(p.length);
            std::generate(table.begin(), table.end(), std::ref(random));
            normalisetable(table.data(), p.length);
            return table;
        };
        std::vector<std::int16_t> table = draw();
        std::vector<std::int16_t> expected;
        for (std::uint32_t i = 0, c = 0; i < 2000; ++i) {
            expected.push_back(table[c]);
            c = (c + p.step) % p.length;
            // Passing the end of the table is not enough for a new period, unlike the pluck's
            // fade: the position must land on 0.
            if (c == 0)
                table = draw();
        }
        for (const std::uint16_t block : {1, 37, 500, 960}) {
            test::voicegroup group;
            new noisegen(group, group.context.seed, frequency, held, 0);
            EXPECT_EQ(test::rendergroup(group, 2000, block), expected) << frequency << " in blocks of " << block;
        }
    }
}

}  // namespace
}  // namespace tonwerk
