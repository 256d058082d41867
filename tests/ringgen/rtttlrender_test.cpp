// The ring tone generator playing RTTTL texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/decibel.h"
#include "renderblocks.h"
#include "ringgen/ringgen.h"

namespace tonwerk {
namespace {

using testing::expectsilence;
using testing::renderblocks;
using testing::sineat;

struct envelope {
    std::uint16_t attack, decay, depthdb, sustain, release;
};

constexpr envelope driverenvelope{120, 180, 3, 600, 20};
constexpr envelope noenvelope{0, 0, 0, 0, 0};

ringgen fromtext(const char* text, const envelope& e, std::uint16_t repeatpause = 0) {
    return ringgen(text, repeatpause, e.attack, e.decay, e.depthdb, e.sustain, e.release);
}

// The attenuation of a note over its samples 0..length: the first phase that
// applies of attack, decay, sustain and release; none without an attack.
std::vector<std::uint16_t> attenuations(const envelope& e, std::uint32_t length) {
    std::vector<std::uint16_t> result;
    if (e.attack == 0)
        return std::vector<std::uint16_t>(length + 1, 0);
    const std::uint32_t depth = e.depthdb * 100u;
    const std::uint32_t decayend = std::uint32_t{e.attack} + e.decay;
    const std::uint32_t releasestart = length - e.release;
    std::uint16_t attenuation = 0;
    for (std::uint32_t t = 0; t <= length; ++t) {
        if (t <= e.attack)
            attenuation = static_cast<std::uint16_t>((e.attack - t) * 6000 / e.attack);
        else if (t <= decayend)
            attenuation = static_cast<std::uint16_t>(depth - depth * (decayend - t) / e.decay);
        else if (t <= releasestart)
            attenuation = static_cast<std::uint16_t>(attenuation + (e.sustain != 0 && (t - decayend) % e.sustain == 0 ? 100 : 0));
        else if (e.release != 0)
            attenuation = static_cast<std::uint16_t>(attenuation + 100);
        result.push_back(attenuation);
    }
    return result;
}

// A note of c at full level from start, attenuated by whole dB as the device
// does, over its samples 0..length or the first of them that are rendered.
void expectnote(const std::vector<std::int16_t>& samples, std::uint32_t start, const envelope& e,
                std::uint32_t length) {
    const std::vector<std::uint16_t> attenuation = attenuations(e, length);
    for (std::uint32_t t = 0; t <= length && start + t < samples.size(); ++t) {
        const std::int32_t value = sineat(t, 5233, 60);
        const auto factor = static_cast<std::int32_t>(dbfactor(static_cast<std::uint16_t>((attenuation[t] + 50) / 100)));
        const std::int32_t expected = attenuation[t] == 0 ? value : value * 10000 / factor;
        ASSERT_EQ(samples[start + t], expected) << "at " << start + t;
    }
}

TEST(rtttlRender, driverEnvelope) {
    const std::vector<std::uint16_t> shape = attenuations(driverenvelope, 16000);
    EXPECT_EQ(shape[0], 6000);     // 60 dB at the start
    EXPECT_EQ(shape[60], 3000);
    EXPECT_EQ(shape[120], 0);      // full level at the end of the attack
    EXPECT_EQ(shape[121], 2);
    EXPECT_EQ(shape[300], 300);    // 3 dB down at the end of the decay
    EXPECT_EQ(shape[899], 300);
    EXPECT_EQ(shape[900], 400);    // 1 dB more every 600 samples
    EXPECT_EQ(shape[15980], 2900);
    EXPECT_EQ(shape[16000], 4900); // 1 dB more at each of the last 20 samples

    ringgen ringer = fromtext("x:b=120:1c,1p", driverenvelope);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 36);
    expectnote(samples, 0, driverenvelope, 16000);
    expectsilence(samples, 16001, 32000);
    expectnote(samples, 32000, driverenvelope, 16000);
}

TEST(rtttlRender, envelopePhasesInOrder) {
    struct shape {
        const char* text;
        envelope e;
        std::uint32_t length;
    };
    const shape shapes[] = {
        {"x:b=120:16c,1p", {600, 600, 3, 600, 20}, 1000},    // the decay outlasts the release start
        {"x:b=120:16c,1p", {120, 180, 3, 600, 2000}, 1000},  // a release longer than the note never comes
        {"x:b=120:4c,1p", {120, 180, 6, 0, 0}, 4000},        // no sustain steps, no release
        {"x:b=120:4c,1p", {10, 10, 0, 1, 0}, 4000},          // the attenuation wraps at 16 bits
        {"x:b=120:4c,1p", {0, 180, 3, 600, 20}, 4000},       // no attack: no envelope at all
    };
    for (const shape& s : shapes) {
        ringgen ringer = fromtext(s.text, s.e);
        const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 6);
        expectnote(samples, 0, s.e, s.length);
        expectsilence(samples, s.length + 1, static_cast<std::uint32_t>(samples.size()));
    }
}

