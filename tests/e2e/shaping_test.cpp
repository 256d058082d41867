// Shaping a tune with -c, -d, -k and -b through every MIDI pipeline: each run
// must give exactly what the plain run gives for a tune built with the same
// change made by hand, and the defaults leave every example as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "console/messages.h"
#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// A note of a built tune, in ticks at 96 per quarter note.
struct note {
    std::uint32_t start;
    std::uint32_t length;
    std::uint8_t channel;   // index 0..15; 9 is the percussion channel
    std::uint8_t key;
};

struct tune {
    std::uint32_t tempo;   // microseconds per quarter note
    std::vector<note> notes;
};

void putvarint(bytes& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

// A format 0 file at 96 ticks per quarter note: the tempo and a program change
// on channel index 1 (strings) at tick 0, then the notes, note-offs before
// note-ons at the same tick; channel index 0 ends its notes with 8x, the
// others with note-ons of velocity 0.
bytes midifile(const tune& t) {
    struct timed {
        std::uint32_t tick;
        bool on;
        bytes message;
    };
    std::vector<timed> events;
    for (const note& n : t.notes) {
        const auto on = static_cast<std::uint8_t>(0x90 | n.channel);
        const auto off = static_cast<std::uint8_t>(n.channel == 0 ? 0x80 : on);
        events.push_back({n.start, true, {on, n.key, 100}});
        events.push_back({n.start + n.length, false, {off, n.key, static_cast<std::uint8_t>(n.channel == 0 ? 64 : 0)}});
    }
    std::stable_sort(events.begin(), events.end(), [](const timed& a, const timed& b) {
        return a.tick != b.tick ? a.tick < b.tick : !a.on && b.on;
    });
    bytes body = {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t.tempo >> 16),
                  static_cast<std::uint8_t>(t.tempo >> 8), static_cast<std::uint8_t>(t.tempo), 0x00, 0xC1, 48};
    std::uint32_t previous = 0;
    for (const timed& e : events) {
        putvarint(body, e.tick - previous);
        previous = e.tick;
        body.insert(body.end(), e.message.begin(), e.message.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return concat({mthd(0, 1, 96), chunk("MTrk", body)});
}

// A melody on channel 1 ending on key 100, strings on channel 2 starting on
// key 20, drums on channel 10.
tune song() {
    tune t{500000, {}};
    const std::uint8_t melody[] = {60, 64, 67, 72, 100};
    for (std::uint32_t i = 0; i < 5; ++i)
        t.notes.push_back({i * 96, 90, 0, melody[i]});
    const std::uint8_t strings[] = {20, 48, 55};
    for (std::uint32_t i = 0; i < 3; ++i)
        t.notes.push_back({i * 192, 192, 1, strings[i]});
    for (std::uint32_t i = 0; i < 10; ++i)
        t.notes.push_back({i * 48, 24, 9, static_cast<std::uint8_t>(i % 2 == 0 ? 36 : 42)});
    return t;
}

tune keeping(tune t, std::initializer_list<int> channels) {
    std::erase_if(t.notes, [&](const note& n) {
        return std::find(channels.begin(), channels.end(), n.channel) == channels.end();
    });
    return t;
}

// Every key moved off the percussion channel; notes moved out of 0..127 are gone.
tune transposed(tune t, int semitones) {
    std::erase_if(t.notes, [&](const note& n) {
        return n.channel != 9 && (n.key + semitones < 0 || n.key + semitones > 127);
    });
    for (note& n : t.notes)
        if (n.channel != 9)
            n.key = static_cast<std::uint8_t>(n.key + semitones);
    return t;
}

tune tempo(tune t, std::uint32_t microsperquarter) {
    t.tempo = microsperquarter;
    return t;
}

// The MIDI pipelines with the output each writes.
struct pipeline {
    std::vector<std::string> args;
    const char* output;
};

const pipeline pipelines[] = {
    {{"song.mid", "A", "Title"}, "song.notes"},
    {{"-s", "song.mid"}, "song.out"},
    {{"-w", "song.mid"}, "song.wav"},
    {{"-m", "-w", "song.mid"}, "song.wav"},
    {{"-i", "song.mid"}, "song.svg"},
    {{"-x", "song.mid"}, "song.rtttl"},
};

// The text without its lines that begin with "tempo ": the inspection's
// summary names the tempo as the file holds it.
std::string withouttempo(const std::string& text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        if (text.compare(at, 6, "tempo ") != 0)
            kept += text.substr(at, end - at);
        at = end;
    }
    return kept;
}

struct outcome {
    runresult run;
    std::vector<std::string> entries;
    std::string output;
};

outcome runon(const bytes& file, std::vector<std::string> options, const pipeline& form) {
    tempdir dir;
    writefile(dir / "song.mid", file);
    options.insert(options.end(), form.args.begin(), form.args.end());
    outcome result{runtonwerk(dir.path(), options), dir.entries(), ""};
    if (std::filesystem::exists(dir / form.output))
        result.output = readfile(dir / form.output);
    return result;
}

std::string transposedout(unsigned count) {
    char line[80];
    std::snprintf(line, sizeof line, msg::transposedout, count);
    return std::string(line) + "\n";
}

struct shapingcase {
    std::vector<std::string> options;
    tune same;           // the tune that gives the same outputs without options
    unsigned leftout;    // notes left out by the transposition
};

TEST(shapingOptions, everyPipelineGivesWhatTheTuneChangedByHandGives) {
    const tune t = song();
    const shapingcase cases[] = {
        {{"-c", "1"}, keeping(t, {0}), 0},
        {{"-c", "1,10"}, keeping(t, {0, 9}), 0},
        {{"-c", "2-3,10"}, keeping(t, {1, 9}), 0},
        {{"-c", "16"}, keeping(t, {}), 0},
        {{"-c", "10", "-c", "1"}, keeping(t, {0}), 0},
        {{"-d", "10"}, keeping(t, {0, 1}), 0},
        {{"-D", "1-2"}, keeping(t, {9}), 0},
        {{"-d", "16"}, t, 0},
        {{"-d", "1-16"}, keeping(t, {}), 0},
        {{"-k", "12"}, transposed(t, 12), 0},
        {{"-k", "-5"}, transposed(t, -5), 0},
        {{"-k", "+0"}, t, 0},
        {{"-k", "48"}, transposed(t, 48), 1},
        {{"-k", "-48"}, transposed(t, -48), 1},
        {{"-k", "-48", "-k", "27"}, transposed(t, 27), 0},
        {{"-b", "10"}, tempo(t, 5000000), 0},
        {{"-b", "100"}, t, 0},
        {{"-B", "1000"}, tempo(t, 50000), 0},
        {{"-c", "1,2", "-k", "-48", "-b", "1000"}, tempo(transposed(keeping(t, {0, 1}), -48), 50000), 1},
        {{"-D", "10", "-K", "48", "-B", "10"}, tempo(transposed(keeping(t, {0, 1}), 48), 5000000), 1},
    };
    for (const shapingcase& c : cases) {
        for (const pipeline& form : pipelines) {
            SCOPED_TRACE(c.options.front() + " " + c.options[1] + " " + form.args.front());
            const outcome shaped = runon(midifile(t), c.options, form);
            const outcome plain = runon(midifile(c.same), {}, form);
            // The tempo is reported as the file holds it.
            std::string err = plain.run.err;
            const std::string changed = "= " + std::to_string(c.same.tempo) + "\n";
            err.replace(err.find(changed), changed.size(), "= " + std::to_string(t.tempo) + "\n");
            std::string out = withouttempo(plain.run.out);
            if (c.leftout > 0) {
                const std::size_t end = err.find(" End of track\n") + 14;
                err.insert(end, transposedout(c.leftout));
                // The inspection's summary counts them after the tones found.
                if (!out.empty()) {
                    char line[80];
                    std::snprintf(line, sizeof line, msg::reporttransposed, c.leftout);
                    out.insert(out.find('\n', out.find("tones found")) + 1, std::string(line) + "\n");
                }
            }
            EXPECT_EQ(shaped.run.status, plain.run.status);
            EXPECT_EQ(withouttempo(shaped.run.out), out);
            EXPECT_EQ(shaped.run.err, err);
            EXPECT_EQ(shaped.entries, plain.entries);
            EXPECT_EQ(shaped.output, plain.output);
        }
    }
}

TEST(shapingOptions, noNoteLeftEndsAsATuneWithoutNotes) {
    for (const pipeline& form : pipelines) {
        SCOPED_TRACE(form.args.front());
        const outcome run = runon(midifile(song()), {"-c", "16"}, form);
        EXPECT_EQ(run.run.status, 1);
        EXPECT_TRUE(run.run.err.ends_with(std::string(msg::processingfirst) + "\n" + msg::nonote + "\n")) << run.run.err;
        EXPECT_EQ(run.entries, std::vector<std::string>{"song.mid"});
    }
}

TEST(shapingOptions, quietRunsStillWarnOfNotesTransposedOutOfRange) {
    for (const pipeline& form : pipelines) {
        SCOPED_TRACE(form.args.front());
        const outcome run = runon(midifile(song()), {"-q", "-k", "48"}, form);
        EXPECT_EQ(run.run.status, 0);
        EXPECT_EQ(run.run.err, transposedout(1));
    }
}

TEST(shapingOptions, handComputedSampleCountsAtEachSpeed) {
    // Key 60 for a quarter note, key 64 for one tick, key 67 for a half note,
    // at 120 beats per minute and 96 ticks per quarter note.
    const bytes file = midifile({500000, {{0, 96, 0, 60}, {96, 1, 0, 64}, {97, 192, 0, 67}}});
    const struct {
        const char* speed;
        const char* lines;
    } cases[] = {
        {"100", "{  0,\t 12,\t 2616,\t 4000,\t 4000},\r\n{  0,\t 12,\t 3296,\t   42,\t   42},\r\n"
                "{  0,\t 12,\t 3920,\t 8000,\t 8000},\r\n"},
        {"10", "{  0,\t 12,\t 2616,\t40000,\t40000},\r\n{  0,\t 12,\t 3296,\t  417,\t  417},\r\n"
               "{  0,\t 12,\t 3920,\t80000,\t80000},\r\n"},
        {"1000", "{  0,\t 12,\t 2616,\t  400,\t  400},\r\n{  0,\t 12,\t 3296,\t    4,\t    4},\r\n"
                 "{  0,\t 12,\t 3920,\t  800,\t  800},\r\n"},
        {"150", "{  0,\t 12,\t 2616,\t 2667,\t 2667},\r\n{  0,\t 12,\t 3296,\t   28,\t   28},\r\n"
                "{  0,\t 12,\t 3920,\t 5333,\t 5333},\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const outcome run = runon(file, {"-b", c.speed}, pipelines[1]);
        EXPECT_EQ(run.run.status, 0);
        EXPECT_EQ(run.output, c.lines);
    }
    // The synthesizer's preview ends with the tune: 4000 + 42 + 8000 samples at
    // full speed, 400 + 4 + 800 at ten times the speed; at a tenth the last
    // tone's 80000 are cut to 16 bits (14464) in the tone list, as ever.
    const struct {
        const char* speed;
        std::size_t blocks;
    } lengths[] = {{"100", 12042 / 960 + 1}, {"1000", 1204 / 960 + 1}, {"10", (40417 + 14464) / 960 + 1}};
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.speed);
        const outcome run = runon(file, {"-b", c.speed}, pipelines[3]);
        EXPECT_EQ(run.run.status, 0);
        EXPECT_EQ(run.output.size(), 44 + 960 * c.blocks);
    }
}

