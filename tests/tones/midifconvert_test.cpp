/*
 * Builds short tunes in memory, converts them and compares the upload lines, include lines or
 * stored tone records with expected values. A tune puts its time base into the reader first and
 * then merges in one track after another, turning absolute ticks into distances. A successful
 * conversion empties the reader's timeline, so each tune is converted once. Most expectations are
 * worked out by hand at 8000 samples per second; the last test instead compares random tunes with
 * a plain second implementation of the same rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "base/memorysink.h"
#include "support/capturedconsole.h"
#include "tones/instclassof.h"
#include "tones/midifconvert.h"
#include "tones/notefreq.h"
#include "tones/tickscale.h"
#include "tones/tonerec.h"

namespace tonwerk {

// Record comparison and printing for the expectations below (found by argument lookup).
bool operator==(const tonerec& a, const tonerec& b) {
    return a.instclass == b.instclass && a.level == b.level && a.freq == b.freq &&
           a.delay == b.delay && a.duration == b.duration;
}

// The casts keep single-byte fields from printing as characters.
void PrintTo(const tonerec& r, std::ostream* os) {
    *os << "(" << int(r.instclass) << ", " << int(r.level) << ", " << r.freq << ", " << r.delay
        << ", " << r.duration << ")";
}

namespace {

// One event of a test track, at an absolute tick of its track.
struct event {
    // Ticks must not decrease within a track, because the distance to the event before is an
    // unsigned difference and would wrap.
    std::uint32_t tick;
    std::uint8_t kind;        // channel 0..15, kindtempo or kindtimebase
    std::uint8_t key;
    std::uint8_t velocity;    // 0 for a note-off
    std::uint8_t program;
    std::uint32_t value;      // tempo: microseconds per quarter; time base: ticks per quarter
};

// The velocity is fixed at 100, which the expectations below show as level 12; the default channel
// and program come out as instrument class 0.
event on(std::uint32_t tick, std::uint8_t key, std::uint8_t channel = 0,
         std::uint8_t program = 255) {
    return {tick, channel, key, 100, program, 0};
}

event off(std::uint32_t tick, std::uint8_t key, std::uint8_t channel = 0) {
    return {tick, channel, key, 0, 255, 0};
}

// The kind takes the place of the channel, which is how a marker is told from a note; key,
// velocity and program are unused.
event tempo(std::uint32_t tick, std::uint32_t microsperquarter) {
    return {tick, kindtempo, 0, 0, 0, microsperquarter};
}

// A reader whose timeline holds a time base and the given tracks, with a
// console of its own; the conversion's text output is kept in memory.
class tune {
public:
    explicit tune(std::uint16_t timebase, std::initializer_list<std::vector<event>> tracks)
        : reader_(capture_.con, midifread::filecapacity) {
        reader_.midifaddtimebase(timebase);
        for (const std::vector<event>& track : tracks)
            addtrack(track);
    }
    tune(const tune&) = delete;
    tune& operator=(const tune&) = delete;

    // Converts into the tune's own output; the result is expected of the conversion.
    convertcounts convert(convertsettings settings, bool converts = true) {
        // The settings come by value, so pointing them at the tune's own output leaves the
        // caller's copy alone. The checks do not stop the test, and the counts are returned even
        // when the conversion fails.
        convertcounts counts;
        settings.output = &output_;
        EXPECT_EQ(midifconvert(reader_, settings, counts, capture_.con), converts);
        if (converts) {
            EXPECT_EQ(reader_.timelinefirst(), nullptr);
        }
        return counts;
    }

    std::string text() const { return std::string(output_.bytes.begin(), output_.bytes.end()); }
    // What the console showed on standard error.
    const std::string& errors() const { return capture_.lines.errtext; }

    // The stored records of a wave conversion with room for limit tones, at speed percent.
    std::vector<tonerec> records(std::uint32_t limit = 2000, std::uint16_t speed = fullspeed) {
        std::vector<tonerec> list(limit);
        const convertcounts counts = convert({false, true, limit, list.data(), nullptr, speed});
        // Cut to the stored count, so that a missing or surplus tone shows up as a difference in
        // the vector's size.
        list.resize(counts.storedcount);
        return list;
    }

private:
    void addtrack(const std::vector<event>& track) {
        // Back to the start of the timeline, so that the first distance of each track counts from
        // tick 0 and not from the end of the track before.
        reader_.midifrewind();
        std::uint32_t previous = 0;
        for (const event& e : track) {
            const std::uint32_t delta = e.tick - previous;
            previous = e.tick;
            if (e.kind == kindtempo) {
                // The tempo event takes its distance along as well, since the next event's
                // distance is counted from it.
                reader_.midifaddtempo(delta, e.value);
                continue;
            }
            // Handed over to the reader's timeline by midifinsert; nothing here deletes it.
            eventnode* node = new eventnode;
            node->distance = delta;
            node->kind = e.kind;
            node->velocity = e.velocity;
            node->key = e.key;
            node->program = e.program;
            reader_.midifinsert(node);
        }
    }

    // Declared before reader_, whose constructor is given this console: members are initialised in
    // the order of their declaration.
    testing::capturedconsole capture_;
    memorysink output_;
    midifread reader_;
};

std::string uploadline(unsigned cls, unsigned level, unsigned freq, unsigned delay,
                       unsigned duration) {
    // Five numbers of up to ten digits with the fixed text, the line end and the terminator need
    // 75 characters. The widths in the format are minimums, so a longer value such as 2800000 is
    // printed whole.
    char line[80];
    std::snprintf(line, sizeof line, "mod cmd RING tone %3u %3u %5u %5u %5u\r\n", cls, level,
                  freq, delay, duration);
    return line;
}

// 96 ticks at 96 per quarter and 500,000 microseconds are half a second, or 4000 samples. Keys 60
// and 64 start together, so the first has delay 0 and the second carries the 4000 up to key 67.
// Frequencies are in tenths of a hertz.
TEST(midifconvert, workedExampleScalesWithTheTempoInForce) {
    tune t(96, {{tempo(0, 500000)},
                {on(0, 60), on(0, 64), off(96, 60), off(96, 64), on(96, 67), off(192, 67)}});
    const convertcounts counts = t.convert({});
    EXPECT_EQ(t.text(), uploadline(0, 12, 2616, 0, 4000) + uploadline(0, 12, 3296, 4000, 4000) +
                            uploadline(0, 12, 3920, 4000, 4000));
    EXPECT_EQ(counts.tonecount, 3u);
    EXPECT_EQ(counts.storedcount, 3u);
}

TEST(midifconvert, singleNoteLengths) {
    const struct {
        std::uint16_t timebase;
        std::uint32_t tempo;   // 0: no tempo event
        std::uint32_t ticks;
        unsigned samples;
    } cases[] = {
        {96, 0, 96, 4000},                   // start tempo is 120 beats per minute
        {480, 0, 480, 4000},
        {9600, 0, 9600, 4000},               // a fine time base does not collapse
        {96, 1000000, 96, 8000},
        {100, 0, 70000, 2800000},            // a long gap within one track is kept
        {1, 0, 4000000000u, 4294967295u},    // saturates above the 32-bit range
    };
    for (const auto& c : cases) {
        std::vector<event> conductor;
        if (c.tempo != 0)
            conductor.push_back(tempo(0, c.tempo));
        // The only tone has no successor, so its delay runs to the last event, its own note-off,
        // and equals the duration.
        tune t(c.timebase, {conductor, {on(0, 69), off(c.ticks, 69)}});
        t.convert({});
        EXPECT_EQ(t.text(), uploadline(0, 12, 4400, c.samples, c.samples))
            << c.ticks << " ticks at " << c.timebase << " per quarter";
    }
}

// 70000 ticks at 100 per quarter are 2,800,000 samples, of which the low 16 bits are 47488. The
// second tune first saturates at 4294967295, whose low 16 bits are 65535.
TEST(midifconvert, toneListCutsDelayAndDurationToSixteenBits) {
    tune t(100, {{on(0, 60), off(70000, 60)}});
    EXPECT_EQ(t.records(), (std::vector<tonerec>{{0, 12, 2616, 47488, 47488}}));
    tune saturated(1, {{on(0, 60), off(4000000000u, 60)}});
    EXPECT_EQ(saturated.records(), (std::vector<tonerec>{{0, 12, 2616, 65535, 65535}}));
}

// The middle tone lasts 192 ticks, 8000 samples at its starting tempo, although the tempo doubles
// halfway through. Speed 10 makes that 80000, cut to 14464 in 16 bits; speed 150 makes 4000 into
// 2666.7, rounded to 2667.
TEST(midifconvert, speedScalesEveryToneWithTheTempoAtItsStart) {
    const struct {
        std::uint16_t speed;
        std::vector<tonerec> tones;
    } cases[] = {
        {100, {{0, 12, 2616, 4000, 4000}, {0, 12, 2937, 8000, 8000}, {0, 12, 3296, 2000, 2000}}},
        {10, {{0, 12, 2616, 40000, 40000}, {0, 12, 2937, 14464, 14464}, {0, 12, 3296, 20000, 20000}}},
        {150, {{0, 12, 2616, 2667, 2667}, {0, 12, 2937, 5333, 5333}, {0, 12, 3296, 1333, 1333}}},
        {1000, {{0, 12, 2616, 400, 400}, {0, 12, 2937, 800, 800}, {0, 12, 3296, 200, 200}}},
    };
    for (const auto& c : cases) {
        // The second tone starts at 120 beats per minute and lasts past the change to 240.
        tune t(96, {{tempo(192, 250000)},
                    {on(0, 60), off(96, 60), on(96, 62), off(288, 62), on(288, 64), off(384, 64)}});
        EXPECT_EQ(t.records(2000, c.speed), c.tones) << "speed " << c.speed;
    }
}

// Key 70 is on a program without an instrument class and yields no record. Its 48 ticks of delay
// join the 48 of key 60, giving 4000 samples, so key 62 still starts at tick 96; the duration of
// key 60 stays at 2000.
TEST(midifconvert, unmappedToneGivesItsDelayToTheToneBefore) {
    tune t(96, {{on(0, 60), off(48, 60), on(96, 62), off(144, 62)},
                {on(48, 70, 1, 81), off(96, 70, 1)}});
    EXPECT_EQ(t.records(),
              (std::vector<tonerec>{{0, 12, 2616, 4000, 2000}, {0, 12, 2937, 2000, 2000}}));
}

// The delay taken over is scaled with the tempo of the tone that receives it: key 60 gets 96 ticks
// at 500,000 microseconds, 4000 samples, though the tempo halves at tick 48. Key 62 starts after
// the change, so its 48 ticks make 4000.
TEST(midifconvert, unmappedDelayPassesOverMarkersToTheNearestTone) {
    tune t(96, {{tempo(48, 1000000)},
                {on(0, 60), off(48, 60), on(96, 62), off(144, 62)},
                {on(48, 70, 1, 81), off(96, 70, 1)}});
    EXPECT_EQ(t.records(),
              (std::vector<tonerec>{{0, 12, 2616, 4000, 2000}, {0, 12, 2937, 4000, 4000}}));
}

TEST(midifconvert, unmappedDelayAtTheStartIsDropped) {
    tune t(96, {{tempo(0, 500000), on(0, 70, 1, 81), off(48, 70, 1)},
                {on(48, 60), off(96, 60), on(96, 62), off(144, 62)}});
    EXPECT_EQ(t.records(),
              (std::vector<tonerec>{{0, 12, 2616, 2000, 2000}, {0, 12, 2937, 2000, 2000}}));
}

// One tick is 40 samples here. The first tone lasts from 0 to 20 and the second from 10 to 30, 800
// samples each; closing the latest tone first would give 1200 and 400.
TEST(midifconvert, noteOffsCloseTheSameKeyFirstInFirstOut) {
    tune t(100, {{on(0, 60), on(10, 60), off(20, 60), off(30, 60)}});
    EXPECT_EQ(t.records(),
              (std::vector<tonerec>{{0, 12, 2616, 400, 800}, {0, 12, 2616, 800, 800}}));
}

TEST(midifconvert, noteOffWithoutOpenToneChangesNothing) {
    tune t(100, {{off(0, 60), on(0, 60), off(10, 61), off(10, 60, 1), off(20, 60)}});
    EXPECT_EQ(t.records(), (std::vector<tonerec>{{0, 12, 2616, 800, 800}}));
}

TEST(midifconvert, percussionKeepsTheKeyAsFrequency) {
    tune t(96, {{on(0, 38, 9, 0), off(96, 38, 9)}});
    EXPECT_EQ(t.records(), (std::vector<tonerec>{{7, 12, 38, 4000, 4000}}));
}

// The delay of the last tone runs on to the tempo event at tick 192, giving 8000 samples at the
// tempo in force when the tone started.
TEST(midifconvert, trailingTempoAfterTheLastToneIsNoError) {
    tune t(96, {{on(0, 60), off(96, 60), tempo(192, 250000)}});
    EXPECT_EQ(t.records(), (std::vector<tonerec>{{0, 12, 2616, 8000, 4000}}));
}

TEST(midifconvert, toneLimitAppliesToUploadAndWaveButNotInclude) {
    const struct {
        bool include, wave;
        unsigned lines, stored;
    } cases[] = {{false, false, 3, 3}, {true, false, 5, 0}, {false, true, 0, 3}};
    for (const auto& c : cases) {
        tune t(96, {{on(0, 60), on(0, 62), on(0, 64), on(0, 65), on(0, 67), off(96, 60),
                     off(96, 62), off(96, 64), off(96, 65), off(96, 67)}});
        // The list has exactly as many places as the limit allows, so a fourth record would not
        // fit.
        std::vector<tonerec> list(3);
        const convertcounts counts = t.convert({c.include, c.wave, 3, list.data()});
        EXPECT_EQ(counts.tonecount, 5u);
        EXPECT_EQ(counts.storedcount, c.stored);
        const std::string text = t.text();
        EXPECT_EQ(static_cast<unsigned>(std::count(text.begin(), text.end(), '\n')), c.lines);
        if (c.include) {
            EXPECT_EQ(text.substr(0, text.find('\n') + 1), "{  0,\t 12,\t 2616,\t    0,\t 4000},\r\n");
        }
        if (c.wave) {
            EXPECT_EQ(list[2], (tonerec{0, 12, 3296, 0, 4000}));
        }
    }
}

TEST(midifconvert, unterminatedTonesAreReportedAndEndAtTheLastEvent) {
    // The last event of the merged timeline is the tempo change at tick 144.
    tune t(96, {{on(0, 60), on(48, 64, 3), off(96, 64, 3), on(96, 67, 2, 81)}, {tempo(144, 500000)}});
    const convertcounts counts = t.convert({});
    EXPECT_EQ(t.errors(),
              "Warning:Unterminated tone 60 velocity 100 on channel 0, next delay value=48\n"
              "Warning:Unterminated tone 67 velocity 100 on channel 2, next delay value=48\n");
    // Key 60 sounds 144 ticks; the dropped key 67 gives its 48 ticks of delay to key 64.
    EXPECT_EQ(t.text(), uploadline(0, 12, 2616, 2000, 6000) + uploadline(0, 12, 3296, 4000, 2000));
    // Key 67 is reported as unterminated but not counted, as it has no instrument class.
    EXPECT_EQ(counts.tonecount, 2u);
}

TEST(midifconvert, zeroTimeBaseIsAnError) {
    tune t(0, {{on(0, 60), off(96, 60)}});
    t.convert({}, false);
    EXPECT_EQ(t.errors(), "TimeFormat 0 ticks/quarter note - not supported\n");
    EXPECT_EQ(t.text(), "");
}

TEST(midifconvert, tuneWithoutNoteOnIsAnError) {
    tune t(96, {{tempo(0, 500000), off(10, 60)}});
    t.convert({}, false);
    EXPECT_EQ(t.errors(), "Error:processingfirst != NULL\nThe file holds no note to convert\n");
    EXPECT_EQ(t.text(), "");
}

namespace reference {

// The conversion done the slow, direct way: a chain of tones and markers, open
// tones found by walking from the first open one at every event.
struct node {
    // Markers are entered as closed, so that the walks over open tones pass over them.
    bool tone, mapped, closed;
    std::uint8_t channel, key, level, cls;   // markers: channel holds the event kind
    std::uint16_t freq;
    std::uint32_t delay, duration, marker;
};

std::string convert(std::uint16_t timebase, const std::vector<event>& track) {
    std::vector<event> events{{0, kindtimebase, 0, 0, 0, timebase}};
    events.insert(events.end(), track.begin(), track.end());
    std::vector<node> chain;
    std::size_t first = 0;   // processingfirst; chain.size() stands for none
    // Adds the ticks since the previous event to every tone still open, so a duration builds up
    // event by event.
    const auto growopen = [&](std::uint32_t d, std::size_t end) {
        for (std::size_t k = first; k < end; ++k)
            if (!chain[k].closed)
                chain[k].duration += d;
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const event& e = events[i];
        const std::uint32_t d = e.tick - (i == 0 ? 0 : events[i - 1].tick);
        if (e.kind < 16 && e.velocity == 0) {
            // Before the tone is closed, or it would lose the stretch up to its own note-off.
            growopen(d, chain.size());
            for (std::size_t k = first; k < chain.size(); ++k)
                if (!chain[k].closed && chain[k].channel == e.kind && chain[k].key == e.key) {
                    chain[k].closed = true;
                    // Moves on past closed tones and markers alike, until an open tone or the end
                    // of the chain, where the next node will be placed.
                    while (first < chain.size() && chain[first].closed)
                        ++first;
                    break;
                }
            continue;
        }
        node n{false, false, true, e.kind, 0, 0, 0, 0, 0, 0, e.value};
        if (e.kind < 16) {
            // Finds the next note-on, or else stops at the last event of whatever kind, which then
            // bounds the delay. A tone that is itself the last event gets delay 0.
            std::size_t j = i + 1;
            while (j + 1 < events.size() && !(events[j].kind < 16 && events[j].velocity > 0))
                ++j;
            n = {true, true, false, e.kind, e.key, levelof(e.velocity),
                 instclassof(e.kind, e.key, e.program),
                 e.kind == 9 ? std::uint16_t{e.key} : notefreq(e.key),
                 j < events.size() ? events[j].tick - e.tick : 0, 0, 0};
            n.mapped = n.cls != instclass::none;
        }
        growopen(d, chain.size());   // with none open, first already names the new node
        chain.push_back(n);
    }
    // The second pass follows the chain in order, so that a marker applies to the tones after it
    // and each tone is scaled with the tempo at its start.
    std::string text;
    std::uint32_t tempo = 500000;
    std::uint16_t base = 100;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const node& n = chain[k];
        if (!n.tone) {
            if (n.channel == kindtimebase)
                base = static_cast<std::uint16_t>(n.marker);
            else
                tempo = n.marker;
            continue;
        }
        if (!n.mapped)
            continue;
        // Collects the delays of unmapped tones up to the next mapped one, looking past markers.
        // Unmapped tones ahead of the first mapped one are reached by no such walk, so their delay
        // is dropped.
        std::uint32_t delay = n.delay;
        for (std::size_t u = k + 1; u < chain.size() && !(chain[u].tone && chain[u].mapped); ++u)
            if (chain[u].tone)
                delay += chain[u].delay;
        const tickscale scale(tempo, base, fullspeed);
        text += uploadline(n.cls, n.level, n.freq, scale.samples(delay), scale.samples(n.duration));
    }
    return text;
}

}  // namespace reference

TEST(midifconvert, matchesTheDirectChainWalkOnRandomTunes) {
    std::mt19937 random(20240);
    for (int round = 0; round < 40; ++round) {
        std::vector<event> track;
        std::vector<event> open;
        std::uint32_t tick = 0;
        for (int i = 0; i < 300; ++i) {
            // Often adds nothing, so that several events share a tick.
            tick += random() % 4 == 0 ? 0 : random() % 50;
            const unsigned pick = random() % 10;
            if (pick == 0) {
                track.push_back(tempo(tick, 200000 + random() % 800000));
            } else if (pick < 5 || open.empty()) {
                // Few channels and only eight keys make the same key overlap itself on a channel,
                // which puts the order of closing to the test.
                const auto channel = static_cast<std::uint8_t>(random() % 3 == 0 ? 9 : random() % 3);
                const event note = on(tick, static_cast<std::uint8_t>(36 + random() % 8), channel,
                                      static_cast<std::uint8_t>(random() % 128));
                track.push_back(note);
                open.push_back(note);
            } else {
                // Picks any open note, not the oldest. The note-off names only key and channel, so
                // with equal notes open the conversion closes the earliest of them.
                const std::size_t which = random() % open.size();
                track.push_back(off(tick, open[which].key, open[which].kind));
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(which));
            }
        }
        // Closes what is still open, so that no tone ends unterminated.
        for (const event& note : open)
            track.push_back(off(tick += random() % 50, note.key, note.kind));
        const std::uint16_t timebase = static_cast<std::uint16_t>(24 + random() % 1000);
        tune t(timebase, {track});
        // The limit lies far above the 300 notes a round can hold, as the direct walk knows no
        // limit.
        t.convert({false, false, 100000, nullptr});
        ASSERT_EQ(t.text(), reference::convert(timebase, track)) << "round " << round;
    }
}

}  // namespace
}  // namespace tonwerk
