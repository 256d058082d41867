// Tones are paired, measured and scaled from absolute tick times: every note-on
// starts a tone, a note-off closes the oldest open tone of its channel and key,
// and each tone's delay runs to the next note-on. All bookkeeping is constant
// time per event, so the conversion is linear in the length of the tune.
#include "tones/midifconvert.h"

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "midi/midichannels.h"
#include "tones/instclassof.h"
#include "tones/notefreq.h"
#include "tones/tickscale.h"
#include "tones/toneline.h"
#include "tones/tonerec.h"
#include "tones/uploadfile.h"

namespace tonwerk {

namespace {

// The Standard MIDI File default until a tempo event: 120 beats per minute.
constexpr std::uint32_t starttempo = 500000;
// Time base until the timeline's time-base event (which always comes first).
constexpr std::uint16_t starttimebase = 100;
// Index standing for "no tone".
constexpr std::uint32_t notone = std::numeric_limits<std::uint32_t>::max();
// Open tones are queued per channel and key byte.
constexpr std::size_t keycount = 256;

struct tonenode {
    std::uint64_t start;        // absolute tick of the note-on
    std::uint32_t delay;        // ticks to the next note-on, or to the last event
    std::uint32_t duration;     // ticks from the note-on to its note-off
    std::uint32_t tempo;        // microseconds per quarter note in force at the note-on
    std::uint32_t nextopen;     // next open tone of the same channel and key
    std::uint16_t timebase;     // ticks per quarter note in force at the note-on
    std::uint16_t freq;
    std::uint8_t instclass;
    std::uint8_t level;
    std::uint8_t channel;
    std::uint8_t key;
    std::uint8_t velocity;
    std::uint8_t program;       // the channel's program at the note-on
    bool mapped;                // an instrument class serves the note
    bool closed;                // its note-off has been met
};

// Open tones of one channel and key, oldest first, linked through nextopen.
struct openqueue {
    std::uint32_t first = notone;
    std::uint32_t last = notone;
};

std::uint32_t countnoteons(const eventnode* node) {
    std::uint32_t count = 0;
    for (; node != nullptr; node = node->next)
        if (node->kind < channelcount && node->velocity > 0)
            ++count;
    return count;
}

// The tones of one tune in note-on order, built from the timeline events.
class tonechain {
public:
    tonechain(std::uint32_t capacity, console& con) : tones_(new tonenode[capacity]), console_(con) {}

    // Takes one timeline event, distance ticks after the previous one; false
    // (reported) for a time base of 0.
    bool add(const eventnode& event) {
        now_ += event.distance;
        if (event.kind < channelcount) {
            if (event.velocity > 0)
                noteon(event);
            else
                noteoff(event);
        } else if (event.kind == kindtempo) {
            tempo_ = event.value;
        } else if (event.kind == kindtimebase) {
            timebase_ = static_cast<std::uint16_t>(event.value);
            if (timebase_ == 0)
                return console_.error(msg::timeformatzero);
        }
        return true;
    }

    // Ends the last delay at the last event. A tone whose note-off never came
    // is reported and ends there too, as players end a stuck note with the
    // tune; a tune without any note-on is an error (reported, false).
    bool finish() {
        if (count_ == 0)
            return console_.error("%s\n%s", msg::processingfirst, msg::nonote);
        settledelay(tones_[lastonset_]);
        if (opencount_ > 0)
            for (std::uint32_t i = 0; i < count_; ++i)
                if (!tones_[i].closed) {
                    warnunterminated(tones_[i]);
                    tones_[i].duration = static_cast<std::uint32_t>(now_ - tones_[i].start);
                }
        return true;
    }

    // Calls emit for every mapped tone in order and drop for every unmapped one;
    // the delays of the unmapped tones that follow a mapped tone are added to
    // it, so later tones keep their start times. Unmapped tones before the
    // first mapped one give their delays to none.
    template <typename emitter, typename dropper>
    void fortones(emitter emit, dropper drop) {
        tonenode* pending = nullptr;
        for (std::uint32_t i = 0; i < count_; ++i) {
            tonenode& tone = tones_[i];
            if (!tone.mapped) {
                if (pending != nullptr)
                    pending->delay += tone.delay;
                drop(tone);
                continue;
            }
            if (pending != nullptr)
                emit(*pending);
            pending = &tone;
        }
        if (pending != nullptr)
            emit(*pending);
    }

private:
    void noteon(const eventnode& event) {
        if (lastonset_ != notone)
            settledelay(tones_[lastonset_]);
        const std::uint8_t channel = event.kind;
        const std::uint8_t cls = instclassof(channel, event.key, event.program);
        tonenode& tone = tones_[count_];
        tone.start = now_;
        tone.delay = 0;
        tone.duration = 0;
        tone.tempo = tempo_;
        tone.nextopen = notone;
        tone.timebase = timebase_;
        tone.mapped = cls != instclass::none;
        tone.freq = channel == percussionchannel ? event.key : notefreq(event.key);
        tone.instclass = tone.mapped ? cls : 0;
        tone.level = levelof(event.velocity);
        tone.channel = channel;
        tone.key = event.key;
        tone.velocity = event.velocity;
        tone.program = event.program;
        tone.closed = false;
        openqueue& queue = queueof(event);
        if (queue.last == notone)
            queue.first = count_;
        else
            tones_[queue.last].nextopen = count_;
        queue.last = count_;
        lastonset_ = count_;
        ++count_;
        ++opencount_;
    }

