/*
 * Checks the envelope, the tremolo and the chain that runs them, with attenuation counted in
 * hundredths of a decibel, so that 6000 is 60 dB. The first tests compare short runs with numbers
 * worked out by hand. The later ones feed blocks of many sizes to the real classes and compare
 * each result with a plain reference that takes one sample at a time: literalenvelope, the sine
 * formula, or the modulators applied in turn. Both sides keep their own position in time, so they
 * must get the same number of samples and be released before the same one.
 */
#include "synth/shaping/attackdecay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/decibel.h"

#include "synth/arith/samplearith.h"
#include "synth/arith/sinetable.h"
#include "synth/shaping/modchain.h"
#include "synth/shaping/tremolo.h"

namespace tonwerk {
namespace {

// Runs the envelope over n samples of 10000, one at a time, and returns the
// attenuation after each.
std::vector<std::uint16_t> trace(attackdecay& envelope, std::size_t n) {
    std::vector<std::uint16_t> attenuations;
    // The envelope reports only its latest attenuation, so blocks of one sample are needed to see
    // each value. Its position carries over between calls: after an earlier trace of n samples,
    // index 0 here is sample n.
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t sample = 10000;
        envelope.apply(&sample, 1);
        attenuations.push_back(envelope.currentattenuation());
    }
    return attenuations;
}

TEST(attackdecay, rampsInDecibelsThroughAttackAndDecay) {
    // An attack of 250 samples, a decay to 8 dB over 400, no sustain steps and a release step of
    // 150. Sample 125 is halfway up the attack, (250 - 125) * 6000 / 250 = 3000, and sample 450 is
    // 200 samples into the decay, half of 800.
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
    // These are the ramp values of 60, 30 and 0 dB: 10000 / 1000 = 10, 10000 / 31.62 = 316 with
    // the fraction dropped, and 10000 unchanged.
    EXPECT_EQ(block[0], 10);
    EXPECT_EQ(block[125], 316);
    EXPECT_EQ(block[250], 10000);
}

TEST(attackdecay, withoutAttackAndDecaySustainsFromZero) {
    attackdecay envelope(nullptr, 0, 20, 0, 3, 0);
    std::int16_t first = 12345;
    envelope.apply(&first, 1);
    EXPECT_EQ(first, 12345);
    // The sample above was t = 0, so this trace covers t = 1 to 7. With a sustain step of 3, the
    // attenuation rises at t = 3 and t = 6, which are indexes 2 and 5.
    const std::vector<std::uint16_t> a = trace(envelope, 7);
    const std::vector<std::uint16_t> expected = {0, 0, 100, 100, 100, 200, 200};
    EXPECT_EQ(a, expected);  // the decay depth is never applied
}

TEST(attackdecay, sustainFinishesAtSixtyDecibelsAndHolds) {
    attackdecay envelope(nullptr, 0, 0, 0, 2, 10);
    // Steps fall on t = 2, 4 and so on up to 118, which makes 59 steps of 1 dB within the first
    // 120 samples.
    EXPECT_EQ(trace(envelope, 120).back(), 5900);
    EXPECT_FALSE(envelope.finished());
    EXPECT_EQ(trace(envelope, 1).back(), 6000);  // the 60th step, at t = 120
    EXPECT_TRUE(envelope.finished());
    EXPECT_EQ(trace(envelope, 80).back(), 6000);
}

TEST(attackdecay, releaseStepsOneDecibelAtATimeUntilSilent) {
    attackdecay envelope(nullptr, 0, 6, 1, 0, 25);
    // The decay lasts one sample and reaches 6 dB at t = 1. The sustain step of 0 then holds it
    // there, so the release starts from exactly 600.
    trace(envelope, 10);
    ASSERT_EQ(envelope.currentattenuation(), 600);
    envelope.release();
    const std::vector<std::uint16_t> a = trace(envelope, 1349);
    // The 25th released sample is the first to step, so index 23 still has the old level and index
    // 24 the new one.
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
    // The release goes on from the level reached, not from 0 or from the decay depth. With a step
    // of 1, the first released sample is already 1 dB lower, and 30 samples lead from 3000 to
    // 6000.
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
    // Releasing alone does not finish the envelope; the next sample does.
    EXPECT_FALSE(envelope.finished());
    sample = 32767;
    envelope.apply(&sample, 1);
    EXPECT_TRUE(envelope.finished());
    // 32767 lowered by 60 dB is 32.767, and the fraction is dropped.
    EXPECT_EQ(sample, 32);
}

TEST(attackdecay, releasePassesOnAndFinishedAnswersForTheChain) {
    swingtables swings;
    modchain chain;
    auto* first = new attackdecay(&chain, 0, 0, 0, 0, 0);
    new tremolo(&chain, swings, 4, 10);
    chain.release();
    std::int16_t sample = 100;
    // The release went to the chain, yet it must have reached the envelope: with a release step of
    // 0, this single sample finishes it. The chain then reports finished although it also holds a
    // tremolo.
    first->apply(&sample, 1);
    EXPECT_TRUE(chain.finished());
    EXPECT_STREQ(first->name, "attackdecay");
}

TEST(tremolo, swingsAroundItsDepthWithAPeriodOfRateHertz) {
    swingtables swings;
    tremolo swing(nullptr, swings, 4, 10);
    std::vector<std::int16_t> block(6000, 10000);
    swing.apply(block.data(), 6000);
    // Depth counts tenths of a decibel, so 10 swings between 0 and 2 dB around 1 dB. One period at
    // rate 4 is 2000 samples, which puts the crest at 500 and the trough at 1500.
    EXPECT_EQ(block[0], 8912);     // 1 dB at the mean
    EXPECT_EQ(block[500], 10000);  // crest: 0 dB
    EXPECT_EQ(block[1500], 7943);  // trough: 2 dB
    for (std::size_t i = 0; i < 4000; ++i)
        ASSERT_EQ(block[i], block[i + 2000]) << i;
    EXPECT_STREQ(swing.name, "tremolo");
}

// Attack and decay are lengths in samples, the decay depth is in whole decibels, and the two steps
// are samples per decibel. The order is that of the attackdecay constructor's arguments, and the
// braces in shapes rely on it.
struct envelopeshape {
    std::uint16_t attack, decaydepth, decay, sustainstep, releasestep;
};

// The envelope written sample by sample, as plainly as it is defined.
class literalenvelope {
public:
    explicit literalenvelope(envelopeshape e) : e(e) {}

