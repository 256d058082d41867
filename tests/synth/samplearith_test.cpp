/*
 * Checks the block routines that attenuate and mix 16-bit samples against plain arithmetic done
 * one sample at a time. After fixed numbers have pinned the rounding to whole decibels, the scalar
 * attenuate() is the reference for the block attenuations. Large arrays are walked in runs of
 * changing length, since a routine may treat the end of a run differently from its middle. The add
 * that wraps reports overflow and leaves its block alone, while mixadd() clips and attenuates the
 * rest of its block, so there each sum depends on the clips before it.
 */
#include "synth/arith/samplearith.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/decibel.h"
#include "synth/arith/kernels.h"

namespace tonwerk {
namespace {

TEST(attenuateblock, roundsHundredthsToWholeDecibels) {
    struct rounding {
        std::uint16_t hundredths;
        std::int16_t in;
        std::int16_t out;
    };
    // Halves round up: 149 hundredths still count as 1 dB and 150 as 2 dB. The attenuation stops
    // growing at 60 dB, so 5950 and 65535 both turn 32767 into 32. At 6 dB, -20000 comes to about
    // -10023.7 and must give -10023, cut towards zero.
    const rounding cases[] = {
        {0, 32767, 32767},   {49, 32767, 32767}, {50, 1000, 891},    {149, 1000, 891},
        {150, 1000, 794},    {5950, 32767, 32},  {65535, 32767, 32}, {600, -20000, -10023},
    };
    for (const rounding& c : cases) {
        std::int16_t block[3] = {c.in, c.in, c.in};
        attenuateblock(block, 3, c.hundredths);
        for (std::int16_t s : block)
            EXPECT_EQ(s, c.out) << c.hundredths << " hundredths of " << c.in;
    }
}

TEST(attenuateblock, equalsAttenuateForEverySampleAndDecibel) {
    std::vector<std::int16_t> all(65536);
    // 61 dB lies one past the largest attenuation, so the cap is met here too.
    for (std::uint16_t db = 1; db <= 61; ++db) {
        // The array is refilled for each dB because the runs below attenuate it in place. The
        // counter has 32 bits, as a 16-bit one could never pass 32767 to end the loop.
        for (std::int32_t s = -32768; s <= 32767; ++s)
            all[static_cast<std::size_t>(s + 32768)] = static_cast<std::int16_t>(s);
        const auto hundredths = static_cast<std::uint16_t>(db * 100);
        // Runs of 1 to 40 samples and of a whole block, so that every tail
        // length is met and a tail that strays past its run is caught.
        for (std::size_t at = 0, run = 1; at < all.size(); run = run % 41 + 1) {
            // A run of 41 stands for 500 samples, after which the lengths start again at 1. The
            // cap keeps the last run inside the array.
            const std::size_t length = std::min<std::size_t>(run == 41 ? 500 : run, all.size() - at);
            attenuateblock(all.data() + at, static_cast<std::uint16_t>(length), hundredths);
            at += length;
        }
        for (std::int32_t s = -32768; s <= 32767; ++s)
            ASSERT_EQ(all[static_cast<std::size_t>(s + 32768)], attenuate(static_cast<std::int16_t>(s), hundredths))
                << s << " at " << db << " dB";
    }
}

// Without dB the chunks are copied.
TEST(attenuatechunks, attenuatesWholeChunksFromTheSource) {
    // The pad is needed because runs are not cut off at 65536: the last one starts at 65527 with
    // 14 samples and ends at 65541, and its last chunk is filled up beyond that.
    std::vector<std::int16_t> samples(65536 + chunkpad);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i);
    // Every whole dB, each with its own shift, and a copy at 0 dB.
    for (std::uint16_t db = 0; db <= 60; ++db) {
        const auto hundredths = static_cast<std::uint16_t>(db * 100);
        // An empty list of attenuations asks for the plain copy, although the pointer is still
        // passed.
        const std::size_t many = db == 0 ? 0 : 1;
        std::vector<std::int16_t> out(samples.size(), 7);
        for (std::size_t at = 0, run = 1; at < 65536; at += run, run = run % 41 + 1)
            attenuatechunks(out.data() + at, samples.data() + at, static_cast<std::uint16_t>(run), &db, many);
        for (std::size_t i = 0; i < 65536; ++i)
            ASSERT_EQ(out[i], attenuate(samples[i], hundredths)) << i << " at " << db << " dB";
        // A run of 17 writes two chunks and nothing beyond them.
        std::vector<std::int16_t> room(2 * chunkpad + 1, 7);
        // From sample 30000 on, even 60 dB leaves values of about 30, so an attenuated sample
        // written too far cannot be mistaken for the filler 7.
        attenuatechunks(room.data(), samples.data() + 30000, 17, &db, many);
        EXPECT_EQ(room[2 * chunkpad - 1], attenuate(samples[30000 + 2 * chunkpad - 1], hundredths));
        EXPECT_EQ(room[2 * chunkpad], 7);
    }
}

TEST(attenuatechunks, equalsTheAttenuationsOneAfterTheOther) {
    std::vector<std::int16_t> samples(65536 + chunkpad);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 3);
    // Each attenuation yields whole samples again, so a list is not the same as its sum: with {60,
    // 60}, 32767 becomes 32 and then 0, while a single attenuation stops at 60 dB and leaves 32.
    const std::vector<std::vector<std::uint16_t>> lists = {{1, 1},  {3, 1},     {18, 23},    {60, 60},
                                                           {1, 60}, {12, 3, 8}, {60, 1, 60}, {2, 2, 2}};
    for (const std::vector<std::uint16_t>& dbs : lists) {
        // Run by run from the source into other samples, and in place at once.
        std::vector<std::int16_t> out(samples.size(), 7);
        for (std::size_t at = 0, run = 1; at < 65536; at += run, run = run % 41 + 1)
            attenuatechunks(out.data() + at, samples.data() + at, static_cast<std::uint16_t>(run), dbs.data(),
                            dbs.size());
        std::vector<std::int16_t> inplace = samples;
        // Source and destination are the same here, so a chunk must be read before it is
        // overwritten.
        attenuatechunks(inplace.data(), inplace.data(), 40000, dbs.data(), dbs.size());
        for (std::size_t i = 0; i < 65536; ++i) {
            std::int16_t expected = samples[i];
            for (const std::uint16_t db : dbs)
                expected = attenuate(expected, static_cast<std::uint16_t>(db * 100));
            ASSERT_EQ(out[i], expected) << i << " at " << dbs[0] << " dB first";
            // Samples from 40000 on lie outside the run in place and are not compared.
            if (i < 40000) {
                ASSERT_EQ(inplace[i], expected) << i << " at " << dbs[0] << " dB first, in place";
            }
        }
    }
}