// Without a repeat pause the first note follows the last one at once; the two
// voices share the sample where one ends and the other starts.
TEST(rtttlRender, restartsWithoutAGap) {
    ringgen ringer = fromtext("x:d=4,o=6,b=63:c", noenvelope);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 24);
    for (std::uint32_t t = 0; t < samples.size(); ++t) {
        std::int32_t expected = sineat(t % 7619, 5233, 60);
        if (t >= 7619 && t % 7619 == 0)
            expected += sineat(7619, 5233, 60);
        ASSERT_EQ(samples[t], expected) << t;
    }
}

TEST(rtttlRender, restartsAfterARepeatPause) {
    struct repeat {
        const char* text;
        std::uint16_t pause;
        std::uint32_t restart;
    };
    const repeat repeats[] = {
        {"x:b=120:4c", 1000, 5000},      // a sounding last note: the pause follows it
        {"x:b=120:4c,8p", 4000, 8000},   // a shorter last pause is lengthened to the pause
        {"x:b=120:4c,8p", 1000, 6000},   // a longer one stays
    };
    for (const repeat& r : repeats) {
        ringgen ringer = fromtext(r.text, noenvelope, r.pause);
        const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 15);
        expectnote(samples, 0, noenvelope, 4000);
        expectsilence(samples, 4001, r.restart);
        expectnote(samples, r.restart, noenvelope, 4000);
    }
}

TEST(rtttlRender, aPauseIsQuietButHoldsItsTimeAndAVoice) {
    ringgen ringer = fromtext("x:b=120:8p,8c", noenvelope);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 7);
    expectsilence(samples, 0, 2000);
    expectnote(samples, 2000, noenvelope, 2000);
    expectsilence(samples, 4001, 6000);

    // Notes of 0 samples at one instant: eleven pauses leave a voice for the
    // one-sample c after them, twelve take them all.
    std::string pauses = "x:b=65535:";
    for (int p = 0; p < 11; ++p)
        pauses += "32p,";
    for (const bool crowded : {false, true}) {
        const std::string text = pauses + (crowded ? "32p,29c" : "29c");
        ringgen voices = fromtext(text.c_str(), noenvelope);
        std::vector<std::int16_t> played = renderblocks(voices, 4, 1);
        EXPECT_EQ(played[1], crowded ? 0 : sineat(1, 5233, 60)) << text;
        played[1] = 0;
        expectsilence(played, 0, blocksamples);
    }
}

TEST(rtttlRender, noteNotesRenderSilence) {
    for (const char* text : {"", "x", "x:d=4", "x:d=4,b=90:", "x::"}) {
        ringgen ringer = fromtext(text, driverenvelope, 100);
        std::uint8_t bytes[blocksamples];
        for (int block = 0; block < 5; ++block) {
            ringer.ringrender(4, bytes, nullptr, blocksamples, false);
            ASSERT_TRUE(std::all_of(std::begin(bytes), std::end(bytes), [](std::uint8_t b) { return b == 0xD5; }))
                << text;
        }
    }
}

TEST(rtttlRender, notesOfLengthZeroEndScheduling) {
    for (const char* text : {"x:b=65535:32c,32d,32p", "x:b=65535:64c", "x::,,,,,,,"}) {
        ringgen ringer = fromtext(text, driverenvelope);
        const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 10);
        expectsilence(samples, 0, static_cast<std::uint32_t>(samples.size()));
    }
}

// Notes of 0 and 1 samples: every call gives the first twelve notes a voice
// and then passes the text hundreds of times with no voice free.
TEST(rtttlRender, passesWithoutAFreeVoiceOnlyMoveTheTime) {
    ringgen ringer = fromtext("x:b=65535:32c,29c", noenvelope);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 4, 5);
    for (std::uint32_t t = 0; t < samples.size(); ++t) {
        const std::uint32_t offset = t % blocksamples;
        ASSERT_EQ(samples[t], offset >= 1 && offset <= 6 ? sineat(1, 5233, 60) : 0) << t;
    }
}

TEST(rtttlRender, everyNoteSoundsAtTheLevelFactorTimesFifteen) {
    ringgen ringer = fromtext("x:b=120:4a", noenvelope);
    const std::vector<std::int16_t> samples = renderblocks(ringer, 20, 5);   // 300 cut to 44
    for (std::uint32_t t = 0; t <= 4000; ++t)
        ASSERT_EQ(samples[t], sineat(t, 8800, 44)) << t;
}

}  // namespace
}  // namespace tonwerk
