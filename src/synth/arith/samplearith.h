// Block arithmetic shared by every voice, in plain loops: attenuation and the
// saturating mix. The loops that have AVX2 twins are in namespace plain;
// kernels.h chooses between the two.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "audio/decibel.h"

namespace tonwerk {

// Samples a voice makes, shapes and mixes at a time, and so the most that a
// moving run's attenuations or a read from its sine cycle cover at once.
inline constexpr std::uint16_t voiceblock = 500;

// Samples the block loops take as one unit (one AVX2 register, two SSE2
// registers), and so the room past their count that attenuatechunks may
// read and write: the rest of its last chunk.
inline constexpr std::uint16_t chunkpad = 16;

// count rounded up to whole chunks.
inline std::uint16_t wholechunks(std::uint16_t count) {
    return static_cast<std::uint16_t>((count + chunkpad - 1) / chunkpad * chunkpad);
}

// buffer[i] = op(buffer[i]) for count samples, in whole chunks, the last one
// overlapping the one before it and taken from the samples before any of
// them change; op may also gather extremes, which the overlap leaves alone.
template <typename Op>
inline void eachsample(std::int16_t* buffer, std::uint16_t count, Op op) {
    if (count < chunkpad) {
        for (std::uint16_t i = 0; i < count; ++i)
            buffer[i] = op(buffer[i]);
        return;
    }
    const auto lastat = static_cast<std::uint16_t>(count - chunkpad);
    std::int16_t last[chunkpad];
    for (std::uint16_t j = 0; j < chunkpad; ++j)
        last[j] = op(buffer[lastat + j]);
    const std::uint16_t whole = wholechunks(lastat);
    for (std::uint16_t i = 0; i < whole; ++i)
        buffer[i] = op(buffer[i]);
    for (std::uint16_t j = 0; j < chunkpad; ++j)
        buffer[lastat + j] = last[j];
}

// Fills samples period .. size - 1 with repeats of samples 0 .. period - 1,
// copying whole repeats, twice as many each time.
inline void repeatperiod(std::int16_t* samples, std::size_t period, std::size_t size) {
    for (std::size_t done = period; done < size; done *= 2)
        std::copy_n(samples, std::min(done, size - done), samples + done);
}

// Attenuates count samples in place by hundredths of a dB, rounded to whole
// dB (halves up) and at most 60 dB, with one factor for the whole block.
void attenuateblock(std::int16_t* buffer, std::uint16_t count, std::uint16_t hundredths);

// Most whole-dB attenuations one pass takes: a voice's level and two
// modulators'.
inline constexpr std::size_t passfactors = 3;

// Calls run with the number of a pass's factors as a constant, 1, 2 or
// passfactors.
template <typename Run>
[[gnu::always_inline]] inline void byfactors(std::size_t many, Run run) {
    if (many == 1)
        run(std::integral_constant<std::size_t, 1>{});
    else if (many == 2)
        run(std::integral_constant<std::size_t, 2>{});
    else
        run(std::integral_constant<std::size_t, passfactors>{});
}

// The whole dB of the attenuations one pass applies, in order.
using passdbs = std::array<std::uint16_t, passfactors>;

// The second half of a mix whose wrapping sums of the whole block are in the
// output and overflowed: takes the block out and adds it again as mixadd
// does. Returns the number of clips.
std::uint16_t settlemix(std::int16_t* output, std::int16_t* block, std::uint16_t count);

namespace plain {

// block[i] = attenuate(block[i], hundredths[i]) for count samples, each by
// its own attenuation.
void attenuatesamples(std::int16_t* block, const std::uint16_t* hundredths, std::uint16_t count);

// out[i] = in[i] through scalesample by the factor of each of the many dB
// in turn (1 to passfactors of them, none 0), for whole samples, a multiple
// of chunkpad; in may be out.
void attenuatechunks(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs,
                     std::size_t many);

// The first half of a mix: adds the block into the output in 16-bit wrapping
// arithmetic; true when any sum overflowed.
bool wrapadd(std::int16_t* output, const std::int16_t* block, std::uint16_t count);

}  // namespace plain

}  // namespace tonwerk
