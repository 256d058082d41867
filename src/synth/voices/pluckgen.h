// A voice playing a plucked string: a random period, smoothed anew every few
// periods and cross-faded period by period, so that it loses its upper
// harmonics; the softer the note, the duller its start.
#pragma once

#include <array>
#include <cstdint>

#include "synth/arith/samplearith.h"
#include "synth/arith/wavetable.h"
#include "synth/voices/tablegen.h"

namespace tonwerk {

class pluckgen final : public tablegen {
public:
    // A string at frequency tenths of a hertz (at least 3.0 Hz), held for
    // duration samples, at level whole dB, which also sets its brightness;
    // its first period is drawn from the sequence of the seed.
    pluckgen(mixgroup& group, std::int32_t& seed, std::uint16_t frequency, std::uint16_t duration,
             std::uint16_t level);

protected:
    void fill(std::int16_t* block, std::uint16_t count) override;

private:
    // The steps that cover positions, ceil(positions / step), by a
    // multiplication that is exact for every numerator and step below 2^16.
    std::uint32_t stepsto(std::uint32_t positions) const;
    // The cross-fade numerator divided by the fade length, truncated toward zero.
    std::int16_t fade(std::int32_t numerator) const;
    // Swaps the tables and refills the other with the current one smoothed
    // by a two-point average and normalised, which the averages hold; forms
    // the averages of the other, and their normalisation, for the next
    // smoothing; restarts the fade.
    void smooth();

    // Two periods, and the averages of the newer one before their
    // normalisation, with the room that their smoothing takes, each
    // starting a cache line, so that no chunk of them straddles two. They
    // are not cleared: only a period's entries and the room past them are
    // ever read, each written first.
    alignas(64) std::array<std::int16_t, wavetablesize + chunkpad> tablea;
    alignas(64) std::array<std::int16_t, wavetablesize + chunkpad> tableb;
    alignas(64) std::array<std::int16_t, wavetablesize + chunkpad> averages;
    std::int16_t* current;
    std::int16_t* other;
    tablescale scale;          // the normalisation of the averages
    std::int32_t fadelength;   // periods per smoothing
    std::int32_t fadecounter;  // periods left before the next smoothing
    std::uint64_t perstep;     // ceil(2^32 / step)
    std::uint64_t perfade;     // the division by the fade length as a
    std::uint16_t fadeshift;   // multiplication and a shift
};

}  // namespace tonwerk
