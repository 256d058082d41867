// A voice that plays a recording once at its own rate and ends with it.
#pragma once

#include <cstdint>

#include "synth/instruments/drumsample.h"
#include "synth/voices/generator.h"

namespace tonwerk {

class samplegen final : public generator {
public:
    // The recording at level whole dB; frequency and duration are not used.
    samplegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
              const samplereference& recording);

    // Adds the next samples of the recording; finishes in the call in which it runs out.
    void render(std::int16_t* buffer, std::uint16_t count) override;

protected:
    void fill(std::int16_t* block, std::uint16_t count) override;

private:
    const std::int16_t* samples;
    std::uint16_t samplecount;
};

}  // namespace tonwerk