    // Closes the oldest open tone of the event's channel and key, if there is one.
    void noteoff(const eventnode& event) {
        openqueue& queue = queueof(event);
        if (queue.first == notone)
            return;
        tonenode& tone = tones_[queue.first];
        tone.duration = static_cast<std::uint32_t>(now_ - tone.start);
        tone.closed = true;
        queue.first = tone.nextopen;
        if (queue.first == notone)
            queue.last = notone;
        --opencount_;
    }

    void settledelay(tonenode& tone) {
        tone.delay = static_cast<std::uint32_t>(now_ - tone.start);
    }

    void warnunterminated(const tonenode& tone) {
        console_.warn(msg::unterminatedtone, static_cast<unsigned>(tone.key),
                static_cast<unsigned>(tone.velocity), static_cast<unsigned>(tone.channel),
                static_cast<unsigned>(tone.delay));
    }

    openqueue& queueof(const eventnode& event) {
        return open_[static_cast<std::size_t>(event.kind) * keycount + event.key];
    }

    std::unique_ptr<tonenode[]> tones_;
    console& console_;
    std::array<openqueue, channelcount * keycount> open_{};
    std::uint64_t now_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t opencount_ = 0;
    std::uint32_t lastonset_ = notone;
    std::uint32_t tempo_ = starttempo;
    std::uint16_t timebase_ = starttimebase;
};

tonedetail detailof(const tonenode& tone, const toneline& line, const toneline& whole, bool stored, bool inpart) {
    return tonedetail{line, whole, tone.channel, tone.key, tone.program, stored, inpart, !tone.closed, tone.tempo};
}

// A tone record's delay and duration hold 16 bits.
bool wraps(const toneline& line) {
    constexpr std::uint32_t recordmax = 65535;
    return line.delay > recordmax || line.duration > recordmax;
}

}  // namespace

bool midifconvert(midifread& reader, const convertsettings& settings, convertcounts& counts, console& con) {
    counts = convertcounts{};
    const std::uint32_t noteons = countnoteons(reader.timelinefirst());
    tonechain chain(noteons, con);
    while (eventnode* taken = reader.midiftake()) {
        const std::unique_ptr<eventnode> event(taken);
        if (!chain.add(*event))
            return false;
    }
    if (!chain.finish())
        return false;

    // The scaled tones of the whole tune first, as the part is cut from them.
    std::vector<toneline> lines;
    std::vector<const tonenode*> sources;
    lines.reserve(noteons);
    sources.reserve(noteons);
    tickscale scale(starttempo, starttimebase, settings.speed);
    chain.fortones([&](const tonenode& tone) {
        if (tone.tempo != scale.tempo() || tone.timebase != scale.timebase())
            scale = tickscale(tone.tempo, tone.timebase, settings.speed);
        lines.push_back(toneline{tone.instclass, tone.level, tone.freq, scale.samples(tone.delay),
                                 scale.samples(tone.duration)});
        sources.push_back(&tone);
    }, [&](const tonenode& tone) {
        if (settings.observer != nullptr)
            settings.observer->dropped(detailof(tone, toneline{}, toneline{}, false, true));
    });

    const std::vector<parttone> kept = partof(lines, settings.part);
    auto next = kept.begin();
    for (std::uint32_t index = 0; index < lines.size(); ++index) {
        const tonenode& tone = *sources[index];
        if (next == kept.end() || next->index != index) {
            if (settings.observer != nullptr)
                settings.observer->tone(detailof(tone, lines[index], lines[index], false, false));
            ++counts.outsidecount;
            continue;
        }
        toneline line = lines[index];
        line.delay = next->delay;
        line.duration = next->duration;
        ++next;
        const bool written = settings.include || counts.tonecount < settings.tonelimit;
        counts.wrappedcount += written && wraps(line) ? 1 : 0;
        if (settings.observer != nullptr) {
            const bool stored = counts.tonecount < settings.tonelimit;
            settings.observer->tone(detailof(tone, line, lines[index], stored, true));
            counts.storedcount += stored ? 1 : 0;
        } else if (settings.include) {
            writeincludeline(*settings.output, line);
        } else if (counts.tonecount < settings.tonelimit) {
            if (settings.wave)
                settings.tonelist[counts.storedcount] =
                    tonerec{line.instclass, line.level, line.freq,
                            static_cast<std::uint16_t>(line.delay),
                            static_cast<std::uint16_t>(line.duration)};
            else
                uploadtone(*settings.output, line);
            ++counts.storedcount;
        }
        ++counts.tonecount;
    }
    // A failed write has been reported by the sink; the lines after it went nowhere.
    return settings.output == nullptr || !settings.output->failed();
}

}  // namespace tonwerk
