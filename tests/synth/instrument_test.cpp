/*
 * Checks instruments by the voices they start. A note played on an instrument is rendered and
 * compared with a group that holds hand-written voices of the expected pitch, level, envelope and
 * hold. Both sides take the same path through rendergroup, so a difference points to the recipe
 * and not to the voices. The expected levels already include the attenuation passed to play, and
 * percussion cases also show which durations are ignored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "synth/instruments/drumsample.h"
#include "synth/instruments/melodic.h"
#include "synth/instruments/percussion.h"
#include "synth/voices/samplegen.h"
#include "synthhelp.h"

namespace tonwerk {
namespace {

using test::voicespec;
// Short names for the voice kinds keep the tables below readable. A row gives kind, pitch, level,
// slope, two tremolo values and the five envelope values.
constexpr auto sine = voicekind::sine;
constexpr auto trapezoid = voicekind::trapezoid;
constexpr auto noise = voicekind::noise;
constexpr auto pluck = voicekind::pluck;

// Samples compared: longer than every hold and release of the cases below.
constexpr std::size_t listen = 40000;

// What an instrument of type T renders for one note.
template <class T>
std::vector<std::int16_t> playnote(std::uint16_t freq, std::uint16_t duration, std::uint16_t attenuation) {
    test::voicegroup engine;
    // The instrument is made with new and handed to the group as its parent; nothing here deletes
    // it. Its voices are heard when the group renders.
    T& player = *new T(0, engine, engine.context);
    player.play(freq, duration, attenuation);
    return test::rendergroup(engine, listen);
}

// What the given voices render, held for duration samples.
std::vector<std::int16_t> playvoices(const std::vector<voicespec>& voices, std::uint16_t duration) {
    // Voices are added in the order of the list. A voice that clips the mix lowers its own level,
    // so for loud notes the order can change the samples.
    test::voicegroup group;
    for (const voicespec& v : voices)
        test::addvoice(group, v, duration);
    return test::rendergroup(group, listen);
}

TEST(organ, playsFivePartialsWithTremoloAndEnvelope) {
    // The attenuation of 1 is contained in the levels: the first partial is at 8 dB and is listed
    // as 9. The pitches are 1, 2, 3, 3 and 4 times the note.
    const std::vector<voicespec> voices = {
        {sine, 4400, 9, 0, 4, 10, {250, 8, 400, 2000, 150}},  {sine, 8800, 12, 0, 5, 10, {125, 8, 800, 1600, 150}},
        {sine, 13200, 14, 0, 6, 10, {75, 8, 200, 800, 100}},  {sine, 13200, 12, 0, 7, 10, {40, 8, 100, 1200, 400}},
        {sine, 17600, 19, 0, 8, 20, {20, 8, 100, 1400, 400}},
    };
    EXPECT_EQ(playnote<organ>(4400, 3000, 1), playvoices(voices, 3000));
}

TEST(organ, leavesOutAPartialAboveTheSixteenBitRange) {
    // The fourth multiple would be 80000, past 65535, and has to be dropped; cut to 16 bits it
    // would sound as 14464. 60000 still fits, so both third partials stay.
    const std::vector<voicespec> voices = {
        {sine, 20000, 8, 0, 4, 10, {250, 8, 400, 2000, 150}},  {sine, 40000, 11, 0, 5, 10, {125, 8, 800, 1600, 150}},
        {sine, 60000, 13, 0, 6, 10, {75, 8, 200, 800, 100}},   {sine, 60000, 11, 0, 7, 10, {40, 8, 100, 1200, 400}},
    };
    EXPECT_EQ(playnote<organ>(20000, 1000, 0), playvoices(voices, 1000));
}

TEST(chromatic, holdsShortNotesForTwoThousandSamples) {
    // The cast is needed because a + 11 is an int, which braces do not narrow to 16 bits.
    const auto voices = [](std::uint16_t a) {
        return std::vector<voicespec>{{sine, 5000, static_cast<std::uint16_t>(a + 11), 0, 0, 0, {40, 5, 80, 300, 60}},
                                      {sine, 10000, static_cast<std::uint16_t>(a + 15), 0, 0, 0, {40, 3, 100, 500, 80}}};
    };
    EXPECT_EQ(playnote<chromatic>(5000, 500, 2), playvoices(voices(2), 2000));
    // Shows that the hold makes an audible difference, without which the check above would pass
    // for an instrument that ignored the minimum.
    EXPECT_NE(playnote<chromatic>(5000, 500, 2), playvoices(voices(2), 500));
    // Beyond 2000 the duration counts as given.
    EXPECT_EQ(playnote<chromatic>(5000, 3000, 2), playvoices(voices(2), 3000));
}

TEST(melodic, otherRecipes) {
    struct recipecase {
        std::vector<std::int16_t> played;
        std::vector<voicespec> voices;
    };
    // The notes are rendered while this array is built, at an attenuation of 3 that is part of the
    // listed levels. The bell's upper pitches are 9/8 and 4/3 of 10000, cut to 11250 and 13333.
    const recipecase cases[] = {
        {playnote<piano>(2616, 4000, 3),
         {{pluck, 2616, 21, 0, 1, 10, {1, 0, 400, 2000, 50}}, {sine, 2616, 15, 0, 0, 0, {50, 6, 400, 4000, 150}}}},
        {playnote<strings>(2616, 4000, 3), {{sine, 2616, 18, 0, 0, 0, {50, 3, 500, 500, 5}}}},
        {playnote<bell>(10000, 4000, 3),
         {{trapezoid, 10000, 14, 15, 0, 0, {25, 4, 40, 75, 50}},
          {trapezoid, 11250, 14, 10, 0, 0, {30, 3, 40, 100, 75}},
          {trapezoid, 13333, 18, 15, 0, 0, {30, 5, 40, 150, 50}}}},
        {playnote<telephone>(4400, 4000, 3),
         {{sine, 4400, 7, 0, 0, 0, {80, 0, 0, 0, 5}}, {sine, 8800, 13, 0, 0, 0, {80, 0, 0, 0, 5}}}},
        {playnote<bass>(1000, 4000, 3),
         {{sine, 1000, 11, 0, 0, 0, {50, 5, 400, 4000, 150}}, {sine, 2000, 15, 0, 0, 0, {50, 3, 400, 2000, 250}}}},
        {playnote<synthbass>(1000, 4000, 3),
         {{pluck, 1000, 15, 0, 0, 0, {1, 0, 400, 2000, 50}}, {sine, 1000, 11, 0, 0, 0, {50, 5, 400, 4000, 150}}}},
    };
    int index = 0;
    for (const recipecase& c : cases)
        EXPECT_EQ(c.played, playvoices(c.voices, 4000)) << "case " << index++;
}

TEST(cowbell, dividesBeforeMultiplying) {
    // The ratios are 9/8, 4/3 and 3/2 of 20500. Dividing first gives 2562 * 9 = 23058 and 6833 * 4
    // = 27332; multiplying first would give 23062 and 27333.
    const std::vector<voicespec> voices = {
        {trapezoid, 20500, 6, 5, 0, 0, {50, 4, 40, 75, 300}},   {trapezoid, 23058, 4, 10, 0, 0, {40, 3, 40, 100, 500}},
        {trapezoid, 27332, 9, 15, 0, 0, {20, 5, 40, 150, 600}}, {trapezoid, 30750, 13, 20, 0, 0, {10, 8, 40, 180, 650}},
    };
    // The cowbell has a fixed pitch and a hold of 600 samples, so the 9999 has no effect.
    EXPECT_EQ(playnote<cowbell>(56, 9999, 1), playvoices(voices, 600));
}

TEST(percussive, hiHatKeysPlayNoiseAndTwoTrapezoids) {
    // The trapezoids lie at 10/3 and 3 times the noise pitch, with the division first: 10465 / 3 =
    // 3488, times 10 is 34880.
    const std::vector<voicespec> voices = {
        {noise, 10465, 4, 0, 0, 0, {50, 6, 50, 4, 25}},
        {trapezoid, 34880, 7, 10, 0, 0, {50, 8, 50, 10, 25}},
        {trapezoid, 31395, 7, 10, 0, 0, {50, 8, 50, 8, 25}},
    };
    EXPECT_EQ(playnote<percussive>(42, 5, 1), playvoices(voices, 600));
    EXPECT_EQ(playnote<percussive>(44, 5, 1), playvoices(voices, 600));
}

TEST(percussive, otherKeysAndPitchesLeaveOutTheTooHighOvertone) {
    // At 20930 the 10/3 overtone would be 6976 * 10 = 69760, past 65535, and is left out; three
    // times the pitch, 62790, still fits.
    const std::vector<voicespec> voices = {
        {noise, 20930, 4, 0, 0, 0, {50, 6, 50, 4, 25}},
        {trapezoid, 62790, 7, 10, 0, 0, {50, 8, 50, 8, 25}},
    };
    EXPECT_EQ(playnote<percussive>(80, 5, 1), playvoices(voices, 600));
    // A value that is no key at all takes the same default pitch as key 80.
    EXPECT_EQ(playnote<percussive>(4400, 5, 1), playvoices(voices, 600));
}

TEST(percussive, cymbalKeysPlayTheWholeRecording) {
    test::voicegroup group;
    // The duration of 1 does not shorten the recording, and the 49 given here serves for the other
    // cymbal keys too, which must sound the same.
    new samplegen(group, 49, 1, 15, drumsample);
    const std::vector<std::int16_t> expected = test::rendergroup(group, listen);
    for (const std::uint16_t key : {49, 52, 55, 57})
        EXPECT_EQ(playnote<percussive>(key, 1, 1), expected) << key;
    // A nonzero last sample shows that the comparison reaches the end of the recording and not
    // just silence.
    EXPECT_NE(expected[drumlength - 1], 0);
}

TEST(drum, keysChoosePitchAndHold) {
    struct drumkey {
        std::uint16_t key;
        std::uint16_t pitch;
        std::uint16_t hold;
    };
    // Keys 35 and 36 share a pitch and the longer hold of 9600; the other keys listed hold for
    // 7200.
    const drumkey cases[] = {{36, 654, 9600}, {45, 2200, 7200}, {64, 9323, 7200}, {35, 654, 9600},
                             {41, 1468, 7200}, {60, 5233, 7200}, {61, 4400, 7200}, {77, 6593, 7200}};
    for (const drumkey& c : cases) {
        const std::vector<voicespec> voices = {{noise, c.pitch, 5, 0, 0, 0, {50, 36, 1, 50, 0}},
                                               {sine, c.pitch, 9, 0, 0, 0, {25, 0, 1, 30, 0}}};
        // The note's duration of 100 is ignored in favour of the hold that belongs to the key.
        EXPECT_EQ(playnote<drum>(c.key, 100, 2), playvoices(voices, c.hold)) << c.key;
    }
}

TEST(snare, keysChoosePitch) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{38, 2616}, {39, 5232}, {40, 2937}};
    for (const auto& [key, pitch] : cases) {
        // Noise and sine share the pitch of the key and are held for 2400 samples whatever the
        // note asks for.
        const std::vector<voicespec> voices = {{noise, pitch, 9, 0, 0, 0, {25, 0, 1, 15, 20}},
                                               {sine, pitch, 12, 0, 0, 0, {25, 0, 1, 25, 0}}};
        EXPECT_EQ(playnote<snare>(key, 100, 2), playvoices(voices, 2400)) << key;
    }
}

// Blocks of 100 samples, so that both notes see the same block boundaries
// as when they play alone.
TEST(instrument, notesOfOneInstrumentSoundIndependently) {
    test::voicegroup engine;
    strings& player = *new strings(0, engine, engine.context);
    player.play(4400, 1000, 0);
    // The second note starts after one block of 100, while the first is still held. A voice
    // lingers at 60 dB until its last call ends, so a shift by a whole block keeps the tails
    // alike.
    std::vector<std::int16_t> both = test::rendergroup(engine, 100);
    player.play(4400, 1000, 0);
    const std::vector<std::int16_t> rest = test::rendergroup(engine, 3000, 100);
    both.insert(both.end(), rest.begin(), rest.end());

    test::voicegroup first;
    test::addvoice(first, {sine, 4400, 15, 0, 0, 0, {50, 3, 500, 500, 5}}, 1000);
    std::vector<std::int16_t> expected = test::rendergroup(first, 3100, 100);
    test::voicegroup second;
    test::addvoice(second, {sine, 4400, 15, 0, 0, 0, {50, 3, 500, 500, 5}}, 1000);
    const std::vector<std::int16_t> later = test::rendergroup(second, 3000, 100);
    // The second note is added 100 samples late. Two voices at 15 dB or more below full scale
    // cannot pass the 16-bit range together, so a plain sum equals the mix.
    for (std::size_t i = 0; i < 3000; ++i)
        expected[100 + i] = static_cast<std::int16_t>(expected[100 + i] + later[i]);
    EXPECT_EQ(both, expected);
}

}  // namespace
}  // namespace tonwerk
