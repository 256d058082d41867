// A voice that plays a recording once at its own rate and ends with it.
#pragma once

#include <cstdint>

#include "synth/voices/generator.h"

namespace tonwerk {

// A recording of signed 16-bit samples at 8000 samples per second, not owned.
struct samplereference {
    const std::int16_t* samples;
    std::uint16_t count;
};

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