// Every sample, attenuations over the whole 16-bit range and every dB's
// rounding edges, in runs of every tail length and of a whole block.
TEST(attenuatesamples, equalsAttenuateOfEachSampleByItsOwnHundredths) {
    std::vector<std::int16_t> samples(65536);
    std::vector<std::uint16_t> hundredths(65536);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The factor is odd, so its products modulo 65536 take each 16-bit value exactly once, in
        // scattered order.
        samples[i] = static_cast<std::int16_t>(i * 40503);
        // Every third sample takes its index as hundredths, the others a value next to a rounding
        // edge: i = 1 gives 150, which rounds up to 2 dB, and i = 2 gives 249, which rounds down
        // to 2 dB.
        hundredths[i] = static_cast<std::uint16_t>(i % 3 == 0 ? i : (i % 62) * 100 + 49 + i % 2);
    }
    std::vector<std::int16_t> out = samples;
    for (std::size_t at = 0, run = 1; at < out.size(); run = run % 42 + 1) {
        const std::size_t length = std::min<std::size_t>(run == 42 ? voiceblock : run, out.size() - at);
        attenuatesamples(out.data() + at, hundredths.data() + at, static_cast<std::uint16_t>(length));
        at += length;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], attenuate(samples[i], hundredths[i])) << i << " by " << hundredths[i];
}

