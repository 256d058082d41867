// The table period of the table-driven voices: P positions per waveform
// period, stepped M positions per sample, so that the voice sounds at
// 8000 * M / P Hz, less than 0.5 % above the wanted pitch.
#pragma once

#include <cstdint>

namespace tonwerk {

struct waveperiod {
    std::uint16_t length;  // P
    std::uint16_t step;    // M
};

// The smallest step, and its period, for a phase step of at least 1 (frequency / 5).
waveperiod selectperiod(std::uint16_t phasestep);

}  // namespace tonwerk
