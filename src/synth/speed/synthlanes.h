// The synthesizer's loops in AVX2 lanes, for those the compiler does not
// vectorise well by itself: attenuation by whole dB and by each sample's
// own dB, random tables, strided table reads, the smoothing and
// normalisation of wave tables, sine cycles, and the mix.
// Each gives exactly what its baseline loop gives; the callers take them
// where TONWERK_WIDELANES is 1 and the processor has AVX2 (widelanes()).
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/decibel.h"
#include "audio/widelanes.h"
#include "synth/voices/wavetable.h"

#if TONWERK_WIDELANES

namespace tonwerk {

// scalechunks in lanes: out[i] = in[i] through scalesample by the factor of
// each of the many dB in turn (1 to passfactors of them, none 0), for whole
// samples, a multiple of chunkpad; in may be out.
[[gnu::target("avx2")]] void attenuatelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t whole,
                                            const std::uint16_t* dbs, std::size_t many);

// attenuatesamples of count samples, at least chunkpad: each sample by its
// own hundredths of a dB.
[[gnu::target("avx2")]] void eachlanes(std::int16_t* block, const std::uint16_t* hundredths, std::uint16_t count);

// Fills count entries (at least one) with random entries, in order, from
// the seed after seed, which lies in 1 .. 2^31 − 2, in whole chunks: the
// table needs chunkpad entries of room past count, which are written.
// Returns the gather of the count entries and leaves seed at the last one's.
[[gnu::target("avx2")]] tablegather randomlanes(std::int16_t* table, std::uint16_t count, std::uint32_t& seed);

// out[k] = from[k × step] for n entries, eight at a time by 32-bit gathers.
[[gnu::target("avx2")]] void steplanes(std::int16_t* out, const std::int16_t* from, std::uint32_t step,
                                       std::uint16_t n);

// averagepairs, written in whole chunks.
[[gnu::target("avx2")]] tablegather averagelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t count);

// The normalisation of from[k × step mod length] into out[k] by scale, for
// reads entries rounded up to whole chunks, step below length; from is read
// one entry past length.
[[gnu::target("avx2")]] void normaliselanes(std::int16_t* out, const std::int16_t* from, std::uint16_t length,
                                            std::uint16_t step, std::uint16_t reads, const tablescale& scale);

// normaliselanes from averages into table by steps of 1, and then
// averagelanes from table into averages, in one pass; returns the
// normalisation of the new averages.
[[gnu::target("avx2")]] tablescale smoothlanes(std::int16_t* table, std::int16_t* averages, std::uint16_t count,
                                               const tablescale& scale);

// out[k] = wholesine[k × advance mod sineperiod], advance below
// sineperiod, for count samples rounded up to whole chunks.
[[gnu::target("avx2")]] void sinelanes(std::int16_t* out, std::uint32_t advance, std::uint32_t count);

// Adds count samples (at least chunkpad) of the block into the output in
// 16-bit wrapping arithmetic, touching no sample past count; true when any
// sum left the 16-bit range.
[[gnu::target("avx2")]] bool wraplanes(std::int16_t* output, const std::int16_t* block, std::uint16_t count);

}  // namespace tonwerk

#endif