    void release() { released = true; }

    std::int16_t next(std::int16_t sample) {
        // The counter moves on with every call, released or not, so next must be called once for
        // each sample, including those that the real envelope skips.
        const std::uint32_t t = counter++;
        // Release is tested before the other phases, so it cuts off an attack or decay at whatever
        // attenuation the last sample had.
        if (released) {
            if (e.releasestep == 0) {
                finished = true;
                attenuation = 6000;
            } else {
                rise(releasecounter, e.releasestep);
            }
        } else if (t <= e.attack) {
            // Only t = 0 gets here with an attack of 0. Returning early avoids dividing by zero
            // and leaves the sample at full level.
            if (e.attack == 0)
                return sample;
            attenuation = static_cast<std::uint16_t>((e.attack - t) * 6000u / e.attack);
        } else if (t - e.attack <= e.decay) {
            // The product with the decay length can pass 32 bits, hence the 64-bit type. Taking
            // the truncated remainder from the depth rounds the attenuation up: a depth of 300
            // over 200 samples gives 300 - 300 * 199 / 200 = 300 - 298 = 2 on the first decay
            // sample, where 300 * 1 / 200 would give 1. A depth of 700 dB ends at 70000, which the
            // cast wraps to 4464. A decay of 0 never enters this branch, as t is past the attack.
            const std::uint64_t depth = std::uint64_t{e.decaydepth} * 100;
            attenuation = static_cast<std::uint16_t>(depth - depth * (e.decay - (t - e.attack)) / e.decay);
        } else if (e.sustainstep != 0) {
            rise(sustaincounter, e.sustainstep);
        }
        return attenuate(sample, attenuation);
    }

    std::uint16_t attenuation = 0;
    bool finished = false;

private:
    void rise(std::uint16_t& stepcounter, std::uint16_t step) {
        // Counts calls and acts on every step-th one. Sustain and release pass separate counters,
        // so samples counted in a sustain do not shorten the first release step.
        if (++stepcounter != step)
            return;
        stepcounter = 0;
        // A decay deeper than 60 dB is held, not pulled back: at 7000 the level stays, and the
        // first full step only sets finished. Reaching 6000 in the attack or decay alone does not
        // set it.
        if (attenuation < 6000)
            attenuation = static_cast<std::uint16_t>(attenuation + 100);
        if (attenuation >= 6000)
            finished = true;
    }

