// The timeline merge: tie order, interleaving of tracks, 32-bit distances,
// note-off folding and consumption from the front.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/midifread.h"

namespace tonwerk {
namespace {

struct nodeview {
    std::uint32_t distance;
    std::uint8_t kind;
    std::uint8_t key;
    bool operator==(const nodeview&) const = default;
};

std::vector<nodeview> listof(const midifread& reader) {
    std::vector<nodeview> nodes;
    for (const eventnode* node = reader.timelinefirst(); node != nullptr; node = node->next)
        nodes.push_back({node->distance, node->kind, node->key});
    return nodes;
}

// One note-on per delta on the given channel, keys counting up from firstkey.
void addtrack(midifread& reader, std::uint8_t channel, std::uint8_t firstkey,
              const std::vector<std::uint32_t>& deltas) {
    reader.midifresetcursor();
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

TEST(timeline, equaltimesfollowtrackorder) {
    midifread reader(nullptr, 16);
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {0, 96});
    addtrack(reader, 1, 70, {0, 96});
    const std::vector<nodeview> expected = {
        {0, kindtimebase, 0}, {0, 0, 60}, {0, 1, 70}, {96, 0, 61}, {0, 1, 71}};
    EXPECT_EQ(listof(reader), expected);
}

TEST(timeline, latertrackinterleaveskeepingabsolutetimes) {
    midifread reader(nullptr, 16);
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {0, 100, 100});
    addtrack(reader, 1, 70, {50, 100});
    const std::vector<nodeview> expected = {
        {0, kindtimebase, 0}, {0, 0, 60}, {50, 1, 70}, {50, 0, 61}, {50, 1, 71}, {50, 0, 62}};
    EXPECT_EQ(listof(reader), expected);
}

TEST(timeline, gapsabovesixteenbitsarekept) {
    midifread reader(nullptr, 16);
    reader.midifaddtimebase(480);
    addtrack(reader, 2, 60, {0, 70000});
    addtrack(reader, 3, 70, {69999, 2});
    const std::vector<nodeview> expected = {
        {0, kindtimebase, 0}, {0, 2, 60}, {69999, 3, 70}, {1, 2, 61}, {1, 3, 71}};
    EXPECT_EQ(listof(reader), expected);
}

TEST(timeline, notefieldsandnoteofffolding) {
    midifread reader(nullptr, 16);
    reader.midifaddtimebase(96);
    reader.midifresetcursor();
    const std::uint16_t statuses[] = {0x8A, 0x9A, 0x9F};
    for (std::uint16_t status : statuses) {
        trackevent event;
        event.status = status;
        event.delta = 1;
        event.data[0] = 64;
        event.data[1] = 64;
        reader.midifaddnote(event);
    }
    const eventnode* node = reader.timelinefirst()->next;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, 10);
    EXPECT_EQ(node->velocity, 0);
    EXPECT_EQ(node->key, 64);
    EXPECT_EQ(node->program, 255);
    EXPECT_EQ(node->next->velocity, 64);
    EXPECT_EQ(node->next->next->kind, 15);
}

TEST(timeline, tempoandtimebasenodes) {
    midifread reader(nullptr, 16);
    reader.midifaddtimebase(480);
    reader.midifresetcursor();
    reader.midifaddtempo(10, 400000);
    const eventnode* timebase = reader.timelinefirst();
    EXPECT_EQ(timebase->kind, kindtimebase);
    EXPECT_EQ(timebase->value, 480u);
    EXPECT_EQ(timebase->distance, 0u);
    EXPECT_EQ(timebase->next->kind, kindtempo);
    EXPECT_EQ(timebase->next->value, 400000u);
    EXPECT_EQ(timebase->next->distance, 10u);
}

TEST(timeline, takeunlinksfromthefront) {
    midifread reader(nullptr, 16);
    EXPECT_EQ(reader.midiftake(), nullptr);
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {5, 7});
    const std::uint8_t expectedkinds[] = {kindtimebase, 0, 0};
    for (std::uint8_t kind : expectedkinds) {
        eventnode* node = reader.midiftake();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind, kind);
        EXPECT_EQ(node->next, nullptr);
        delete node;
    }
    EXPECT_EQ(reader.midiftake(), nullptr);
    EXPECT_EQ(reader.timelinefirst(), nullptr);
}

TEST(timeline, readerfreesnodesstillheld) {
    // The sanitizer build's leak check proves the destructor frees the list.
    midifread reader(nullptr, 16);
    reader.midifaddtimebase(96);
    addtrack(reader, 0, 60, {0, 1, 2, 3});
    EXPECT_EQ(listof(reader).size(), 5u);
}

}  // namespace
}  // namespace tonwerk
