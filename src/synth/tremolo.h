// A periodic loudness swing of a voice around a mean attenuation.
#pragma once

#include <cstdint>

#include "synth/modulator.h"

namespace tonwerk {

class tremolo final : public modulator {
public:
    // A swing of rate hertz between 0 and 2 * depth tenths of a dB; depth at
    // most 3276, so that the swing's hundredths fit 16 bits.
    tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth);

    // Attenuates each sample by depth tenths of a dB minus the sine's share.
    void apply(std::int16_t* block, std::uint16_t count) override;

private:
    std::uint32_t counter = 0;
    std::uint16_t rate;
    std::uint16_t depth;
    // The whole dB of the present run and the sine values that keep it;
    // empty before the first sample.
    std::uint16_t rundb = 0;
    std::int32_t runlow = 1;
    std::int32_t runhigh = 0;
};

}  // namespace tonwerk
