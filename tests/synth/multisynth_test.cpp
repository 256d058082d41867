/*
 * Checks the engine that turns a list of tones into blocks of samples: when tones start, when the
 * tune ends, how it fades towards a time limit, and that engines do not influence one another. A
 * tone starts its note first, and its delay then gives the time to the next tone. The engine cuts
 * a block into chunks at the tone starts, and the fade counts these chunks. Expected samples come
 * from a second run with a different list or a far time limit, attenuated by hand where needed.
 */
#include "synth/engine/multisynth.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "audio/timing.h"
#include "synth/arith/samplearith.h"
#include "synth/instruments/melodic.h"
#include "synthhelp.h"

namespace tonwerk {
namespace {

// Far enough away that the fade does not touch these short tunes, so runs with it serve as the
// unfaded reference.
constexpr std::uint16_t forever = 3000;  // the driver's time limit in seconds
constexpr std::uint8_t organclass = 1;
constexpr std::uint8_t stringsclass = 2;
constexpr std::uint8_t bassclass = 10;
// No instrument belongs to this class, so its tones pass time in silence.
constexpr std::uint8_t noclass = 12;

// The samples of every block rendered, and the flag after each.
struct enginerun {
    std::vector<std::int16_t> samples;
    std::vector<bool> playing;
};

// Renders blocks of 960 as the driver does, until the tune ends or for at most maxblocks.
enginerun play(const std::vector<tonerec>& list, std::size_t maxblocks, std::uint8_t repeat = 0,
               std::uint16_t timelimit = forever) {
    // The engine gets a pointer into the caller's list, which outlives it here, and a 16-bit
    // count.
    multisynth engine(list.data(), static_cast<std::uint16_t>(list.size()), repeat, timelimit);
    enginerun run;
    // The flag is true before the first block even for an empty list, so at least one block is
    // rendered when maxblocks allows it.
    while (engine.stillplaying && run.playing.size() < maxblocks) {
        // Voices add to what the block holds, so it has to start at zero.
        std::vector<std::int16_t> block(blocksamples, 0);
        engine.render(block.data(), blocksamples);
        run.samples.insert(run.samples.end(), block.begin(), block.end());
        run.playing.push_back(engine.stillplaying);
    }
    return run;
}

tonerec organnote(std::uint16_t delay, std::uint16_t duration = 20000) {
    return {organclass, 15, 4400, delay, duration};
}

TEST(multisynth, startsEachToneAtItsExactSample) {
    // The silent tone moves the organ to sample 2000, in the middle of the third block, which
    // needs a chunk border there.
    const enginerun late = play({{noclass, 0, 0, 2000, 0}, organnote(8000)}, 20);
    const enginerun early = play({organnote(8000)}, 20);
    ASSERT_EQ(late.samples.size(), 11 * blocksamples);  // ends in the block covering 10000
    EXPECT_TRUE(std::all_of(late.samples.begin(), late.samples.begin() + 2000, [](std::int16_t s) { return s == 0; }));
    // Sample 2000 itself is 0, where the sines start, so the next one is tested.
    EXPECT_NE(late.samples[2001], 0);
    EXPECT_TRUE(std::equal(late.samples.begin() + 2000, late.samples.end(), early.samples.begin()));
}

TEST(multisynth, aToneWithoutInstrumentOnlyTakesItsTime) {
    // 100 + 800 is the same wait as 900, and the 9000 given as the silent tone's duration adds
    // nothing. The delays sum to 1900, which takes two blocks of 960.
    const enginerun gap = play({organnote(100, 500), {noclass, 15, 4400, 800, 9000}, organnote(1000, 500)}, 20);
    const enginerun plain = play({organnote(900, 500), organnote(1000, 500)}, 20);
    EXPECT_EQ(gap.samples, plain.samples);
    EXPECT_EQ(gap.samples.size(), 2 * blocksamples);
}

TEST(multisynth, tonesWithoutDelayStartTogether) {
    const tonerec bassnote = {bassclass, 12, 1100, 1000, 3000};
    const tonerec chordorgan = organnote(0, 3000);
    // The second tone in the list carries the delay of 1000 in both orders, so the two tunes have
    // the same length and differ only in which note is started first.
    tonerec lateorgan = organnote(1000, 3000);
    tonerec firstbass = bassnote;
    firstbass.delay = 0;
    EXPECT_EQ(play({chordorgan, bassnote}, 5).samples, play({firstbass, lateorgan}, 5).samples);
}

TEST(multisynth, mapsLevelStepsToAttenuation) {
    // The index is the level step and the value its attenuation in decibels: step 0 gives 30, step
    // 15 gives 1, and the last two steps give 0.
    const std::uint16_t map[] = {30, 24, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1, 0, 0};
    for (std::uint8_t step = 0; step < std::size(map); ++step) {
        const enginerun run = play({{stringsclass, step, 4400, 4000, 1000}}, 10);
        test::voicegroup host;
        strings& player = *new strings(0, host, host.context);
        player.play(4400, 1000, map[step]);
        // The delay of 4000 ends in the fifth block, so both sides have 4800 samples. int{step}
        // prints a number where the 8-bit type would print a character.
        EXPECT_EQ(run.samples, test::rendergroup(host, 5 * blocksamples)) << int{step};
    }
}

TEST(multisynth, endsInTheBlockCoveringTheLastDelayAndCompletesIt) {
    const enginerun ending = play({organnote(8000, 9000)}, 20);
    // A silent tone after the organ keeps this run going past 8000, so it shows what the ninth
    // block, 7680 to 8639, holds when the tune does not end in it.
    const enginerun going = play({organnote(8000, 9000), {noclass, 0, 0, 1000, 0}}, 20);
    ASSERT_EQ(ending.playing.size(), 9u);
    EXPECT_TRUE(ending.playing[7]);
    EXPECT_FALSE(ending.playing[8]);
    EXPECT_TRUE(going.playing[8]);
    EXPECT_TRUE(std::equal(ending.samples.begin(), ending.samples.end(), going.samples.begin()));
    // The organ is held for 9000 samples, so a block cut off at 8000 would show here as silence.
    EXPECT_NE(ending.samples.back(), 0);
}

TEST(multisynth, fadesOutPerChunkAndStopsAtTheTimeLimit) {
    // Delays of 960 put the tone starts on block borders, so a block is one chunk and the fade
    // rises by 1 dB per block.
    const std::vector<tonerec> list(20, organnote(960, 500));
    const enginerun reference = play(list, 12);
    // The limit of 1 second is 8000 samples: eight blocks take 7680 and leave 320, too few for a
    // ninth chunk of 960.
    multisynth engine(list.data(), 20, 0, 1);
    for (std::uint16_t block = 1; block <= 8; ++block) {
        std::vector<std::int16_t> samples(blocksamples, 0);
        engine.render(samples.data(), blocksamples);
        std::vector<std::int16_t> expected(reference.samples.begin() + (block - 1) * blocksamples,
                                           reference.samples.begin() + block * blocksamples);
        attenuateblock(expected.data(), blocksamples, static_cast<std::uint16_t>(block * 100));
        EXPECT_EQ(samples, expected) << "block " << block;
        EXPECT_TRUE(engine.stillplaying);
    }
    std::vector<std::int16_t> ninth(blocksamples, 1234);
    engine.render(ninth.data(), blocksamples);  // 320 samples left: not rendered
    EXPECT_FALSE(engine.stillplaying);
    // The 1234 shows that the refused block is not even attenuated.
    EXPECT_TRUE(std::all_of(ninth.begin(), ninth.end(), [](std::int16_t s) { return s == 1234; }));
}

TEST(multisynth, fadeRisesOncePerChunk) {
    const std::vector<tonerec> list(8, organnote(480, 500));
    const enginerun reference = play(list, 1);
    multisynth engine(list.data(), 8, 0, 3);  // 24000 samples: the fade rises from the start
    std::vector<std::int16_t> samples(blocksamples, 0);
    engine.render(samples.data(), blocksamples);
    std::vector<std::int16_t> expected = reference.samples;
    attenuateblock(expected.data(), 480, 100);
    // The tone at 480 cuts the block in two, so the second half is already 2 dB down.
    attenuateblock(expected.data() + 480, 480, 200);
    EXPECT_EQ(samples, expected);
}

TEST(multisynth, aChunkThatFitsAfterTheLimitIsRenderedAtTheFullFade) {
    // Limit 1 s: block 9 starts at 7680 with 320 samples left. Its chunk up
    // to the tone at 8380 does not fit and advances nothing; the rest of the
    // block (260) fits and continues the voices at 60 dB.
    const std::vector<tonerec> list = {organnote(8380, 9000), {noclass, 0, 0, 900, 0}};
    const enginerun reference = play(list, 9);
    multisynth engine(list.data(), 2, 0, 1);
    std::vector<std::int16_t> samples(blocksamples);
    for (int block = 0; block < 9; ++block) {
        // Clearing before each call leaves only the ninth block to check.
        std::fill(samples.begin(), samples.end(), 0);
        engine.render(samples.data(), blocksamples);
    }
    EXPECT_FALSE(engine.stillplaying);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 700, [](std::int16_t s) { return s == 0; }));
    // The expected samples are taken from 7680 and not from 8380: the chunk of 700 that did not
    // fit moved no voice on, so the sound resumes where block 8 stopped.
    std::vector<std::int16_t> expected(reference.samples.begin() + 7680, reference.samples.begin() + 7940);
    attenuateblock(expected.data(), 260, 6000);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), samples.begin() + 700));
    // At 60 dB little is left of the sound; this makes sure that the comparison is not between two
    // silences.
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](std::int16_t s) { return s != 0; }));
}