    envelopeshape e;
    std::uint32_t counter = 0;
    std::uint16_t sustaincounter = 0;
    std::uint16_t releasecounter = 0;
    bool released = false;
};

// Ramps, held and stepped sustains, stepped and sudden releases, steps
// shorter and longer than a block, a decay deeper than 60 dB and one whose
// hundredths pass 16 bits, a release during the attack, the longest attack
// that goes sample by sample.
const envelopeshape shapes[] = {{250, 8, 400, 0, 150}, {0, 20, 0, 3, 0},       {10, 5, 30, 7, 1},
                                {100, 3, 200, 900, 25}, {1, 0, 400, 2000, 50},   {3, 70, 10, 2, 1},
                                {7, 700, 90, 5, 3},     {0, 0, 0, 0, 0},         {6000, 60, 6000, 1, 1},
                                {960, 4, 100, 50, 10}};

std::int16_t testsample(std::uint32_t n) {
    // Swings between 32763..32767 and -32768..-32762, near full scale, where a small error in
    // attenuation shows up best. The sign changes with each sample and the pattern repeats only
    // after 70, so output shifted by a few samples does not match.
    return static_cast<std::int16_t>(n % 2 == 0 ? 32767 - n % 5 : -32768 + n % 7);
}

// With skipping, two blocks in three are skipped and the third attenuated:
// skipped samples move the envelope on as attenuated ones do.
TEST(attackdecay, equalsTheSampleBySampleEnvelopeHoweverTheBlocksFall) {
    for (const bool skipping : {false, true}) {
        for (const envelopeshape& e : shapes) {
            for (const std::uint16_t block : {1, 7, 333, 500}) {
                literalenvelope expected(e);
                attackdecay envelope(nullptr, e.attack, e.decaydepth, e.decay, e.sustainstep, e.releasestep);
                std::vector<std::int16_t> samples(block);
                for (std::uint32_t at = 0, k = 0; at < 20000u; at += block, ++k) {
                    // True for one block only, the first to start after sample 4000: at 4001 for
                    // blocks of 1, 4004 for 7, 4329 for 333 and 4500 for 500. Both envelopes are
                    // released at the block's start, before its first sample.
                    if (at / block == 4000u / block + 1) {
                        expected.release();
                        envelope.release();
                    }
                    for (std::uint16_t i = 0; i < block; ++i)
                        samples[i] = testsample(at + i);
                    if (skipping && k % 3 != 2)
                        envelope.skip(block);
                    else
                        envelope.apply(samples.data(), block);
                    for (std::uint16_t i = 0; i < block; ++i) {
                        // Runs for skipped samples too, since the reference has no skip and must
                        // keep its place.
                        const std::int16_t want = expected.next(testsample(at + i));
                        if (!skipping || k % 3 == 2) {
                            ASSERT_EQ(samples[i], want) << "attack " << e.attack << ", blocks of " << block
                                                        << ", sample " << at + i << (skipping ? ", skipping" : "");
                        }
                    }
                    // Compared after skipped blocks as well, so an error in skip is found at once
                    // and not only at the next attenuated block.
                    ASSERT_EQ(envelope.currentattenuation(), expected.attenuation) << at;
                    ASSERT_EQ(envelope.finished(), expected.finished) << at;
                }
            }
        }
    }
}

// Released after 501 samples, within the longest attack that goes sample
// by sample, or after 1767.
TEST(modchain, shapesEachPieceAsTheLevelAndModulatorsOneAfterTheOther) {
    swingtables swings;
    const std::uint16_t blocks[] = {500, 1, 499, 17, 250, 500, 3, 500, 16, 500, 77};
    for (const std::size_t releaseblock : {2, 6}) {
        for (const envelopeshape& e : shapes) {
            modchain chain;
            auto* swing = new tremolo(&chain, swings, 7, 20);
            auto* envelope = new attackdecay(&chain, e.attack, e.decaydepth, e.decay, e.sustainstep, e.releasestep);
            tremolo expectedswing(nullptr, swings, 7, 20);
            literalenvelope expected(e);
            std::uint32_t n = 0;
            for (std::size_t b = 0; b < std::size(blocks); ++b) {
                if (b == releaseblock) {
                    chain.release();
                    expected.release();
                }
                const std::uint16_t count = blocks[b];
                // All three buffers have chunkpad elements beyond the count, and the source holds
                // valid samples there too. Only the first count results are compared.
                std::vector<std::int16_t> source(count + chunkpad);
                std::vector<std::int16_t> block(count + chunkpad);
                std::vector<std::int16_t> spare(count + chunkpad);
                for (std::uint16_t i = 0; i < count + chunkpad; ++i)
                    source[i] = testsample(n + i);
                // The result is read through the returned pointer, not from a buffer chosen here.
                // The source is read again below, so the comparison needs shape to leave it
                // unchanged.
                const std::int16_t* const shaped = chain.shape(block.data(), spare.data(), source.data(), count, 300);
                for (std::uint16_t i = 0; i < count; ++i, ++n) {
                    // The order is level, tremolo, envelope, as in the chain. Each step rounds to
                    // a whole sample, so adding up the attenuations first could give other values.
                    std::int16_t sample = attenuate(source[i], 300);
                    expectedswing.apply(&sample, 1);
                    ASSERT_EQ(shaped[i], expected.next(sample)) << "attack " << e.attack << ", sample " << n;
                }
                ASSERT_EQ(envelope->currentattenuation(), expected.attenuation);
            }
            EXPECT_STREQ(swing->name, "tremolo");
        }
    }
}

TEST(modchain, shapesEveryOrderOfModulatorsAsTheyApplyInTurn) {
    swingtables swings;
    // Tremolo before and after the envelope, each alone, and no modulator at
    // all; a swing too deep for a table of runs ('d') in each place; chains
    // longer than one pass takes; with and without a level.
    const std::vector<std::string> chains = {"te", "et", "t", "e", "", "de", "ed", "tde", "etet"};
    for (const std::string& kinds : chains) {
        for (const std::uint16_t level : {0, 300}) {
            modchain chain;
            modchain literal;
            for (const char kind : kinds) {
                // Each chain gets its own modulators, because they hold their position in time;
                // sharing one would move it on twice per sample.
                for (modchain* c : {&chain, &literal}) {
                    if (kind == 't')
                        new tremolo(c, swings, 7, 20);
                    else if (kind == 'd')
                        new tremolo(c, swings, 3, 3277);
                    else
                        new attackdecay(c, 250, 8, 400, 150, 150);
                }
            }
            std::uint32_t n = 0;
            for (const std::uint16_t count : {500, 7, 333, 1, 500}) {
                std::vector<std::int16_t> source(count + chunkpad);
                for (std::uint16_t i = 0; i < count + chunkpad; ++i)
                    source[i] = testsample(n + i);
                std::vector<std::int16_t> block(count + chunkpad);
                std::vector<std::int16_t> spare(count + chunkpad);
                const std::int16_t* const shaped =
                    chain.shape(block.data(), spare.data(), source.data(), count, level);
                for (std::uint16_t i = 0; i < count; ++i, ++n) {
                    std::int16_t sample = attenuate(source[i], level);
                    // The literal chain takes single samples and gets the level beforehand, while
                    // the other chain does both in one call for the whole block.
                    literal.apply(&sample, 1);
                    ASSERT_EQ(shaped[i], sample) << "chain '" << kinds << "', level " << level << ", sample " << n;
                }
            }
        }
    }
}

TEST(tremolo, equalsTheSampleBySampleSwingHoweverTheBlocksFall) {
    swingtables swings;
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
            // The attenuation runs from 0 to twice the mean. At depth 3277 the mean is 32770 and
            // the trough near 65540, which the cast to 16 bits wraps to about 4; at 3276 it still
            // fits.
            const std::int32_t mean = c.depth * 10;
            // The phase is 32-bit unsigned and may wrap. The product needs 64 bits: at depth 65535
            // the mean is 655350, and times 32768 that is over 21 thousand million.
            const auto x = static_cast<std::int32_t>(std::int64_t{sinevalue(2u * c.rate * n)} * mean / 32768);
            expected[n] = attenuate(static_cast<std::int16_t>(32767 - n % 3), static_cast<std::uint16_t>(mean - x));
        }
        for (const std::uint16_t block : {1, 500, 777}) {
            tremolo t(nullptr, swings, c.rate, c.depth);
            std::vector<std::int16_t> out(c.samples);
            for (std::uint32_t n = 0; n < c.samples; ++n)
                out[n] = static_cast<std::int16_t>(32767 - n % 3);
            for (std::size_t at = 0; at < c.samples; at += block)
                t.apply(out.data() + at, static_cast<std::uint16_t>(std::min<std::size_t>(block, c.samples - at)));
            EXPECT_EQ(out, expected) << c.rate << " Hz, depth " << c.depth << ", blocks of " << block;
        }
        // Skipped samples move the swing on as applied ones do.
        for (const std::uint16_t block : {1, 3, 500, 777}) {
            tremolo t(nullptr, swings, c.rate, c.depth);
            // Even blocks are skipped, the first one included, and odd ones are compared with the
            // expected samples at the same place. The last block is cut short where the size does
            // not divide the sample count.
            for (std::size_t at = 0, k = 0; at < c.samples; at += block, ++k) {
                const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(block, c.samples - at));
                if (k % 2 == 0) {
                    t.skip(n);
                    continue;
                }
                std::vector<std::int16_t> out(n);
                for (std::uint16_t i = 0; i < n; ++i)
                    out[i] = static_cast<std::int16_t>(32767 - (at + i) % 3);
                t.apply(out.data(), n);
                ASSERT_TRUE(std::equal(out.begin(), out.end(), expected.begin() + static_cast<std::ptrdiff_t>(at)))
                    << c.rate << " Hz, depth " << c.depth << ", blocks of " << block << ", at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace tonwerk
