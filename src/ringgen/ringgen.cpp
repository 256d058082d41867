#include "ringgen/ringgen.h"

#include <algorithm>

#include "audio/alawcode.h"
#include "audio/decibel.h"
#include "tones/instclassof.h"

namespace tonwerk {

namespace {

// Samples mixed per pass over the voices; the pass's sums live on the stack.
constexpr std::uint32_t mixchunk = 256;
// Every RTTTL note sounds at the loudest tone level.
constexpr std::uint8_t rtttllevel = 15;
// Attenuation at the start of an attack, hundredths of a dB.
constexpr std::uint32_t attackdepth = 6000;
// Envelope growth of one sustain or release step, hundredths of a dB.
constexpr std::uint16_t envelopestep = 100;
// Below 200.0 Hz, and every percussion key number, the generator stays silent.
constexpr std::uint16_t lowestfrequency = 2000;

constexpr std::int32_t loudest = 32767;
constexpr std::int32_t softest = -32768;

// A sum within 16 bits; one outside has clipped, and no voice adds to it any more.
bool unclipped(std::int32_t sum) {
    return sum >= softest && sum <= loudest;
}

std::int16_t saturate(std::int32_t sum) {
    return static_cast<std::int16_t>(std::clamp(sum, softest, loudest));
}

// The device's generator does not play the percussive classes.
std::uint8_t toneamplitude(const tonerec& tone, std::uint8_t levelfactor) {
    switch (tone.instclass) {
    case instclass::percussive:
    case instclass::bell:
    case instclass::drum:
    case instclass::snare:
    case instclass::cowbell: return 0;
    default: break;
    }
    if (tone.freq < lowestfrequency)
        return 0;
    return static_cast<std::uint8_t>(levelfactor * tone.level);
}

}  // namespace

ringgen::ringgen(const tonerec* list, std::uint16_t count, std::uint16_t durationscale, std::uint16_t repeatpause)
    : mode(source::tonelist),
      list(list),
      tonecount(count),
      durationscale(durationscale == 0 ? ringunityscale : durationscale),
      cyclecount(count),
      repeatpause(repeatpause) {
    for (std::uint16_t i = 0; i < count; ++i)
        delaysum += scaled(list[i].delay);
    ringreset();
}

ringgen::ringgen(const char* text, std::uint16_t repeatpause, std::uint16_t attack, std::uint16_t decay,
                 std::uint16_t decaydepthdb, std::uint16_t sustainstep, std::uint16_t release)
    : mode(source::rtttl),
      repeatpause(repeatpause),
      attack(attack),
      decay(decay),
      decaydepth(static_cast<std::uint16_t>(decaydepthdb * 100)),
      sustainstep(sustainstep),
      release(release) {
    notes = rtttlheader(text, settings);
    readpos = notes;
    if (*notes != '\0') {
        // One pass over the text, to know what a whole pass of the tune takes.
        do {
            notecycle += rtttlstep(0).advance;
            ++cyclecount;
        } while (readpos != notes);
    }
    ringreset();
}

void ringgen::ringreset() {
    now = 0;
    for (int i = 0; i < ringvoicecount; ++i) {
        voices[i] = ringvoice{};
        voices[i].next = i + 1 < ringvoicecount ? &voices[i + 1] : nullptr;
        voices[i].wave = wave;
    }
    freelist = &voices[0];
    active = nullptr;
    toneindex = 0;
    scheduletime = 0;
    readpos = notes;
}

void ringgen::ringrender(std::uint8_t levelfactor, std::uint8_t* alaw, std::int16_t* buffer, std::uint16_t n,
                         bool mix) {
    ringschedule(levelfactor, n);
    const bool writes = !mix || buffer != nullptr;
    for (std::uint32_t done = 0; done < n;) {
        // A chunk never runs past the end of the 32-bit clock, so that every
        // voice sounds in one unbroken stretch of it.
        const auto count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>({n - done, mixchunk, (std::uint64_t{1} << 32) - now}));
        std::int32_t sums[mixchunk];
        mixvoices(sums, count);
        for (std::uint32_t i = 0; writes && i < count; ++i) {
            std::int16_t sample = saturate(sums[i]);
            if (mix)
                sample = saturate(sample + buffer[done + i]);
            if (alaw != nullptr)
                alaw[done + i] = alawcode(sample);
            if (buffer != nullptr)
                buffer[done + i] = sample;
        }
        now += count;
        done += count;
    }
    retire();
}

// Gives a voice to every tone or note that starts before the end of the next
// n samples.
void ringgen::ringschedule(std::uint8_t levelfactor, std::uint16_t n) {
    if (cyclecount == 0)
        return;
    const std::uint32_t limit = now + n;
    const std::uint32_t callstart = scheduletime;
    const std::uint64_t cycle = cyclelength(levelfactor);
    std::uint32_t scheduled = 0;
    while (scheduletime < limit) {
        skipcycles(limit, cycle);
        const ringstep step = mode == source::tonelist ? tonestep(levelfactor) : rtttlstep(levelfactor);
        startvoice(step);
        scheduletime += step.advance;
        // A whole pass that leaves the time where it was would repeat forever.
        if (++scheduled == cyclecount && scheduletime == callstart)
            return;
    }
}

bool ringgen::atstart() const {
    return mode == source::tonelist ? toneindex == 0 : readpos == notes;
}

std::uint64_t ringgen::cyclelength(std::uint8_t levelfactor) const {
    return mode == source::tonelist ? delaysum + repeatgap(levelfactor) : notecycle;
}

