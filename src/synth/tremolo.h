// A periodic loudness swing of a voice around a mean attenuation.
#pragma once

#include <cstdint>

#include "synth/modulator.h"

namespace tonwerk {

class tremolo final : public modulator {
public:
    // A swing of rate hertz between 0 and 2 * depth tenths of a dB; beyond a
    // depth of 3276 the swing's hundredths wrap 16 bits as they are formed.
    tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth);

    // Attenuates each sample by depth tenths of a dB minus the sine's share.
    void apply(std::int16_t* block, std::uint16_t count) override;

private:
    std::uint32_t counter = 0;
    std::uint16_t rate;
    std::uint16_t depth;
    // Samples left in the present run of one whole dB, and that dB.
    std::uint32_t runleft = 0;
    std::uint16_t rundb = 0;
};

}  // namespace tonwerk
