// Picking the melody from the tones of a tune: the highest tone at each onset,
// until the next onset or its own end, with pauses in the gaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/midichannels.h"
#include "tones/melody.h"

namespace tonwerk {

bool operator==(const melodynote& a, const melodynote& b) {
    return a.key == b.key && a.length == b.length;
}

void PrintTo(const melodynote& n, std::ostream* os) {
    *os << "(" << int(n.key) << ", " << n.length << ")";
}

namespace {

// A tone as the conversion hands it out, at 500,000 microseconds per quarter note.
tonedetail tone(std::uint8_t key, std::uint32_t delay, std::uint32_t duration, std::uint8_t channel = 0,
                bool stored = true) {
    tonedetail detail;
    detail.line.delay = delay;
    detail.line.duration = duration;
    detail.channel = channel;
    detail.key = key;
    detail.stored = stored;
    detail.tempo = 500000;
    return detail;
}

struct pickcase {
    const char* name;
    std::vector<tonedetail> tones;
    std::vector<melodynote> notes;
};

TEST(melodypicker, theTopVoiceOfTheTones) {
    const pickcase cases[] = {
        {"notes one after the other", {tone(60, 100, 100), tone(62, 100, 100)}, {{60, 100}, {62, 100}}},
        {"the highest of a chord", {tone(60, 0, 100), tone(67, 0, 100), tone(64, 100, 100), tone(62, 100, 50)},
         {{67, 100}, {62, 50}}},
        {"of two equal keys the longer", {tone(60, 0, 50), tone(60, 100, 80), tone(62, 100, 100)},
         {{60, 80}, {melodypause, 20}, {62, 100}}},
        {"a note cut at the next onset", {tone(60, 100, 300), tone(55, 100, 100)}, {{60, 100}, {55, 100}}},
        {"a gap as a pause", {tone(60, 300, 100), tone(62, 0, 100)}, {{60, 100}, {melodypause, 200}, {62, 100}}},
        {"no percussion", {tone(30, 0, 500, percussionchannel), tone(60, 200, 100), tone(81, 100, 100, percussionchannel),
                           tone(62, 0, 100)},
         {{60, 100}, {melodypause, 200}, {62, 100}}},
        {"silence before the first note left out", {tone(90, 400, 100, percussionchannel), tone(60, 0, 100)},
         {{60, 100}}},
        {"the keys the device plays", {tone(20, 100, 100), tone(120, 100, 100)}, {{44, 100}, {96, 100}}},
        {"only stored tones", {tone(60, 100, 100), tone(62, 100, 100, 0, false)}, {{60, 100}}},
        {"a note of no length", {tone(60, 100, 0), tone(62, 0, 100)}, {{60, 0}, {melodypause, 100}, {62, 100}}},
        {"only percussion", {tone(40, 100, 100, percussionchannel)}, {}},
    };
    for (const pickcase& c : cases) {
        SCOPED_TRACE(c.name);
        melodypicker picker;
        for (const tonedetail& detail : c.tones)
            picker.tone(detail);
        EXPECT_EQ(picker.take().notes, c.notes);
    }
}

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
