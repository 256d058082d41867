// A voice playing pitched noise: one random period, drawn anew each time the
// position comes back to its start.
#pragma once

#include <array>
#include <cstdint>

#include "synth/arith/samplearith.h"
#include "synth/arith/wavetable.h"
#include "synth/voices/tablegen.h"

namespace tonwerk {

class noisegen final : public tablegen {
public:
    // Noise with the period of frequency tenths of a hertz (at least 3.0 Hz),
    // held for duration samples, at level whole dB, drawn from the sequence
    // of the seed, which outlives the voice.
    noisegen(mixgroup& group, std::int32_t& seed, std::uint16_t frequency, std::uint16_t duration,
             std::uint16_t level);

protected:
    void fill(std::int16_t* block, std::uint16_t count) override;

private:
    // Draws and normalises a new period into the walk.
    void draw();

    // The normalised period's entries in the order the steps read them, from
    // its start on, with the room that the normalisation writes: the steps
    // come back to the start, and a new period is drawn, after span samples.
    std::array<std::int16_t, wavetablesize + chunkpad> walk;
    std::uint16_t span;
    std::int32_t& seed;
};

}  // namespace tonwerk
