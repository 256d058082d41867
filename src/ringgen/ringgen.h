// The ring tone generator: up to twelve sine voices started and stopped at
// the times of a tone list or an RTTTL text, mixed sample by sample at 8000
// samples per second. The tune repeats without end; the caller decides how
// many samples it takes.
#pragma once

#include <cstdint>

#include "ringgen/ringsine.h"
#include "ringgen/rtttl.h"
#include "tones/tonerec.h"

namespace tonwerk {

// Tones the device's generator sounds at once.
inline constexpr int ringvoicecount = 12;
// Duration scale that plays a tone list's times as they are, in 1/256 units.
inline constexpr std::uint16_t ringunityscale = 256;

// One voice of the pool, linked into the free or the active list.
struct ringvoice {
    ringvoice* next = nullptr;
    const waveform* wave = nullptr;
    std::uint16_t frequency = 0;  // tenths of a hertz
    std::uint8_t amplitude = 0;   // 0 is silent
    std::uint32_t start = 0;      // time of the first sample
    std::uint32_t end = 0;        // time of the last sample, inclusive
    // Envelope marks in samples since start; an attack end of 0 is no envelope.
    std::uint32_t attackend = 0;
    std::uint32_t decayend = 0;
    std::uint32_t releasestart = 0;
    std::uint16_t envelope = 0;   // attenuation, hundredths of a dB
};

class ringgen {
public:
    // Plays count tones of list, which must stay unchanged while the generator
    // lives, with every delay and duration scaled by durationscale / 256 (0
    // counts as 256) and at least repeatpause samples of silence before the
    // tune starts again.
    ringgen(const tonerec* list, std::uint16_t count, std::uint16_t durationscale, std::uint16_t repeatpause);

    // Plays the NUL-terminated RTTTL text, read in place (it must outlive the
    // generator), with repeatpause as above and every note shaped by an
    // envelope: attack samples rising from 60 dB below full level, decay
    // samples falling by decaydepthdb, 1 dB more every sustainstep samples (0:
    // never) and 1 dB more every sample over the last release samples.
    ringgen(const char* text, std::uint16_t repeatpause, std::uint16_t attack, std::uint16_t decay,
            std::uint16_t decaydepthdb, std::uint16_t sustainstep, std::uint16_t release);

    // The voices point into the object itself.
    ringgen(const ringgen&) = delete;
    ringgen& operator=(const ringgen&) = delete;

    // Back to the first tone or note at time 0 with every voice free.
    void ringreset();

    // Renders the next n samples, tone amplitudes being levelfactor × level
    // cut to 8 bits (RTTTL: levelfactor × 15). Without mix, alaw (if given)
    // receives the A-law bytes and buffer (if given) the 16-bit samples. With
    // mix, each sample is added to buffer[i], saturated to 16 bits, stored
    // there and coded into alaw (if given); without a buffer nothing is written.
    void ringrender(std::uint8_t levelfactor, std::uint8_t* alaw, std::int16_t* buffer, std::uint16_t n, bool mix);

private:
    enum class source : std::uint8_t { tonelist, rtttl };

    // The next tone or note: what its voice plays, and how far the schedule
    // time moves after it (the repeat pause included at the end of the tune).
    struct ringstep {
        std::uint16_t frequency;
        std::uint8_t amplitude;
        std::uint32_t length;
        std::uint32_t advance;
    };

    void ringschedule(std::uint8_t levelfactor, std::uint16_t n);
    bool atstart() const;
    std::uint64_t cyclelength(std::uint8_t levelfactor) const;
    void skipcycles(std::uint32_t limit, std::uint64_t cycle);
    ringstep tonestep(std::uint8_t levelfactor);
    ringstep rtttlstep(std::uint8_t levelfactor);
    std::uint32_t scaled(std::uint16_t time) const;
    std::uint32_t repeatgap(std::uint8_t levelfactor) const;
    void startvoice(const ringstep& step);
    void mixvoices(std::int32_t* sums, std::uint32_t count);
    std::uint16_t envelopeat(ringvoice& voice, std::uint32_t t) const;
    void retire();

    source mode;
    std::uint32_t now = 0;

    const tonerec* list = nullptr;
    std::uint16_t tonecount = 0;
    std::uint16_t durationscale = ringunityscale;
    std::uint64_t delaysum = 0;  // scaled delays of one pass over the list

    rtttlsettings settings;
    const char* notes = nullptr;
    const char* readpos = nullptr;
    std::uint64_t notecycle = 0;  // samples of one pass over the notes

    std::uint32_t cyclecount = 0;  // tones or notes in one pass; 0: nothing to play
    std::uint16_t repeatpause = 0;
    std::uint16_t attack = 0;
    std::uint16_t decay = 0;
    std::uint16_t decaydepth = 0;  // hundredths of a dB
    std::uint16_t sustainstep = 0;
    std::uint16_t release = 0;

    const waveform* wave = &sinewave;
    std::uint16_t toneindex = 0;
    std::uint32_t scheduletime = 0;
    ringvoice voices[ringvoicecount];
    ringvoice* freelist = nullptr;
    ringvoice* active = nullptr;
};

}  // namespace tonwerk
