#include "synth/voices/voicestore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "synth/engine/multisynth.h"

namespace tonwerk {
namespace {

// Keys of their own, unlike any a voice has.
const int recipea = 0;
const int recipeb = 0;
const voicekey keya{&recipea, 4400, 1000, 9};
const voicekey keyb{&recipeb, 4400, 1000, 9};

class voicestoreTest : public testing::Test {
protected:
    // Voices of the key that sound and end: the store notes the key, so that
    // the next voice of it records.
    void heard(const voicekey& key) {
        for (std::uint8_t n = 1; n < recordhearing; ++n)
            voicetake(store, key, 100).close();
    }

    // Each test starts from an empty store of the full room.
    voicestore store;
};

std::vector<std::int16_t> ramp(std::int16_t from, std::uint16_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::uint16_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(from + i);
    return samples;
}

TEST_F(voicestoreTest, aKeyIsOnlyNotedUntilItIsHeardOftenEnough) {
    for (std::uint8_t n = 1; n < recordhearing; ++n) {
        voicetake first(store, keya, 100);
        EXPECT_EQ(first.key(), nullptr) << int{n};
        first.record(0, ramp(0, 10).data(), 10);
        first.close();
    }
    // Heard often enough, it is recorded, and replayed from then on.
    voicetake second(store, keya, 100);
    ASSERT_NE(second.key(), nullptr);
    EXPECT_FALSE(second.replays());
    second.record(0, ramp(5, 10).data(), 10);
    second.close();
    const voicetake third(store, keya, 100);
    ASSERT_TRUE(third.replays());
    EXPECT_EQ(*third.replay(0, 10), 5);
}

TEST_F(voicestoreTest, aRecordingIsReplayedAsFarAsItGoes) {
    const std::vector<std::int16_t> made = ramp(100, 80);
    heard(keya);
    voicetake recorder(store, keya, 100);
    EXPECT_FALSE(recorder.replays());
    EXPECT_EQ(recorder.replay(0, 1), nullptr);
    recorder.record(0, made.data(), 50);
    voicetake replayer(store, keya, 100);
    ASSERT_TRUE(replayer.replays());
    ASSERT_NE(replayer.replay(0, 50), nullptr);
    EXPECT_EQ(std::vector<std::int16_t>(replayer.replay(0, 50), replayer.replay(0, 50) + 50),
              std::vector<std::int16_t>(made.begin(), made.begin() + 50));
    EXPECT_EQ(replayer.replay(40, 20), nullptr);
    // The recording goes on while its voice is behind it.
    recorder.record(50, made.data() + 50, 30);
    ASSERT_NE(replayer.replay(40, 20), nullptr);
    EXPECT_EQ(*replayer.replay(40, 20), made[40]);
    EXPECT_EQ(replayer.replay(70, 11), nullptr);
    replayer.drop();
    EXPECT_FALSE(replayer.replays());
    EXPECT_EQ(replayer.replay(0, 1), nullptr);
}

TEST_F(voicestoreTest, samplesOutOfOrderOrBeyondTheRoomEndTheRecording) {
    const std::vector<std::int16_t> made = ramp(-5, 120);
    for (const std::uint32_t first : {0u, 30u}) {
        const voicekey& key = first == 0 ? keya : keyb;
        heard(key);
        voicetake recorder(store, key, 100);
        recorder.record(0, made.data(), 20);
        const voicetake replayer(store, key, 100);
        recorder.record(first == 0 ? 20 : 30, made.data(), first == 0 ? 90 : 10);  // past the room, or a gap
        recorder.record(20, made.data() + 20, 10);                                // ignored: no longer recording
        EXPECT_NE(replayer.replay(0, 20), nullptr) << first;
        EXPECT_EQ(replayer.replay(0, 21), nullptr) << first;
    }
}

TEST_F(voicestoreTest, aVoiceRecordsOnWhereAnEarlierRecordingStopped) {
    const std::vector<std::int16_t> made = ramp(7, 30);
    heard(keya);
    heard(keyb);
    {
        voicetake clipped(store, keya, 100);
        clipped.record(0, made.data(), 10);
        clipped.drop();  // its voice clipped
        voicetake empty(store, keyb, 100);
        empty.drop();
    }
    voicetake fresh(store, keyb, 100);  // nothing kept: it records from the start
    EXPECT_FALSE(fresh.replays());
    voicetake again(store, keya, 100);
    voicetake other(store, keya, 100);
    ASSERT_TRUE(again.replays());
    EXPECT_EQ(again.replay(5, 6), nullptr);
    // Past the kept samples, the first voice to make its own records them;
    // the next one only goes its own way.
    EXPECT_TRUE(again.recordfrom(5));
    EXPECT_FALSE(again.replays());
    EXPECT_FALSE(other.recordfrom(5));
    EXPECT_EQ(other.replay(0, 1), nullptr);
    again.record(5, made.data() + 5, 20);
    again.close();  // its voice ended
    voicetake later(store, keya, 100);
    ASSERT_TRUE(later.replays());
    EXPECT_EQ(std::vector<std::int16_t>(later.replay(0, 25), later.replay(0, 25) + 25),
              std::vector<std::int16_t>(made.begin(), made.begin() + 25));
    EXPECT_EQ(later.replay(0, 26), nullptr);
    EXPECT_FALSE(later.recordfrom(25));  // a whole recording is not made longer
}

TEST_F(voicestoreTest, aClippedVoiceFollowsTheKeyOfItsRaisedLevel) {
    const std::vector<std::int16_t> made = ramp(11, 200);
    voicekey raised = keya;
    raised.level = 10;
    // Before any note start no entry is ready, and rendering makes none.
    EXPECT_EQ(voicetake::following(store, raised, 40, 100).key(), nullptr);
    const voicetake note(store, keyb, 100);  // a note start makes entries ready
    voicetake clipped = voicetake::following(store, raised, 40, 100);
    ASSERT_NE(clipped.key(), nullptr);
    EXPECT_EQ(*clipped.key(), raised);
    EXPECT_GE(clipped.capacity(), 100u);
    EXPECT_FALSE(clipped.replays());
    clipped.record(40, made.data() + 40, 30);
    // A voice that clipped later replays from the kept samples; one that
    // clipped earlier finds none of its own.
    const voicetake later = voicetake::following(store, raised, 50, 100);
    ASSERT_TRUE(later.replays());
    EXPECT_EQ(*later.replay(50, 20), made[50]);
    EXPECT_EQ(later.replay(39, 5), nullptr);
    EXPECT_EQ(voicetake::following(store, raised, 30, 100).key(), nullptr);
    // The recording goes on, and once no voice holds it a voice that
    // clipped earlier records it anew from its own place.
    clipped.record(70, made.data() + 70, 10);
    EXPECT_NE(later.replay(70, 10), nullptr);
    clipped.close();
    voicetake again = voicetake::following(store, raised, 30, 100);
    EXPECT_EQ(again.key(), nullptr);  // the later voice still replays
}

TEST_F(voicestoreTest, aNoteStartFindsTheEntriesOfClippedVoices) {
    voicekey raised = keya;
    raised.level = 12;
    const voicetake note(store, keyb, 100);
    voicetake clipped = voicetake::following(store, raised, 20, 100);
    clipped.record(20, ramp(0, 50).data(), 50);
    clipped.close();
    // A voice that starts at the raised level records from its start anew.
    voicetake starting(store, raised, 100);
    ASSERT_NE(starting.key(), nullptr);
    EXPECT_FALSE(starting.replays());
    starting.record(0, ramp(-20, 100).data(), 100);
    starting.close();
    const voicetake replaying(store, raised, 100);
    ASSERT_TRUE(replaying.replays());
    EXPECT_EQ(*replaying.replay(0, 1), -20);
    EXPECT_EQ(*replaying.replay(99, 1), 79);
}

TEST_F(voicestoreTest, unusedVoicesMakeRoomAndVoicesInUseKeepTheirs) {
    store.setlimit(150);
    EXPECT_LE(store.keptsamples(), 150u);
    {
        voicetake tooLong(store, keya, 151);
        EXPECT_EQ(tooLong.key(), nullptr);
        tooLong.record(0, ramp(0, 1).data(), 1);
    }
    heard(keya);
    voicetake first(store, keya, 100);  // recorded while there is room
    EXPECT_NE(first.key(), nullptr);
    first.record(0, ramp(0, 10).data(), 10);
    // Heard often enough but without room, a key is only noted while the
    // first is in use.
    heard(keyb);
    EXPECT_EQ(voicetake(store, keyb, 100).key(), nullptr);
    first.close();
    // Heard again, the noted key takes the unused first one's room.
    voicetake second(store, keyb, 100);
    ASSERT_NE(second.key(), nullptr);
    EXPECT_FALSE(second.replays());
    EXPECT_EQ(store.keptsamples(), 100u);
    store.setlimit(0);
    EXPECT_EQ(store.keptsamples(), 100u);  // still in use
    second.close();
    store.setlimit(0);
    EXPECT_EQ(store.keptsamples(), 0u);
    EXPECT_EQ(voicetake(store, keya, 1).key(), nullptr);
}

TEST_F(voicestoreTest, manyKeysComeAndGoWhileTheNewestAreFound) {
    // Room for about a hundred voices of ten samples, so that the keys
    // recorded earliest go while those that share their hash lists stay.
    store.setlimit(1000);
    constexpr std::uint16_t keys = 3000;
    for (std::uint16_t f = 0; f < keys; ++f) {
        const voicekey key{&recipea, f, 10, 9};
        heard(key);
        voicetake(store, key, 10).record(0, ramp(static_cast<std::int16_t>(f), 10).data(), 10);
    }
    for (std::uint16_t f = keys - 50; f < keys; ++f) {
        const voicetake replayer(store, voicekey{&recipea, f, 10, 9}, 10);
        ASSERT_TRUE(replayer.replays()) << f;
        EXPECT_EQ(*replayer.replay(0, 10), f) << f;
    }
    EXPECT_FALSE(voicetake(store, voicekey{&recipea, 0, 10, 9}, 10).replays());
}

// The samples of the tune rendered in blocks of the given size until it
// ends, with room for room samples of kept voices, and the most kept.
struct storedrun {
    std::vector<std::int16_t> samples;
    std::uint32_t mostkept = 0;
};

storedrun render(const std::vector<tonerec>& tune, std::uint16_t block, std::uint32_t room) {
    multisynth engine(tune.data(), static_cast<std::uint16_t>(tune.size()), 0, 3000, room);
    storedrun run;
    while (engine.stillplaying) {
        std::vector<std::int16_t> part(block, 0);
        engine.render(part.data(), block);
        run.samples.insert(run.samples.end(), part.begin(), part.end());
        run.mostkept = std::max(run.mostkept, engine.keptsamples());
    }
    return run;
}

// Tunes that repeat voices: overlapping organ notes of one pitch, the same
// chord note twice at one sample, loud chords that clip, and the kinds that
// draw random numbers in between, so that replayed voices meet every case.
std::vector<tonerec> repeatingtune() {
    std::vector<tonerec> tune;
    const std::array<std::uint16_t, 3> pitches = {4400, 5233, 6593};
    for (std::uint16_t i = 0; i < 48; ++i) {
        const std::uint16_t pitch = pitches[i % 3];
        const auto loud = static_cast<std::uint8_t>(i % 8 < 4 ? 16 : 10);
        tune.push_back({1, loud, pitch, 0, 1500});                    // organ
        tune.push_back({1, loud, pitch, 0, 1500});                    // the same voice again at once
        tune.push_back({10, loud, 1100, 0, 700});                     // bass
        tune.push_back({4, 12, 10000, 0, 300});                       // bell: trapezoids
        tune.push_back({0, 12, 2616, 0, 900});                        // piano: a pluck between them
        tune.push_back({7, 12, 38, static_cast<std::uint16_t>(i % 5 * 173 + 211), 0});  // snare: noise
    }
    return tune;
}

TEST(voicestore, replayedVoicesSoundAsVoicesThatMakeTheirOwn) {
    // The tune twice: its second pass replays the voices its first recorded.
    const std::vector<tonerec> once = repeatingtune();
    std::vector<tonerec> tune = once;
    tune.insert(tune.end(), once.begin(), once.end());
    for (const std::uint16_t block : {960, 37, 4000}) {
        const storedrun own = render(tune, block, 0);
        EXPECT_EQ(own.mostkept, 0u);
        const storedrun kept = render(tune, block, storelimit);
        EXPECT_GT(kept.mostkept, 60000u);
        EXPECT_EQ(own.samples, kept.samples) << block;
        // Little room: voices come and go while others are kept.
        const storedrun little = render(tune, block, 60000);
        EXPECT_LE(little.mostkept, 60000u);
        EXPECT_EQ(own.samples, little.samples) << block;
    }
}

}  // namespace
}  // namespace tonwerk
