// The generator against a plain transcription of its rules: sample by sample,
// voice by voice, one tone or note per scheduling step, on many generated
// tunes, for every output sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "audio/decibel.h"
#include "ringgen/ringgen.h"
#include "ringgen/rtttl.h"

namespace tonwerk {
namespace {

// Compares ringgen with plainring, a second generator that keeps twelve voices in two linked
// lists, free and active. Each render call first schedules the tones or notes that start before
// its end, then mixes the active voices sample by sample, and last moves finished voices to the
// free list. Since voices are taken and freed per call, the block sizes affect the samples, and
// both generators must get the same sequence of calls. The tests draw tunes and block sizes from
// fixed seeds, so a failing tune can be repeated.
struct articulation {
    // Sample counts, except depthdb in whole decibels; sustain is the interval between two 1 dB
    // steps.
    std::uint16_t repeatpause, attack, decay, depthdb, sustain, release;
};

class plainring {
public:
    // A scale of 256 leaves times unchanged, and 0 means the same.
    plainring(const std::vector<tonerec>& tones, std::uint16_t scale, std::uint16_t pause)
        : tones(tones), scale(scale == 0 ? 256 : scale), pause(pause), passlength(static_cast<std::uint32_t>(tones.size())) {
        reset();
    }

    // Keeps pointers into text, so text must outlive the object. The notes are read through once
    // to count a pass, and reset comes last because it copies notes into readpos.
    plainring(const char* text, const articulation& a)
        : rtttl(true), pause(a.repeatpause), attack(a.attack), decay(a.decay),
          depth(static_cast<std::uint16_t>(a.depthdb * 100)), sustain(a.sustain), release(a.release) {
        notes = rtttlheader(text, settings);
        for (const char* pos = notes; *pos != '\0'; rtttlread(pos, settings))
            ++passlength;
        reset();
    }

    void render(std::uint8_t levelfactor, std::int16_t* out, std::uint16_t n) {
        schedule(levelfactor, n);
        for (std::uint16_t i = 0; i < n; ++i) {
            std::int32_t sum = 0;
            for (int v = active; v >= 0; v = voices[v].next) {
                voice& x = voices[v];
                // The end is inclusive: a voice of length 100 can sound at t = 0 to 100.
                if (x.start > now || now > x.end)
                    continue;
                const std::uint32_t t = now - x.start;
                const std::int32_t value = sinewave.sample(t, x.frequency, x.amplitude);
                std::uint16_t attenuation = 0;
                // An attackend of 0 marks a voice without an envelope and keeps step from dividing
                // by zero.
                if (x.attackend != 0)
                    attenuation = step(x, t);
                // Hundredths of a decibel are rounded to whole ones: 149 gives 1, 150 gives 2.
                const auto factor = static_cast<std::int32_t>(dbfactor(static_cast<std::uint16_t>((attenuation + 50) / 100)));
                sum += attenuation == 0 ? value : value * 10000 / factor;
                if (sum > 32767 || sum < -32768) {
                    sum = std::clamp(sum, -32768, 32767);
                    // Clipping skips the remaining voices for this sample, and their envelopes do
                    // not step either. The order of the active list therefore shows in the output.
                    break;
                }
            }
            out[i] = static_cast<std::int16_t>(sum);
            ++now;
        }
        int taken = active;
        active = -1;
        while (taken >= 0) {
            const int v = taken;
            taken = voices[v].next;
            // Pushing at the head reverses the active list on each call. A voice whose end equals
            // now is freed, so a call that stops there drops its last sample.
            int& into = now >= voices[v].end ? freelist : active;
            voices[v].next = into;
            into = v;
        }
    }

private:
    struct voice {
        int next;
        std::uint16_t frequency;
        std::uint8_t amplitude;
        // start and end are absolute, on the clock of now; the other three count from the voice's
        // start.
        std::uint32_t start, end, attackend, decayend, releasestart;
        std::uint16_t envelope;
    };

    void reset() {
        for (int v = 0; v < 12; ++v)
            voices[v] = voice{v + 1 < 12 ? v + 1 : -1, 0, 0, 0, 0, 0, 0, 0, 0};
        freelist = 0;
        active = -1;
        now = 0;
        time = 0;
        index = 0;
        readpos = notes;
    }

