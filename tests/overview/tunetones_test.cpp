// Tones placed by their delay chain, the cut by the tone limit, polyphony and
// the scale of the piano roll, from tones handed over as the conversion would.
#include <gtest/gtest.h>

#include <vector>

#include "overview/pianoroll.h"
#include "overview/tunesummary.h"
#include "overview/tunetones.h"
#include "tones/instclassof.h"

namespace tonwerk {
namespace {

// Each test turns a short list of delay and duration pairs into a tune through tunewith, then
// checks what is derived from it: starts and cut, voices sounding at once, or the scale of the
// drawing. Times are in samples, 8000 to the second. The order of a list matters, since a tone's
// start is the sum of the delays before it.
struct given {
    // Samples from this tone's start to the next one's, so a delay of 0 makes the next tone start
    // together with this one.
    std::uint32_t delay;
    std::uint32_t duration;
    std::uint8_t channel = 0;
    std::uint8_t key = 60;
    bool stuck = false;
};

// The tones handed over in order; the first limit of them count as stored.
tunetones tunewith(const std::vector<given>& tones, std::uint32_t limit) {
    tunetones tune("song.mid", limit);
    std::uint32_t index = 0;
    for (const given& tone : tones) {
        tonedetail detail;
        detail.line = toneline{instclass::piano, 15, 2616, tone.delay, tone.duration};
        detail.whole = detail.line;
        detail.channel = tone.channel;
        detail.key = tone.key;
        // The flag is set here by position, so it must agree with the limit given to the
        // constructor.
        detail.stored = index++ < limit;
        detail.stuck = tone.stuck;
        tune.tone(detail);
    }
    return tune;
}

TEST(tunetones, startsFollowTheDelaysAndTheLimitCuts) {
    const tunetones tune = tunewith({{4000, 4000}, {0, 8000}, {4000, 2000}, {2000, 2000, 0, 60, true}}, 3);
    ASSERT_EQ(tune.tones().size(), 4u);
    EXPECT_EQ(tune.tones()[0].start, 0u);
    EXPECT_EQ(tune.tones()[1].start, 4000u);
    EXPECT_EQ(tune.tones()[2].start, 4000u);
    EXPECT_EQ(tune.tones()[3].start, 8000u);
    EXPECT_EQ(tune.storedcount(), 3u);
    EXPECT_TRUE(tune.cut());
    // The cut lies at the start of the first tone not stored: 4000 + 0 + 4000.
    EXPECT_EQ(tune.cutstart(), 8000u);
    // The second tone ends last, at 4000 + 8000; the dropped tone ends at 10000, so counting it
    // changes nothing.
    EXPECT_EQ(tune.length(true), 12000u);
    EXPECT_EQ(tune.length(false), 12000u);
    EXPECT_EQ(tune.stuckcount(), 1u);
    const tunetones whole = tunewith({{4000, 4000}, {4000, 6000}}, 2000);
    EXPECT_FALSE(whole.cut());
    // With nothing cut this is the end of the last tone, 4000 + 6000, not the 8000 its delay leads
    // to.
    EXPECT_EQ(whole.cutstart(), 10000u);
}

TEST(polyphony, countsStoredTonesSoundingAtOnce) {
    struct polycase {
        std::vector<given> tones;
        std::uint32_t limit;
        std::uint32_t most;
        std::uint64_t mostfrom;
        std::uint64_t overvoices;
    };
    const std::vector<given> fourteen = {{0, 2000}, {0, 3000}, {0, 4000}, {0, 4000}, {0, 4000}, {0, 4000},
                                         {0, 4000}, {0, 4000}, {0, 4000}, {0, 4000}, {0, 4000}, {0, 4000},
                                         {0, 4000}, {4000, 4000}};
    // A tone ending where another starts does not overlap it, and one of duration 0 is not
    // counted. The last column is the samples with more than 12 tones sounding: of fourteen, 14
    // sound up to 2000 and 13 up to 3000.
    const polycase cases[] = {
        {{}, 2000, 0, 0, 0},
        {{{100, 100}, {100, 100}}, 2000, 1, 0, 0},
        {{{50, 100}, {0, 0}, {50, 100}}, 2000, 2, 50, 0},
        {fourteen, 2000, 14, 0, 3000},
        {fourteen, 13, 13, 0, 2000},
    };
    for (const polycase& c : cases) {
        const polyphony voices = polyphonyof(tunewith(c.tones, c.limit));
        EXPECT_EQ(voices.most, c.most) << c.tones.size();
        EXPECT_EQ(voices.mostfrom, c.mostfrom) << c.tones.size();
        EXPECT_EQ(voices.overvoices, c.overvoices) << c.tones.size();
    }
}

TEST(summaryText, secondsAndKeyNames) {
    EXPECT_EQ(secondstext(0), "0.000");
    // 12007 / 8000 is 1.500875; the digits after the third are dropped.
    EXPECT_EQ(secondstext(12007), "1.500");
    EXPECT_EQ(secondstext(4800000), "600.000");
    EXPECT_EQ(keyname(60), "C4");
    EXPECT_EQ(keyname(36), "C2");
    EXPECT_EQ(keyname(107), "B7");
    EXPECT_EQ(keyname(70), "A#4");
}

TEST(rollscale, widthFollowsTheLengthWithinBounds) {
    struct scalecase {
        std::uint32_t seconds;
        std::uint32_t samplesperpixel;
    };
    // From 8 to 32 seconds the width stays at 1600 pixels. The scale then holds at 160 until the
    // picture would grow too wide: an hour at 879 takes about 32765 pixels.
    const scalecase cases[] = {{1, 40}, {8, 40}, {16, 80}, {32, 160}, {600, 160}, {3600, 879}};
    for (const scalecase& c : cases)
        EXPECT_EQ(rollscaleof(tunewith({{0, c.seconds * 8000}}, 2000)).samplesperpixel, c.samplesperpixel)
            << c.seconds;
}

TEST(rollscale, octavesAndPercussionRows) {
    // Channel 9 is percussion: its keys get rows of their own, numbered from 1 with the highest
    // key first, and leave the melodic range alone.
    const rollscale scale = rollscaleof(
        tunewith({{0, 100, 0, 62}, {0, 100, 0, 75}, {0, 100, 9, 38}, {0, 100, 9, 42}, {0, 100, 9, 38}}, 2000));
    EXPECT_EQ(scale.highestkey, 83);   // B5 tops the octave of the highest key
    EXPECT_EQ(scale.melodicrows, 24);  // C4..B5
    EXPECT_EQ(scale.percussionkeys[42], 1);
    EXPECT_EQ(scale.percussionkeys[38], 2);
    EXPECT_EQ(scale.percussionkeys[36], 0);
    EXPECT_EQ(scale.lanetop, scale.plottop + 24 * pitchrowheight + 14);
}

}  // namespace
}  // namespace tonwerk