// With every voice taken, whole passes over the tune only move the schedule
// time: takes at once all passes that end before limit.
void ringgen::skipcycles(std::uint32_t limit, std::uint64_t cycle) {
    if (freelist != nullptr || cycle == 0 || !atstart())
        return;
    const std::uint64_t room = limit - scheduletime;
    if (cycle < room)
        scheduletime += static_cast<std::uint32_t>((room - 1) / cycle * cycle);
}

ringgen::ringstep ringgen::tonestep(std::uint8_t levelfactor) {
    const tonerec& tone = list[toneindex];
    ringstep step{tone.freq, toneamplitude(tone, levelfactor), scaled(tone.duration), scaled(tone.delay)};
    if (++toneindex == tonecount) {
        toneindex = 0;
        step.advance += repeatgap(levelfactor);
    }
    return step;
}

ringgen::ringstep ringgen::rtttlstep(std::uint8_t levelfactor) {
    const rtttlnote note = rtttlread(readpos, settings);
    ringstep step{note.frequency, static_cast<std::uint8_t>(levelfactor * rtttllevel), note.length, note.length};
    if (*readpos == '\0') {
        readpos = notes;
        if (repeatpause != 0)
            step.advance = note.frequency != 0 ? note.length + repeatpause : std::max<std::uint32_t>(note.length, repeatpause);
    }
    return step;
}

std::uint32_t ringgen::scaled(std::uint16_t time) const {
    return (std::uint32_t{time} * durationscale) >> 8;
}

// Extra time after the last tone of the list so that the tune starts again
// at least the repeat pause after that tone has ended, or, when it is silent,
// after it has started.
std::uint32_t ringgen::repeatgap(std::uint8_t levelfactor) const {
    if (repeatpause == 0 || tonecount == 0)
        return 0;
    const tonerec& last = list[tonecount - 1];
    const std::uint32_t duration = scaled(last.duration);
    const std::uint32_t delay = scaled(last.delay);
    if (last.freq != 0 && levelfactor * last.level != 0) {
        if (duration >= delay)
            return repeatpause;
        return delay - duration < repeatpause ? repeatpause - (delay - duration) : 0;
    }
    return delay < repeatpause ? repeatpause - delay : 0;
}

// Takes a free voice, if there is one, for the step at the schedule time;
// without one the tone is not played.
void ringgen::startvoice(const ringstep& step) {
    ringvoice* const voice = freelist;
    if (voice == nullptr)
        return;
    freelist = voice->next;
    voice->next = active;
    active = voice;
    voice->frequency = step.frequency;
    voice->amplitude = step.amplitude;
    voice->start = scheduletime;
    voice->end = scheduletime + step.length;
    // Tone lists have no attack, so their voices have no envelope.
    voice->attackend = attack;
    voice->decayend = std::uint32_t{attack} + decay;
    voice->releasestart = step.length - release;
    voice->envelope = 0;
}

// Sums the sounding voices over the next count samples in active-list order.
// Once a sample's sum has left 16 bits, no later voice is evaluated for it,
// which for an enveloped voice also means that its envelope does not step.
void ringgen::mixvoices(std::int32_t* sums, std::uint32_t count) {
    std::fill_n(sums, count, 0);
    const std::uint32_t first = now;
    const std::uint32_t last = now + count - 1;
    std::int16_t values[mixchunk];
    for (ringvoice* voice = active; voice != nullptr; voice = voice->next) {
        // Silent voices add nothing, and their envelopes are never heard.
        if (voice->amplitude == 0 || voice->frequency == 0)
            continue;
        const std::uint32_t from = std::max(voice->start, first);
        const std::uint32_t to = std::min(voice->end, last);
        if (from > to)
            continue;
        const auto length = static_cast<std::uint16_t>(to - from + 1);
        const std::uint32_t t = from - voice->start;
        voice->wave->fill(values, length, t, voice->frequency, voice->amplitude);
        std::int32_t* const sum = sums + (from - first);
        if (voice->attackend == 0) {
            for (std::uint16_t i = 0; i < length; ++i)
                sum[i] += unclipped(sum[i]) ? values[i] : 0;
        } else {
            for (std::uint16_t i = 0; i < length; ++i) {
                if (unclipped(sum[i]))
                    sum[i] += attenuate(values[i], envelopeat(*voice, t + i));
            }
        }
    }
}

// Steps the voice's envelope to t samples since its start: the first phase
// that t falls in applies, in the order attack, decay, sustain, release.
std::uint16_t ringgen::envelopeat(ringvoice& voice, std::uint32_t t) const {
    if (t <= voice.attackend) {
        voice.envelope = static_cast<std::uint16_t>((voice.attackend - t) * attackdepth / voice.attackend);
    } else if (t <= voice.decayend) {
        voice.envelope = static_cast<std::uint16_t>(decaydepth - decaydepth * (voice.decayend - t) / decay);
    } else if (t <= voice.releasestart) {
        if (sustainstep != 0 && (t - voice.decayend) % sustainstep == 0)
            voice.envelope = static_cast<std::uint16_t>(voice.envelope + envelopestep);
    } else if (release != 0) {
        voice.envelope = static_cast<std::uint16_t>(voice.envelope + envelopestep);
    }
    return voice.envelope;
}

// Frees every voice whose end has been reached; the others stay active, the
// active list coming out in reverse order.
void ringgen::retire() {
    ringvoice* taken = active;
    active = nullptr;
    while (taken != nullptr) {
        ringvoice* const voice = taken;
        taken = voice->next;
        ringvoice*& into = now >= voice->end ? freelist : active;
        voice->next = into;
        into = voice;
    }
}

}  // namespace tonwerk