TEST(multisynth, repeatStartsTheListAgainWithoutAGap) {
    const enginerun repeated = play({organnote(500, 300)}, 3, 1);
    // Three blocks are 2880 samples, more than five passes of 500, so six written tones are
    // enough. That the repeated run is still going shows that a repeat of 1 is not a count.
    const enginerun written = play(std::vector<tonerec>(6, organnote(500, 300)), 3);
    EXPECT_EQ(repeated.samples, written.samples);
    EXPECT_TRUE(repeated.playing.back());
}

// If no pass takes time, starting over would never get beyond the same sample. The engine ends
// after one block instead, and a chord without delays is still heard in it.
TEST(multisynth, repeatWithoutTimeToPassEnds) {
    const enginerun empty = play({}, 3, 1);
    EXPECT_EQ(empty.playing, std::vector<bool>{false});
    EXPECT_TRUE(std::all_of(empty.samples.begin(), empty.samples.end(), [](std::int16_t s) { return s == 0; }));
    const enginerun chord = play({organnote(0), {bassclass, 15, 1100, 0, 4000}}, 3, 1);
    EXPECT_EQ(chord.playing, std::vector<bool>{false});
    EXPECT_NE(chord.samples[500], 0);
}

TEST(multisynth, sameTuneSameSamples) {
    std::vector<tonerec> tune;
    for (std::uint16_t i = 0; i < 60; ++i) {
        const auto instclass = static_cast<std::uint8_t>(i % 13);
        // For these classes the pitch field takes a key number, here from 35 to 81; the others get
        // a frequency.
        const bool keyed = instclass == 3 || (instclass >= 6 && instclass <= 7) || instclass == 9;
        const auto freq = static_cast<std::uint16_t>(keyed ? 35 + i % 47 : 1000 + 97 * i);
        tune.push_back({instclass, static_cast<std::uint8_t>(i % 16), freq, static_cast<std::uint16_t>(i % 3 * 150),
                        static_cast<std::uint16_t>(200 + 31 * i)});
    }
    const enginerun first = play(tune, 400);
    const enginerun second = play(tune, 400);
    EXPECT_EQ(first.samples, second.samples);
    // The delays 0, 150 and 300 come 20 times each, 9000 samples in all, which need ten blocks of
    // 960.
    EXPECT_EQ(first.samples.size(), 10 * blocksamples);  // 9000 samples of delays
    EXPECT_FALSE(first.playing.back());
}

