// The table voices (trapezoid, plucked string, noise): one period of the wave
// in a table of P positions, stepped M positions per sample, so that the
// voice sounds at 8000 * M / P Hz, less than 0.5 % above the wanted pitch.
#pragma once

#include <algorithm>
#include <cstdint>

#include "synth/arith/kernels.h"
#include "synth/voices/generator.h"

namespace tonwerk {

struct waveperiod {
    std::uint16_t length;  // P
    std::uint16_t step;    // M
};

// The smallest step, and its period, for a phase step of at least 1 (frequency / 5).
waveperiod selectperiod(std::uint16_t phasestep);

// The samples after which the steps come back to the period's start: P / gcd(P, M).
std::uint16_t walkspan(const waveperiod& period);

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
    // comes to and returns the table to read on.
    template <typename Wrapped>
    void steptable(std::int16_t* block, std::uint16_t count, const std::int16_t* table, Wrapped wrapped) {
        const std::uint32_t length = period.length;
        const std::uint32_t step = period.step;
        std::uint32_t c = position % length;
        for (std::uint16_t i = 0; i < count;) {
            // The samples before a step passes the period's end, read in one run.
            const auto n =
                static_cast<std::uint16_t>(std::min<std::uint32_t>((length - c + step - 1) / step, count - i));
            if (step == 1)
                std::copy_n(table + c, n, block + i);
            else
                readsteps(block + i, table + c, step, n);
            c += n * step;
            i = static_cast<std::uint16_t>(i + n);
            if (c < length)
                break;
            // The step is shorter than the period, so one subtraction wraps.
            c -= length;
            table = wrapped(c);
        }
        position += std::uint32_t{count} * period.step;
    }

    const waveperiod period;
};

}  // namespace tonwerk