    // Returns the attenuation in hundredths of a decibel. The sustain and release phases add to
    // the stored value, so each sounding sample must call this once and in order. With attack 120,
    // decay 180 and depth 300, t = 0 gives 6000, t = 120 gives 0, t = 210 gives 150 and t = 300
    // gives 300. A decay of 0 leaves its branch unreachable, so nothing is divided by it.
    std::uint16_t step(voice& x, std::uint32_t t) const {
        if (t <= x.attackend)
            x.envelope = static_cast<std::uint16_t>((x.attackend - t) * 6000 / x.attackend);
        else if (t <= x.decayend)
            x.envelope = static_cast<std::uint16_t>(depth - depth * (x.decayend - t) / decay);
        else if (t <= x.releasestart) {
            if (sustain != 0 && (t - x.decayend) % sustain == 0)
                x.envelope = static_cast<std::uint16_t>(x.envelope + 100);
        } else if (release != 0)
            x.envelope = static_cast<std::uint16_t>(x.envelope + 100);
        return x.envelope;
    }

    void take(std::uint16_t frequency, std::uint8_t amplitude, std::uint32_t length, bool envelope) {
        // With all twelve voices busy the tone is dropped, but the callers still advance time.
        if (freelist < 0)
            return;
        const int v = freelist;
        freelist = voices[v].next;
        voices[v] = voice{active, frequency, amplitude, time, time + length, 0, 0, 0, 0};
        if (envelope)
            voices[v].attackend = attack, voices[v].decayend = std::uint32_t{attack} + decay,
            voices[v].releasestart = length - release;
        active = v;
    }

    void schedule(std::uint8_t levelfactor, std::uint16_t n) {
        if (passlength == 0)
            return;
        const std::uint32_t limit = now + n;
        const std::uint32_t callstart = time;
        std::uint32_t scheduled = 0;
        while (time < limit) {
            if (rtttl)
                schedulenote(levelfactor);
            else
                scheduletone(levelfactor);
            // A whole pass that leaves time unmoved would repeat forever, as with a list of zero
            // delays and no pause.
            if (++scheduled == passlength && time == callstart)
                return;
        }
    }

    void scheduletone(std::uint8_t levelfactor) {
        const tonerec& r = tones[index];
        const bool quiet = r.instclass == 3 || r.instclass == 4 || r.instclass == 6 || r.instclass == 7 ||
                           r.instclass == 9 || r.freq < 2000;
        // Fixed point with 8 fraction bits: a duration of 4000 at scale 128 becomes 2000.
        const std::uint32_t d = r.duration * scale >> 8;
        const std::uint32_t e = r.delay * scale >> 8;
        // A quiet tone still occupies a voice. The product is cut to 8 bits: 17 * 15 = 255 fits,
        // 20 * 15 = 300 becomes 44.
        take(r.freq, quiet ? 0 : static_cast<std::uint8_t>(levelfactor * r.level), d, false);
        time += e;
        if (++index == tones.size()) {
            if (pause != 0) {
                // Silence already present after the last tone counts towards the pause: with d =
                // 1000, e = 1200 and pause = 500, only 300 is added. A tone muted by its class or
                // low frequency counts as sounding here.
                if (r.freq != 0 && levelfactor * r.level != 0) {
                    if (d >= e)
                        time += pause;
                    else if (e - d < pause)
                        time += pause - (e - d);
                } else if (e < pause) {
                    time += pause - e;
                }
            }
            index = 0;
        }
    }

    void schedulenote(std::uint8_t levelfactor) {
        const rtttlnote note = rtttlread(readpos, settings);
        std::uint32_t g = note.length;
        take(note.frequency, static_cast<std::uint8_t>(levelfactor * 15), g, attack != 0);
        if (*readpos == '\0') {
            readpos = notes;
            if (pause != 0)
                g = note.frequency != 0 ? g + pause : std::max<std::uint32_t>(g, pause);
        }
        time += g;
    }

