// The timeline merge: tie order, interleaving of tracks, 32-bit distances,
// note-off folding and consumption from the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "midi/midibytes.h"
#include "midi/midifread.h"

namespace tonwerk {
namespace {

using midibytes::timelinetext;

// One note-on of velocity 100 per delta on the given channel, keys counting up from firstkey.
void addtrack(midifread& reader, std::uint8_t channel, std::uint8_t firstkey,
              const std::vector<std::uint32_t>& deltas) {
    reader.midifrewind();
    std::uint8_t key = firstkey;
    for (std::uint32_t delta : deltas) {
        trackevent event;
        event.status = static_cast<std::uint16_t>(0x90 | channel);
        event.delta = delta;
        event.data[0] = key++;
        event.data[1] = 100;
        reader.midifaddnote(event);
    }
}

struct mergecase {
    std::vector<std::uint32_t> first;    // deltas of the track on channel 0, keys from 60
    std::vector<std::uint32_t> second;   // deltas of the track on channel 1, keys from 70
    const char* timeline;
};

TEST(timeline, tracksMergeInTimeOrder) {
    const mergecase cases[] = {
        // Equal times: the earlier track first.
        {{0, 96}, {0, 96}, "+0 base=96 +0 0/60/100/255 +0 1/70/100/255 +96 0/61/100/255 +0 1/71/100/255"},
        // Interleaving keeps every earlier node at its absolute time.
        {{0, 100, 100}, {50, 100},
         "+0 base=96 +0 0/60/100/255 +50 1/70/100/255 +50 0/61/100/255 +50 1/71/100/255 +50 0/62/100/255"},
        // Gaps of 65,536 ticks and more are kept whole.
        {{0, 70000}, {69999, 2}, "+0 base=96 +0 0/60/100/255 +69999 1/70/100/255 +1 0/61/100/255 +1 1/71/100/255"},
        {{}, {5}, "+0 base=96 +5 1/70/100/255"},
    };
    for (const mergecase& test : cases) {
        midibytes::testreader file(16);
    midifread& reader = file.reader;
        reader.midifaddtimebase(96);
        addtrack(reader, 0, 60, test.first);
        addtrack(reader, 1, 70, test.second);
        EXPECT_EQ(timelinetext(reader), test.timeline);
    }
}

TEST(timeline, manyTracksMergeAsOneStableSortByTime) {
    // Random tracks with many equal times: the timeline is every event sorted
    // by its tick, ties in the order of the tracks and, within one, of the file.
    std::mt19937 random(26);
    for (int tune = 0; tune < 20; ++tune) {
        struct placed {
            std::uint64_t tick;
            std::uint8_t channel, key;
        };
        std::vector<placed> expected;
        midibytes::testreader file(16);
        midifread& reader = file.reader;
        reader.midifaddtimebase(96);
        const int tracks = 1 + static_cast<int>(random() % 40);
        for (int track = 0; track < tracks; ++track) {
            std::vector<std::uint32_t> deltas(random() % 30);
            std::uint64_t tick = 0;
            for (std::uint32_t& delta : deltas) {
                delta = random() % 3 == 0 ? 0 : random() % 5;
                tick += delta;
                expected.push_back({tick, static_cast<std::uint8_t>(track % 16),
                                    static_cast<std::uint8_t>(track + (&delta - deltas.data()))});
            }
            addtrack(reader, static_cast<std::uint8_t>(track % 16), static_cast<std::uint8_t>(track), deltas);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const placed& a, const placed& b) { return a.tick < b.tick; });
        std::string text = "+0 base=96";
        std::uint64_t previous = 0;
        for (const placed& event : expected) {
            text += " +" + std::to_string(event.tick - previous) + ' ' + std::to_string(event.channel) + '/' +
                    std::to_string(event.key) + "/100/255";
            previous = event.tick;
        }
        EXPECT_EQ(timelinetext(reader), text) << tune;
    }
}

TEST(timeline, insertsAfterReadingGoOnFromTheCursor) {
    midibytes::testreader file(16);
    midifread& reader = file.reader;
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {10, 10});
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +10 0/60/100/255 +10 0/61/100/255");
    // Without a rewind the cursor stays on the last note, at tick 20.
    trackevent event;
    event.status = 0x91;
    event.delta = 5;
    event.data[0] = 70;
    event.data[1] = 100;
    reader.midifaddnote(event);
    addtrack(reader, 2, 80, {15});
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +10 0/60/100/255 +5 2/80/100/255 +5 0/61/100/255 +5 1/70/100/255");
    // The first node left keeps its distance from the ones taken, and a
    // rewind puts the cursor on it.
    delete reader.midiftake();
    delete reader.midiftake();
    addtrack(reader, 3, 90, {0});
    EXPECT_EQ(timelinetext(reader), "+5 2/80/100/255 +0 3/90/100/255 +5 0/61/100/255 +5 1/70/100/255");
}

TEST(timeline, noteOffFoldsIntoVelocityZero) {
    midibytes::testreader file(16);
    midifread& reader = file.reader;
    reader.midifaddtimebase(96);
    reader.midifrewind();
    const std::uint16_t statuses[] = {0x8A, 0x9A, 0x9F};
    for (std::uint16_t status : statuses) {
        trackevent event;
        event.status = status;
        event.delta = 1;
        event.data[0] = 64;
        event.data[1] = 64;
        reader.midifaddnote(event);
    }
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +1 10/64/0/255 +1 10/64/64/255 +1 15/64/64/255");
}

TEST(timeline, tempoAndTimeBaseNodes) {
    midibytes::testreader file(16);
    midifread& reader = file.reader;
    reader.midifaddtimebase(480);
    reader.midifrewind();
    reader.midifaddtempo(10, 400000);
    reader.midifaddtempo(0, 300000);
    EXPECT_EQ(timelinetext(reader), "+0 base=480 +10 tempo=400000 +0 tempo=300000");
    EXPECT_EQ(reader.timelinefirst()->kind, kindtimebase);
    EXPECT_EQ(reader.timelinefirst()->next->kind, kindtempo);
}

TEST(timeline, takeUnlinksFromTheFront) {
    midibytes::testreader file(16);
    midifread& reader = file.reader;
    EXPECT_EQ(reader.midiftake(), nullptr);
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {5, 7});
    const std::uint32_t distances[] = {0, 5, 7};
    for (std::uint32_t distance : distances) {
        eventnode* node = reader.midiftake();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->distance, distance);
        EXPECT_EQ(node->next, nullptr);
        delete node;
    }
    EXPECT_EQ(reader.midiftake(), nullptr);
    EXPECT_EQ(reader.timelinefirst(), nullptr);
}

TEST(timeline, readerFreesNodesStillHeld) {
    // The sanitizer build's leak check proves that the destructor frees the list.
    midibytes::testreader file(16);
    midifread& reader = file.reader;
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {0, 1, 2, 3});
    delete reader.midiftake();
    EXPECT_EQ(timelinetext(reader), "+0 0/60/100/255 +1 0/61/100/255 +2 0/62/100/255 +3 0/63/100/255");
}

}  // namespace
}  // namespace tonwerk
