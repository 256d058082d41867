// A voice playing a trapezoid wave: a square at slope 0, a triangle at slope 25.
#pragma once

#include <array>
#include <cstdint>

#include "synth/voices/tablegen.h"
#include "synth/voices/wavetable.h"

namespace tonwerk {

class trapezgen final : public tablegen {
public:
    // A trapezoid at frequency tenths of a hertz (at least 3.0 Hz) whose edges
    // take slope percent of the period each rising, twice that falling.
    trapezgen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
              std::uint16_t slope);

protected:
    void fill(std::int16_t* block, std::uint16_t count) override;

private:
    std::array<std::int16_t, wavetablesize> table;  // one period of the wave
};

}  // namespace tonwerk
