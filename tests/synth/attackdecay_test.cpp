#include "synth/attackdecay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/decibel.h"

#include "synth/modchain.h"
#include "synth/samplearith.h"
#include "synth/sinetable.h"
#include "synth/tremolo.h"

namespace tonwerk {
namespace {

// Runs the envelope over n samples of 10000, one at a time, and returns the
// attenuation after each.
std::vector<std::uint16_t> trace(attackdecay& envelope, std::size_t n) {
    std::vector<std::uint16_t> attenuations;
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t sample = 10000;
        envelope.apply(&sample, 1);
        attenuations.push_back(envelope.currentattenuation());
    }
    return attenuations;
}

TEST(attackdecay, rampsInDecibelsThroughAttackAndDecay) {
    attackdecay envelope(nullptr, 250, 8, 400, 0, 150);
    const std::vector<std::uint16_t> a = trace(envelope, 2000);
    EXPECT_EQ(a[0], 6000);
    EXPECT_EQ(a[125], 3000);
    EXPECT_EQ(a[250], 0);
    EXPECT_EQ(a[450], 400);
    EXPECT_EQ(a[650], 800);
    EXPECT_EQ(a[1999], 800);  // sustain step 0 holds the decay depth
    EXPECT_FALSE(envelope.finished());
}

TEST(attackdecay, attenuatesEachSampleByItsRampValue) {
    attackdecay envelope(nullptr, 250, 8, 400, 0, 0);
    std::vector<std::int16_t> block(251, 10000);
    envelope.apply(block.data(), 251);
    EXPECT_EQ(block[0], 10);
    EXPECT_EQ(block[125], 316);
    EXPECT_EQ(block[250], 10000);
}

TEST(attackdecay, withoutAttackAndDecaySustainsFromZero) {
    attackdecay envelope(nullptr, 0, 20, 0, 3, 0);
    std::int16_t first = 12345;
    envelope.apply(&first, 1);
    EXPECT_EQ(first, 12345);
    const std::vector<std::uint16_t> a = trace(envelope, 7);
    const std::vector<std::uint16_t> expected = {0, 0, 100, 100, 100, 200, 200};
    EXPECT_EQ(a, expected);  // the decay depth is never applied
}

TEST(attackdecay, sustainFinishesAtSixtyDecibelsAndHolds) {
    attackdecay envelope(nullptr, 0, 0, 0, 2, 10);
    EXPECT_EQ(trace(envelope, 120).back(), 5900);
    EXPECT_FALSE(envelope.finished());
    EXPECT_EQ(trace(envelope, 1).back(), 6000);  // the 60th step, at t = 120
    EXPECT_TRUE(envelope.finished());
    EXPECT_EQ(trace(envelope, 80).back(), 6000);
}

TEST(attackdecay, releaseStepsOneDecibelAtATimeUntilSilent) {
    attackdecay envelope(nullptr, 0, 6, 1, 0, 25);
    trace(envelope, 10);
    ASSERT_EQ(envelope.currentattenuation(), 600);
    envelope.release();
    const std::vector<std::uint16_t> a = trace(envelope, 1349);
    EXPECT_EQ(a[23], 600);
    EXPECT_EQ(a[24], 700);
    EXPECT_EQ(a[1348], 5900);
    EXPECT_FALSE(envelope.finished());
    EXPECT_EQ(trace(envelope, 1).back(), 6000);  // (60 - 6) * 25 released samples
    EXPECT_TRUE(envelope.finished());
}

TEST(attackdecay, releasesFromTheMiddleOfTheAttack) {
    attackdecay envelope(nullptr, 250, 8, 400, 2000, 1);
    trace(envelope, 126);  // t = 125: 30 dB
    envelope.release();
    const std::vector<std::uint16_t> a = trace(envelope, 29);
    EXPECT_EQ(a[0], 3100);
    EXPECT_EQ(a[28], 5900);
    EXPECT_FALSE(envelope.finished());
    EXPECT_EQ(trace(envelope, 1).back(), 6000);
    EXPECT_TRUE(envelope.finished());
}

TEST(attackdecay, releaseStepZeroSilencesTheFirstReleasedSample) {
    attackdecay envelope(nullptr, 0, 0, 0, 0, 0);
    std::int16_t sample = 10000;
    envelope.apply(&sample, 1);
    envelope.release();
    EXPECT_FALSE(envelope.finished());
    sample = 32767;
    envelope.apply(&sample, 1);
    EXPECT_TRUE(envelope.finished());
    EXPECT_EQ(sample, 32);
}

TEST(attackdecay, releasePassesOnAndFinishedAnswersForTheChain) {
    modchain chain;
    auto* first = new attackdecay(&chain, 0, 0, 0, 0, 0);
    new tremolo(&chain, 4, 10);
    chain.release();
    std::int16_t sample = 100;
    first->apply(&sample, 1);
    EXPECT_TRUE(chain.finished());
    EXPECT_STREQ(first->name, "attackdecay");
}

TEST(tremolo, swingsAroundItsDepthWithAPeriodOfRateHertz) {
    tremolo swing(nullptr, 4, 10);
    std::vector<std::int16_t> block(6000, 10000);
    swing.apply(block.data(), 6000);
    EXPECT_EQ(block[0], 8912);     // 1 dB at the mean
    EXPECT_EQ(block[500], 10000);  // crest: 0 dB
    EXPECT_EQ(block[1500], 7943);  // trough: 2 dB
    for (std::size_t i = 0; i < 4000; ++i)
        ASSERT_EQ(block[i], block[i + 2000]) << i;
    EXPECT_STREQ(swing.name, "tremolo");
}

TEST(attackdecay, mixingWhileAttenuatingEqualsApplyingThenMixing) {
    struct shape {
        std::uint16_t attack, decaydepth, decay, sustainstep, releasestep;
    };
    // Ramps, held and stepped sustains, stepped and sudden releases, steps
    // shorter and longer than a block.
    const shape cases[] = {{250, 8, 400, 0, 150}, {0, 20, 0, 3, 0}, {10, 5, 30, 7, 1}, {100, 3, 200, 900, 25}};
    for (const shape& c : cases) {
        attackdecay fused(nullptr, c.attack, c.decaydepth, c.decay, c.sustainstep, c.releasestep);
        attackdecay plain(nullptr, c.attack, c.decaydepth, c.decay, c.sustainstep, c.releasestep);
        std::uint32_t n = 0;
        std::uint32_t allclips = 0;
        for (int b = 0; b < 12; ++b) {
            if (b == 6) {
                fused.release();
                plain.release();
            }
            const auto count = static_cast<std::uint16_t>(b % 3 == 0 ? 500 : 137 * b);
            std::vector<std::int16_t> in(count);
            std::vector<std::int16_t> out(count);
            for (std::uint16_t i = 0; i < count; ++i, ++n) {
                in[i] = static_cast<std::int16_t>(n % 2 == 0 ? 32767 - n % 5 : -32768 + n % 7);
                out[i] = static_cast<std::int16_t>(n % 3 == 0 ? 30000 : -1000);  // loud enough to clip
            }
            std::vector<std::int16_t> fusedin = in;
            std::vector<std::int16_t> fusedout = out;
            const std::uint16_t clips = fused.applymix(fusedout.data(), fusedin.data(), count);
            allclips += clips;
            plain.apply(in.data(), count);
            EXPECT_EQ(clips, mixadd(out.data(), in.data(), count)) << "block " << b;
            EXPECT_EQ(fusedout, out) << "block " << b;
            EXPECT_EQ(fusedin, in) << "block " << b;
            EXPECT_EQ(fused.currentattenuation(), plain.currentattenuation()) << "block " << b;
            EXPECT_EQ(fused.finished(), plain.finished()) << "block " << b;
        }
        EXPECT_GT(allclips, 0u);
    }
}

TEST(tremolo, equalsTheSampleBySampleSwingHoweverTheBlocksFall) {
    struct swing {
        std::uint16_t rate;
        std::uint16_t depth;
        std::size_t samples;  // rate 65535 wraps the 32-bit phase after 32768
    };
    // Also: a phase that stands still (8000 Hz), one that jumps most of a
    // period per sample, and depths whose hundredths wrap 16 bits.
    const swing cases[] = {{4, 10, 9000},    {7, 20, 9000},    {1, 3276, 9000}, {65535, 50, 70000},
                           {8000, 10, 3000}, {7001, 40, 9000}, {3, 3277, 9000}, {2, 65535, 9000}};
    for (const swing& c : cases) {
        std::vector<std::int16_t> expected(c.samples);
        for (std::uint32_t n = 0; n < c.samples; ++n) {
            const std::int32_t mean = c.depth * 10;
            const auto x = static_cast<std::int32_t>(std::int64_t{sinevalue(2u * c.rate * n)} * mean / 32768);
            expected[n] = attenuate(static_cast<std::int16_t>(32767 - n % 3), static_cast<std::uint16_t>(mean - x));
        }
        for (const std::uint16_t block : {1, 500, 777}) {
            tremolo t(nullptr, c.rate, c.depth);
            std::vector<std::int16_t> out(c.samples);
            for (std::uint32_t n = 0; n < c.samples; ++n)
                out[n] = static_cast<std::int16_t>(32767 - n % 3);
            for (std::size_t at = 0; at < c.samples; at += block)
                t.apply(out.data() + at, static_cast<std::uint16_t>(std::min<std::size_t>(block, c.samples - at)));
            EXPECT_EQ(out, expected) << c.rate << " Hz, depth " << c.depth << ", blocks of " << block;
        }
    }
}

}  // namespace
}  // namespace tonwerk
