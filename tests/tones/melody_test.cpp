// Picking the melody from the tones of a tune: the highest tone at each onset,
// until the next onset or its own end, with pauses in the gaps; times in
// samples at 8 kHz.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/midichannels.h"
#include "tones/melody.h"

namespace tonwerk {

// Compares keys and lengths alone. It stands outside the unnamed namespace so that the vector
// comparison in the expectations finds it by argument lookup.
bool operator==(const melodynote& a, const melodynote& b) {
    return a.key == b.key && a.length == b.length;
}

// The cast makes the key print as a number even if its type is a character type.
void PrintTo(const melodynote& n, std::ostream* os) {
    *os << "(" << int(n.key) << ", " << n.length << ")";
}

namespace {

// A tone as the conversion hands it out, at 500,000 microseconds per quarter note.
tonedetail tone(std::uint8_t key, std::uint32_t delay, std::uint32_t duration, std::uint8_t channel = 0,
                bool stored = true) {
    tonedetail detail;
    // The delay runs from this tone's start to the start of the next one, so a tone's place in a
    // case is the sum of the delays before it. After the last tone a delay longer than the
    // duration adds no pause.
    detail.line.delay = delay;
    detail.line.duration = duration;
    detail.channel = channel;
    detail.key = key;
    detail.stored = stored;
    detail.tempo = 500000;
    return detail;
}

// The tone as it comes when the part leaves it out.
tonedetail outside(tonedetail detail) {
    // Both flags are cleared, unlike the case of only stored tones, where stored alone is false.
    // The delay of 500 in the case below must not count: with it key 62 would start at 1500 and
    // key 60 would last 1500 instead of 1000.
    detail.stored = false;
    detail.inpart = false;
    return detail;
}

struct pickcase {
    const char* name;
    std::vector<tonedetail> tones;
    std::vector<melodynote> notes;
};

// In the strummed chord the tones start at 0, 80 and 239, within the 240 samples that make 30 ms,
// and the one at 240 opens the next onset. Key 67 wins and is counted from the onset at 0, not
// from its own start at 80, hence 240. Keys outside the device's range move by whole octaves: 20
// goes up two to 44, 120 down two to 96.
TEST(melodypicker, theTopVoiceOfTheTones) {
    const pickcase cases[] = {
        {"notes one after the other", {tone(60, 1000, 1000), tone(62, 1000, 1000)}, {{60, 1000}, {62, 1000}}},
        {"the highest of a chord", {tone(60, 0, 1000), tone(67, 0, 1000), tone(64, 1000, 1000), tone(62, 1000, 500)},
         {{67, 1000}, {62, 500}}},
        {"of two equal keys the longer", {tone(60, 0, 500), tone(60, 1000, 800), tone(62, 1000, 1000)},
         {{60, 800}, {melodypause, 200}, {62, 1000}}},
        {"a strummed chord as one onset, less than 30 ms from its first tone",
         {tone(60, 80, 900), tone(67, 159, 900), tone(64, 1, 900), tone(62, 1000, 500)},
         {{67, 240}, {62, 500}}},
        {"a note cut at the next onset", {tone(60, 1000, 3000), tone(55, 1000, 1000)}, {{60, 1000}, {55, 1000}}},
        {"a gap as a pause", {tone(60, 3000, 1000), tone(62, 0, 1000)}, {{60, 1000}, {melodypause, 2000}, {62, 1000}}},
        {"no percussion",
         {tone(30, 0, 5000, percussionchannel), tone(60, 2000, 1000), tone(81, 1000, 1000, percussionchannel),
          tone(62, 0, 1000)},
         {{60, 1000}, {melodypause, 2000}, {62, 1000}}},
        {"silence before the first note left out", {tone(90, 4000, 1000, percussionchannel), tone(60, 0, 1000)},
         {{60, 1000}}},
        {"the keys the device plays", {tone(20, 1000, 1000), tone(120, 1000, 1000)}, {{44, 1000}, {96, 1000}}},
        {"only stored tones", {tone(60, 1000, 1000), tone(62, 1000, 1000, 0, false)}, {{60, 1000}}},
        {"a note of no length", {tone(60, 1000, 0), tone(62, 0, 1000)}, {{60, 0}, {melodypause, 1000}, {62, 1000}}},
        {"only percussion", {tone(40, 1000, 1000, percussionchannel)}, {}},
        {"only the part's tones, placed by the part's delays",
         {tone(60, 1000, 3000), outside(tone(64, 500, 400)), tone(62, 1000, 1000)}, {{60, 1000}, {62, 1000}}},
    };
    for (const pickcase& c : cases) {
        SCOPED_TRACE(c.name);
        // A picker gathers tones until take, so each case needs its own.
        melodypicker picker;
        for (const tonedetail& detail : c.tones)
            picker.tone(detail);
        EXPECT_EQ(picker.take().notes, c.notes);
    }
}

// The beats are 60,000,000 / tempo * speed / 100, rounded: 700000 gives 85.7 and so 86, and
// 16777215 at speed 10 gives 0.36 and so 0. A tempo of 0 yields the largest 32-bit value.
TEST(melodypicker, theTempoAtTheFirstNoteAtTheRunsSpeed) {
    const struct {
        std::uint32_t tempo;
        std::uint16_t speed;
        std::uint32_t beats;
    } cases[] = {
        {500000, 100, 120}, {500000, 150, 180}, {600000, 100, 100}, {700000, 100, 86},
        {16777215, 10, 0}, {1, 1000, 600000000}, {0, 100, 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        melodypicker picker(c.speed);
        // The drum tone before the first note and the later note carry tempos of their own, which
        // would give 60 and 30 beats at speed 100; neither may reach the result.
        tonedetail drum = tone(40, 0, 10, percussionchannel);
        drum.tempo = 1000000;
        picker.tone(drum);
        tonedetail first = tone(60, 100, 100);
        first.tempo = c.tempo;
        picker.tone(first);
        tonedetail later = tone(62, 100, 100);
        later.tempo = 2000000;
        picker.tone(later);
        EXPECT_EQ(picker.take().beatsperminute, c.beats);
    }
}

}  // namespace
}  // namespace tonwerk