TEST(wrapadd, addsEveryRunLengthInWrappingArithmeticAndFlagsOverflow) {
    std::vector<std::int16_t> block(65536);
    std::vector<std::int16_t> output(65536);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::int16_t>(i);
        output[i] = static_cast<std::int16_t>(i * 7919);
    }
    // The untouched output stays behind as the source of the expected sums and flags.
    std::vector<std::int16_t> mixed = output;
    for (std::size_t at = 0, run = 1; at < block.size(); run = run % 41 + 1) {
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(run == 41 ? 500 : run, block.size() - at));
        bool expected = false;
        for (std::size_t i = at; i < at + length; ++i) {
            // Summed in 32 bits, where the overflow is still visible before the result is cut to
            // 16.
            const std::int32_t sum = std::int32_t{output[i]} + block[i];
            if (sum > 32767 || sum < -32768)
                expected = true;
        }
        ASSERT_EQ(wrapadd(mixed.data() + at, block.data() + at, length), expected)
            << "run of " << length << " at " << at;
        at += length;
    }
    for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(mixed[i], static_cast<std::int16_t>(output[i] + block[i])) << i;
}

TEST(wrapadd, flagsASingleOverflowAnywhereInTheBlock) {
    // Runs of whole chunks, with a partial last chunk and the longest block;
    // one sum overflows upwards or downwards at each place in turn, in the
    // whole chunks as in the last one, which overlaps them.
    for (const std::uint16_t count : {16, 17, 31, 32, 33, 47, 500}) {
        // The last round, with at equal to count, plants no overflow and expects the flag to stay
        // clear.
        for (std::uint16_t at = 0; at <= count; ++at) {
            for (const std::int16_t sign : {1, -1}) {
                // The ordinary sums are -1 or 1. A sample added twice, where the last chunk
                // overlaps, would show as 998 or -998.
                std::vector<std::int16_t> output(count + 1, static_cast<std::int16_t>(-sign * 1000));
                std::vector<std::int16_t> block(count + 1, static_cast<std::int16_t>(sign * 999));
                if (at < count) {
                    // 32000 + 800 = 32800 wraps to -32736, and the negative pair wraps to 32736.
                    output[at] = static_cast<std::int16_t>(sign * 32000);
                    block[at] = static_cast<std::int16_t>(sign * 800);
                }
                const std::vector<std::int16_t> before = output;
                ASSERT_EQ(wrapadd(output.data(), block.data(), count), at < count) << count << " at " << at;
                for (std::uint16_t i = 0; i < count; ++i)
                    ASSERT_EQ(output[i], static_cast<std::int16_t>(before[i] + block[i])) << count << " at " << i;
                // The extra sample behind the run would change from 1000 to 1 in size if it were
                // added as well.
                ASSERT_EQ(output[count], before[count]) << count;
            }
        }
    }
}

TEST(mixadd, backsOffTheRestOfTheBlockAtEachClip) {
    std::vector<std::int16_t> output(10, 20000);
    std::vector<std::int16_t> block(10, 20000);
    // Each clip attenuates the samples after it by one dB more than the last clip did, on top of
    // what they have lost: 20000 falls to 17825 by 1 dB, to 14159 by 2 and to 10024 by 3. 20000 +
    // 10024 then fits, so the count stays at 3.
    EXPECT_EQ(mixadd(output.data(), block.data(), 10), 3);
    EXPECT_EQ(block[1], 17825);
    EXPECT_EQ(block[2], 14159);
    EXPECT_EQ(block[3], 10024);
    const std::vector<std::int16_t> expected = {32767, 32767, 32767, 30024, 30024,
                                                30024, 30024, 30024, 30024, 30024};
    EXPECT_EQ(output, expected);
}