TEST(shapingOptions, verboseTraceListsTheEventsAsRead) {
    const bytes file = midifile(song());
    const outcome shaped = runon(file, {"-v", "-d", "10", "-k", "-48"}, pipelines[1]);
    const outcome plain = runon(file, {"-v"}, pipelines[1]);
    std::string out = plain.run.out;
    out.insert(out.find(" End of track\n") + 14, transposedout(1));
    const std::string stored = "Stored 18 of 18 notes\n";
    ASSERT_TRUE(out.ends_with(stored)) << out;
    out.replace(out.size() - stored.size(), stored.size(), "Stored 7 of 7 notes\n");
    EXPECT_EQ(shaped.run.out, out);
    EXPECT_NE(out.find("Note 20 ON with velocity 100 on channel 1\n"), std::string::npos);
    EXPECT_NE(out.find("Note 36 ON with velocity 100 on channel 9\n"), std::string::npos);
}

TEST(shapingOptions, rtttlRunsAcceptThemUnchanged) {
    for (const std::vector<std::string>& form : {std::vector<std::string>{"-r", "tune.txt", "X"},
                                                 std::vector<std::string>{"-r", "-w", "tune.txt"}}) {
        tempdir plain, shaped;
        for (const tempdir* dir : {&plain, &shaped})
            writefile(*dir / "tune.txt", std::string("x:d=4,o=6,b=63:c,d,e\r\n"));
        const runresult before = runtonwerk(plain.path(), form);
        std::vector<std::string> args{"-c", "2", "-k", "12", "-b", "1000", "-f", "1", "-e", "2", "-l"};
        args.insert(args.end(), form.begin(), form.end());
        const runresult after = runtonwerk(shaped.path(), args);
        EXPECT_EQ(after.status, 0);
        EXPECT_EQ(after.err, before.err);
        EXPECT_EQ(shaped.entries(), plain.entries());
        for (const std::string& name : plain.entries())
            EXPECT_EQ(readfile(shaped / name), readfile(plain / name)) << name;
    }
}