// A dense tune of every class, about ten notes sounding at a time, with
// clips, noise, plucks, tremolos, kept voices and sine cycles.
std::vector<tonerec> densetune() {
    const std::uint16_t pitches[13] = {2616, 3296, 3920, 42, 5233, 4400, 36, 38, 6593, 56, 1100, 1468, 4400};
    const std::uint16_t cymbals[4] = {49, 52, 80, 44};
    std::vector<tonerec> tune;
    for (std::uint16_t i = 0; i < 300; ++i) {
        const auto instclass = static_cast<std::uint8_t>(i % 13);
        // The percussion tones take turns among two cymbals, a default key and a hi-hat, so
        // recordings, noise and trapezoids all occur.
        const std::uint16_t freq = instclass == 3 ? cymbals[i / 13 % 4] : pitches[instclass];
        // Levels run from 0 to 16, and delays of 0 make some tones start together. Durations from
        // 0 to 6000 against a mean delay of 200 make the notes overlap.
        tune.push_back({instclass, static_cast<std::uint8_t>(i % 17), freq, static_cast<std::uint16_t>(i % 5 * 100),
                        static_cast<std::uint16_t>(i % 7 * 1000)});
    }
    return tune;
}

// FNV-1a over the samples of the dense tune; pins every sample of the
// renderer at once.
TEST(multisynth, denseTuneRendersTheKnownSamples) {
    const enginerun run = play(densetune(), 1000);
    std::uint64_t hash = 14695981039346656037u;
    for (const std::int16_t s : run.samples) {
        // The cast keeps a negative sample to its 16 bits; sign extension would set the upper bits
        // of the hash as well. A whole sample is taken per step, not a byte.
        hash ^= static_cast<std::uint16_t>(s);
        hash *= 1099511628211u;
    }
    // The 300 delays average 200, so the tune lasts 60000 samples, or 62.5 blocks.
    EXPECT_EQ(run.samples.size(), 63 * blocksamples);
    // Any change to the sound changes this number, even by one unit in one sample. After an
    // intended change it has to be taken from a new run.
    EXPECT_EQ(hash, 11206610895191728179u);
}

