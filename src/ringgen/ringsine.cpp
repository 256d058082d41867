#include "ringgen/ringsine.h"

#include "audio/timing.h"

namespace tonwerk {

namespace {

// Table steps per period.
constexpr std::uint32_t sinesteps = 128;
// Frequency × time units per table step: 10 (tenths of a hertz) × 8000 / 128.
constexpr std::uint32_t stepunits = 10 * samplerate / sinesteps;
static_assert(stepunits == 625, "a table step is a whole number of units");

// 128 × sin(2πi/128), truncated toward zero and limited to -127..127.
constexpr std::int8_t sinetable[sinesteps] = {
    0, 6, 12, 18, 24, 31, 37, 43, 48, 54, 60, 65, 71, 76, 81, 85,
    90, 94, 98, 102, 106, 109, 112, 115, 118, 120, 122, 124, 125, 126, 127, 127,
    127, 127, 127, 126, 125, 124, 122, 120, 118, 115, 112, 109, 106, 102, 98, 94,
    90, 85, 81, 76, 71, 65, 60, 54, 48, 43, 37, 31, 24, 18, 12, 6,
    0, -6, -12, -18, -24, -31, -37, -43, -48, -54, -60, -65, -71, -76, -81, -85,
    -90, -94, -98, -102, -106, -109, -112, -115, -118, -120, -122, -124, -125, -126, -127, -127,
    -127, -127, -127, -126, -125, -124, -122, -120, -118, -115, -112, -109, -106, -102, -98, -94,
    -90, -85, -81, -76, -71, -65, -60, -54, -48, -43, -37, -31, -24, -18, -12, -6,
};

// The scaled table value at a phase of frequency × time units.
inline std::int16_t sineat(std::uint32_t phase, std::uint8_t amplitude) {
    return static_cast<std::int16_t>(sinetable[(phase / stepunits) % sinesteps] * amplitude);
}

}  // namespace

constinit const ringsine sinewave;

std::int16_t ringsine::sample(std::uint32_t t, std::uint16_t frequency, std::uint8_t amplitude) const {
    return sineat(frequency * t, amplitude);
}

void ringsine::fill(std::int16_t* out, std::uint16_t count, std::uint32_t t, std::uint16_t frequency,
                    std::uint8_t amplitude) const {
    // frequency × (t + i) modulo 2^32, advanced by one addition per sample.
    std::uint32_t phase = frequency * t;
    for (std::uint16_t i = 0; i < count; ++i) {
        out[i] = sineat(phase, amplitude);
        phase += frequency;
    }
}

}  // namespace tonwerk