// FNV-1a over the bytes, 64 bits.
std::uint64_t fnv1a(const std::string& data) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : data) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    return hash;
}

TEST(shapingOptions, defaultsLeaveEveryExampleAsItWas) {
    // Hashes of the outputs as the program wrote them before it could shape tunes.
    const struct {
        const char* name;
        std::uint64_t hashes[4];   // upload, include, ring tone generator, synthesizer
    } examples[] = {
        {"ode", {1780306881958112544u, 12784559113953692867u, 10210420229268673645u, 6967758325507984154u}},
        {"groove", {16204968798334191565u, 18175705928841732058u, 15425306984751977734u, 18183311646062409202u}},
        {"chimes", {13074676171780681599u, 3435414046990812214u, 11232189845045678758u, 9159539130922680022u}},
    };
    // No options, and options that keep the tune as it is (no example uses channel 16).
    const std::vector<std::string> neutral[] = {{}, {"-c", "1-16", "-k", "0", "-b", "100"}, {"-d", "16", "-K", "+0"}};
    for (const auto& example : examples) {
        const bytes file = [&] {
            const std::string data = readfile(examplespath() / (std::string(example.name) + ".mid"));
            return bytes(data.begin(), data.end());
        }();
        for (std::size_t form = 0; form < 4; ++form) {
            for (std::size_t options = 0; options < std::size(neutral); ++options) {
                SCOPED_TRACE(std::string(example.name) + " " + pipelines[form].args.front() + " " +
                             std::to_string(options));
                const outcome run = runon(file, neutral[options], pipelines[form]);
                EXPECT_EQ(run.run.status, 0);
                EXPECT_EQ(fnv1a(run.output), example.hashes[form]);
            }
        }
    }
}

}  // namespace
}  // namespace tonwerk::testing