    std::vector<tonerec> tones;
    bool rtttl = false;
    std::uint32_t scale = 256;
    std::uint16_t pause = 0, attack = 0, decay = 0, depth = 0, sustain = 0, release = 0;
    rtttlsettings settings;
    const char* notes = nullptr;
    const char* readpos = nullptr;
    std::uint32_t passlength = 0;
    voice voices[12];
    int freelist = 0, active = -1;
    std::uint32_t now = 0, time = 0;
    std::size_t index = 0;
};

template <class generator>
std::vector<std::int16_t> renderall(generator& g, std::uint8_t levelfactor, const std::vector<std::uint16_t>& calls) {
    std::vector<std::int16_t> samples;
    for (const std::uint16_t n : calls) {
        std::vector<std::int16_t> block(n);
        if constexpr (std::is_same_v<generator, ringgen>)
            g.ringrender(levelfactor, nullptr, block.data(), n, false);
        else
            g.render(levelfactor, block.data(), n);
        samples.insert(samples.end(), block.begin(), block.end());
    }
    return samples;
}

std::vector<std::uint16_t> callsizes(std::mt19937& random) {
    std::vector<std::uint16_t> calls;
    // Every third call has 960 samples, the others 0 to 1499.
    for (int c = 0; c < 40; ++c)
        calls.push_back(static_cast<std::uint16_t>(c % 3 == 0 ? 960 : random() % 1500));
    return calls;
}

// Crowded tunes: short delays that keep every voice busy, loud levels that
// clip, silent classes and low frequencies, zero delays and repeat pauses.
TEST(ringReference, toneLists) {
    std::mt19937 random(12345);
    const std::uint8_t levelfactors[] = {4, 17, 20, 255};
    const std::uint16_t scales[] = {256, 0, 128, 300, 1};
    for (int tune = 0; tune < 150; ++tune) {
        std::vector<tonerec> tones(1 + random() % 40);
        const bool zerodelays = tune % 10 == 0;
        for (tonerec& r : tones) {
            r.instclass = static_cast<std::uint8_t>(random() % 12);
            r.level = static_cast<std::uint8_t>(random() % 16);
            r.freq = static_cast<std::uint16_t>(random() % 8 == 0 ? random() % 2100 : 2000 + random() % 30000);
            // Mostly delays below 60 against durations up to 4999, so more than twelve tones
            // overlap and some are dropped.
            r.delay = static_cast<std::uint16_t>(zerodelays ? 0 : random() % 4 == 0 ? random() % 4000 : random() % 60);
            r.duration = static_cast<std::uint16_t>(random() % 2 == 0 ? random() % 200 : random() % 5000);
        }
        const auto scale = scales[tune % std::size(scales)];
        const auto pause = static_cast<std::uint16_t>(tune % 3 == 0 ? random() % 3000 : 0);
        const auto levelfactor = levelfactors[tune % std::size(levelfactors)];
        const std::vector<std::uint16_t> calls = callsizes(random);
        ringgen ringer(tones.data(), static_cast<std::uint16_t>(tones.size()), scale, pause);
        plainring plain(tones, scale, pause);
        ASSERT_EQ(renderall(ringer, levelfactor, calls), renderall(plain, levelfactor, calls)) << "tune " << tune;
    }
}

std::string randomtext(std::mt19937& random) {
    const char* const headers[] = {"x:d=8,o=5,b=140:", "x::", "x:b=65535:", "x:b=2000,d=1:", "x:o=3,b=400:", "x:o=9:"};
    const char letters[] = "cdefgabhpC #.,";
    std::string text = headers[random() % std::size(headers)];
    const std::size_t notes = 1 + random() % 30;
    for (std::size_t n = 0; n < notes; ++n) {
        if (random() % 2 == 0)
            text += std::to_string(1u << (random() % 6));
        // Stray spaces, signs and commas can stand in place of a note letter, so many texts are
        // malformed. plainring reads them through rtttl.h, so its own rules cover scheduling and
        // mixing, not parsing.
        text += letters[random() % (sizeof letters - 1)];
        if (random() % 4 == 0)
            text += '#';
        if (random() % 2 == 0)
            text += std::to_string(random() % 9);
        if (random() % 4 == 0)
            text += '.';
        if (n + 1 < notes)
            text += ',';
    }
    return text;
}

TEST(ringReference, rtttlTexts) {
    std::mt19937 random(54321);
    // The third entry has attack 0 and so plays without envelopes.
    const articulation articulations[] = {
        {0, 120, 180, 3, 600, 20}, {500, 120, 180, 3, 600, 20}, {0, 0, 0, 0, 0, 0},
        {3000, 600, 600, 60, 1, 2000}, {0, 10, 1, 200, 3, 1},
    };
    for (int tune = 0; tune < 150; ++tune) {
        const std::string text = randomtext(random);
        const articulation& a = articulations[tune % std::size(articulations)];
        const auto levelfactor = static_cast<std::uint8_t>(tune % 4 == 0 ? 17 : 4);
        const std::vector<std::uint16_t> calls = callsizes(random);
        ringgen ringer(text.c_str(), a.repeatpause, a.attack, a.decay, a.depthdb, a.sustain, a.release);
        plainring plain(text.c_str(), a);
        ASSERT_EQ(renderall(ringer, levelfactor, calls), renderall(plain, levelfactor, calls)) << text;
    }
}

}  // namespace
}  // namespace tonwerk
