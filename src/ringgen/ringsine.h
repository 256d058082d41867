// The waveform that the ring tone generator's voices play, and its sine.
#pragma once

#include <cstdint>

namespace tonwerk {

// A periodic wave scaled by an amplitude, read at a time since a voice's start.
class waveform {
public:
    // The value at t samples for frequency tenths of a hertz and the amplitude.
    virtual std::int16_t sample(std::uint32_t t, std::uint16_t frequency, std::uint8_t amplitude) const = 0;
    // out[i] = sample(t + i, frequency, amplitude) for i = 0..count-1.
    virtual void fill(std::int16_t* out, std::uint16_t count, std::uint32_t t, std::uint16_t frequency,
                      std::uint8_t amplitude) const = 0;

protected:
    ~waveform() = default;
};

// A sine from a 128-step table: entry (frequency × t / 625) mod 128 times the
// amplitude, the product cut to 32 bits (625 phase units are one table step
// at 8000 samples per second and tenths of a hertz).
class ringsine final : public waveform {
public:
    std::int16_t sample(std::uint32_t t, std::uint16_t frequency, std::uint8_t amplitude) const override;
    void fill(std::int16_t* out, std::uint16_t count, std::uint32_t t, std::uint16_t frequency,
              std::uint8_t amplitude) const override;
};

// The one sine every ring tone voice plays; constant-initialized, never destroyed.
extern const ringsine sinewave;

}  // namespace tonwerk
