// A voice playing a trapezoid wave: a square at slope 0, a triangle at slope 25.
#pragma once

#include <array>
#include <cstdint>

#include "synth/arith/samplearith.h"
#include "synth/arith/wavetable.h"
#include "synth/voices/tablegen.h"

namespace tonwerk {

class trapezgen final : public tablegen {
public:
    // A trapezoid at frequency tenths of a hertz (at least 3.0 Hz) whose edges
    // take slope percent of the period each rising, twice that falling.
    trapezgen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
              std::uint16_t slope);

protected:
    // Copies the next count samples (at most a voice block) into the block.
    void fill(std::int16_t* block, std::uint16_t count) override;
    // The next count samples, read in place from the walk.
    const std::int16_t* waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths) override;
    void skip(std::uint16_t count) override;

private:
    // Where the next sample is in the walk, moving the position past count samples.
    std::uint16_t advance(std::uint16_t count);

    // The table's entries in the order the steps read them, from the first
    // one on: the walk comes back to its start after span samples, and goes
    // on for a voice block and its chunk room more, so that any block can
    // be read in one piece.
    std::array<std::int16_t, wavetablesize + voiceblock + chunkpad> walk;
    std::uint16_t span;
};

}  // namespace tonwerk