TEST(mixadd, fullScaleClipsThirteenTimesThenSilencesTheBlock) {
    std::vector<std::int16_t> output(500, 32767);
    std::vector<std::int16_t> block(500, 32767);
    // With the output at full scale, any sample of the same sign clips until the block reaches
    // zero. Thirteen clips add up to 1 + 2 + ... + 13 = 91 dB, which leaves nothing of 32767.
    EXPECT_EQ(mixadd(output.data(), block.data(), 500), 13);
    EXPECT_EQ(block[13], 0);
    EXPECT_EQ(block[499], 0);
    std::vector<std::int16_t> low(500, -32768);
    std::vector<std::int16_t> negative(500, -32768);
    EXPECT_EQ(mixadd(low.data(), negative.data(), 500), 13);
    EXPECT_EQ(low[499], -32768);
}

TEST(mixadd, findsAClipAfterManyPlainSums) {
    std::vector<std::int16_t> output(500, 1000);
    std::vector<std::int16_t> block(500, -1000);
    output[477] = 32000;
    block[477] = 800;
    EXPECT_EQ(mixadd(output.data(), block.data(), 500), 1);
    EXPECT_EQ(output[476], 0);
    EXPECT_EQ(output[477], 32767);
    // The clipping sample itself is not backed off; the 1 dB starts with the next one, where -1000
    // has become -891.
    EXPECT_EQ(output[478], 1000 - 891);
}

TEST(mixadd, clipsAnywhereInTheBlockBackOffAsSampleBySample) {
    // Loud stretches of the output at chunk edges, inside chunks and at the
    // block's end, each sample mixed and backed off as the plain loop does.
    struct loud {
        std::uint16_t at;
        std::uint16_t length;
    };
    const std::vector<std::vector<loud>> layouts = {
        {{0, 1}}, {{15, 2}}, {{16, 16}}, {{40, 3}, {200, 1}, {499, 1}}, {{100, 120}}, {{490, 10}},
    };
    // With 497 samples the stretch at 499 falls away and the one at 490 is cut short.
    for (const std::uint16_t count : {500, 497}) {
        for (const std::vector<loud>& layout : layouts) {
            std::vector<std::int16_t> output(count);
            std::vector<std::int16_t> block(count);
            for (std::uint16_t i = 0; i < count; ++i) {
                // Outside the loud stretches the sums stay within 19000 either way, so only those
                // stretches can clip.
                output[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
                block[i] = static_cast<std::int16_t>(i % 2 == 0 ? 9000 : -9000);
            }
            for (const loud& l : layout) {
                // The loud samples take the sign of the block, so 30000 meets 9000 and clips. In a
                // long stretch that happens five times, until the block is down to about 1600 and
                // the sum fits.
                for (std::uint16_t i = l.at; i < std::min<std::uint32_t>(l.at + l.length, count); ++i)
                    output[i] = static_cast<std::int16_t>(block[i] > 0 ? 30000 : -30000);
            }
            std::vector<std::int16_t> expected = output;
            std::vector<std::int16_t> plain = block;
            std::uint16_t clips = 0;
            for (std::uint16_t i = 0; i < count; ++i) {
                std::int32_t sum = std::int32_t{expected[i]} + plain[i];
                if (sum > 32767 || sum < -32768) {
                    ++clips;
                    // The rest is attenuated anew at each clip, not once by the total, because the
                    // rounding of each step carries into the next.
                    for (std::uint16_t j = static_cast<std::uint16_t>(i + 1); j < count; ++j)
                        plain[j] = attenuate(plain[j], static_cast<std::uint16_t>(clips * 100));
                    sum = sum > 0 ? 32767 : -32768;
                }
                expected[i] = static_cast<std::int16_t>(sum);
            }
            ASSERT_EQ(mixadd(output.data(), block.data(), count), clips) << layout.front().at;
            ASSERT_EQ(output, expected) << "count " << count << ", first loud sample " << layout.front().at;
        }
    }
}

TEST(mixadd, addsWithoutClipsUnchanged) {
    std::int16_t output[3] = {-5, 100, 32000};
    // 32000 + 767 is exactly 32767, the largest sum that does not count as a clip.
    std::int16_t block[3] = {5, -200, 767};
    EXPECT_EQ(mixadd(output, block, 3), 0);
    EXPECT_EQ(output[0], 0);
    EXPECT_EQ(output[1], -100);
    EXPECT_EQ(output[2], 32767);
}

}  // namespace
}  // namespace tonwerk