// Every engine starts from nothing: what one engine kept, drew or built
// changes nothing in the next, and a new engine has nothing kept.
TEST(multisynth, rendersATuneAlikeWhateverRanBeforeAndLeavesNothingBehind) {
    const std::vector<tonerec> dense = densetune();
    const std::vector<tonerec> other(dense.rbegin(), dense.rend());
    const enginerun first = play(dense, 1000);
    const enginerun between = play(other, 1000);
    // The run in between must really differ, or it could not show that leftovers from another tune
    // do no harm.
    EXPECT_NE(between.samples, first.samples);
    EXPECT_EQ(play(dense, 1000).samples, first.samples);
    const multisynth fresh(dense.data(), static_cast<std::uint16_t>(dense.size()), 0, forever);
    EXPECT_EQ(fresh.keptsamples(), 0u);
}

TEST(multisynth, enginesInTwoThreadsRenderAsEachAlone) {
    const std::vector<tonerec> dense = densetune();
    const std::vector<tonerec> other(dense.rbegin(), dense.rend());
    const enginerun alonedense = play(dense, 1000);
    const enginerun aloneother = play(other, 1000);
    enginerun together[2];
    // Each thread writes its own element and only reads the shared lists. The results are compared
    // after both joins, when the writes are complete.
    std::thread a([&] { together[0] = play(dense, 1000); });
    std::thread b([&] { together[1] = play(other, 1000); });
    a.join();
    b.join();
    EXPECT_EQ(together[0].samples, alonedense.samples);
    EXPECT_EQ(together[1].samples, aloneother.samples);
}

TEST(multisynth, deletesSoundingVoicesThroughTheBaseClass) {
    std::vector<tonerec> tune;
    // Twelve delays of 10 start a tone of each class within the first 120 samples, and the long
    // durations keep held voices sounding when the engine is deleted.
    for (std::uint8_t c = 0; c < 12; ++c)
        tune.push_back({c, 15, static_cast<std::uint16_t>(c == 3 ? 49 : 40 + c), 10, 30000});
    // The pointer type makes the deletion go through mixgroup, so its destructor has to be virtual
    // for the engine's own part to be destroyed.
    std::unique_ptr<mixgroup> engine = std::make_unique<multisynth>(tune.data(), 12, 0, forever);
    std::vector<std::int16_t> samples(blocksamples, 0);
    static_cast<multisynth&>(*engine).render(samples.data(), blocksamples);
    EXPECT_NE(samples[200], 0);
    engine.reset();  // the sanitizer build checks that every voice is freed
}

}  // namespace
}  // namespace tonwerk
