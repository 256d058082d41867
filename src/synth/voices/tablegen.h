// The table voices (trapezoid, plucked string, noise): one period of the wave
// in a table of P positions, stepped M positions per sample, so that the
// voice sounds at 8000 * M / P Hz, less than 0.5 % above the wanted pitch.
#pragma once

#include <cstdint>

#include "synth/voices/generator.h"

namespace tonwerk {

struct waveperiod {
    std::uint16_t length;  // P
    std::uint16_t step;    // M
};

// The smallest step, and its period, for a phase step of at least 1 (frequency / 5).
waveperiod selectperiod(std::uint16_t phasestep);

class tablegen : public generator {
public:
    // Adds the next count samples of the held or released note.
    void render(std::int16_t* buffer, std::uint16_t count) override;

protected:
    // A table voice at frequency tenths of a hertz (at least 3.0 Hz), held
    // for duration samples, at level whole dB.
    tablegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level);

    // Writes count entries of the table into the block, stepping through the
    // period from the position, and advances the position; each time a step
    // passes the period's end, wrapped is called with the table position it
    // comes to.
    template <typename Wrapped>
    void steptable(std::int16_t* block, std::uint16_t count, const std::int16_t* table, Wrapped wrapped) {
        std::uint32_t c = position % period.length;
        for (std::uint16_t i = 0; i < count; ++i) {
            block[i] = table[c];
            c += period.step;
            if (c < period.length)
                continue;
            // The step is shorter than the period, so one subtraction wraps.
            c -= period.length;
            wrapped(c);
        }
        position += std::uint32_t{count} * period.step;
    }

    const waveperiod period;
};

}  // namespace tonwerk
