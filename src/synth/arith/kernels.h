// The one place that chooses, for each block loop with a vector twin, the
// form that runs: the AVX2 twin of lanes.h where the build has the twins
// (TONWERK_WIDELANES) and the processor runs AVX2, the WebAssembly twin of
// wasmlanes.h in a WebAssembly build with SIMD (TONWERK_WASMLANES), else the
// plain loop of namespace plain. All forms give the same samples to the bit;
// each function here does what its plain form's contract says.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "audio/widelanes.h"
#include "synth/arith/lanes.h"
#include "synth/arith/nextrandom.h"
#include "synth/arith/samplearith.h"
#include "synth/arith/sinetable.h"
#include "synth/arith/wasmlanes.h"
#include "synth/arith/wavetable.h"

namespace tonwerk {

// out[i] = in[i] through scalesample by the factor of each of the many dB
// in turn (at most passfactors of them, none 0), for count samples rounded
// up to whole chunks, so both need chunkpad samples of room past count; in
// may be out. Without dB the samples are copied.
inline void attenuatechunks(std::int16_t* out, const std::int16_t* in, std::uint16_t count, const std::uint16_t* dbs,
                            std::size_t many) {
    const std::uint16_t whole = wholechunks(count);
    if (many == 0) {
        if (in != out)
            std::copy_n(in, whole, out);
        return;
    }
#if TONWERK_WIDELANES
    if (widelanes()) {
        attenuatelanes(out, in, whole, dbs, many);
        return;
    }
#elif TONWERK_WASMLANES
    attenuatewasm(out, in, whole, dbs, many);
    return;
#endif
    plain::attenuatechunks(out, in, whole, dbs, many);
}

// plain::attenuatesamples.
inline void attenuatesamples(std::int16_t* block, const std::uint16_t* hundredths, std::uint16_t count) {
#if TONWERK_WIDELANES
    if (count >= chunkpad && widelanes()) {
        eachlanes(block, hundredths, count);
        return;
    }
#endif
    plain::attenuatesamples(block, hundredths, count);
}

// plain::wrapadd.
inline bool wrapadd(std::int16_t* output, const std::int16_t* block, std::uint16_t count) {
#if TONWERK_WIDELANES
    if (count >= chunkpad && widelanes())
        return wraplanes(output, block, count);
#elif TONWERK_WASMLANES
    if (count >= wasmlanes)
        return wrapwasm(output, block, count);
#endif
    return plain::wrapadd(output, block, count);
}

// Adds the block into the output, saturating; at the k-th clip the rest of the
// block is lowered by k dB more. Returns the number of clips.
inline std::uint16_t mixadd(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    // The wrapping sums undo exactly when one of them overflowed.
    return wrapadd(output, block, count) ? settlemix(output, block, count) : 0;
}

// plain::randomtable.
inline tablegather randomtable(std::int16_t* table, std::uint16_t count, std::int32_t& seed) {
#if TONWERK_WIDELANES
    // From a seed of the sequence's range the lanes leap from the start.
    if (widelanes() && count > 0 && seed > 0 && static_cast<std::uint32_t>(seed) < randommodulus) {
        auto s = static_cast<std::uint32_t>(seed);
        const tablegather gather = randomlanes(table, count, s);
        seed = static_cast<std::int32_t>(s);
        return gather;
    }
#endif
    return plain::randomtable(table, count, seed);
}

// plain::readsteps.
inline void readsteps(std::int16_t* out, const std::int16_t* from, std::uint32_t step, std::uint16_t n) {
#if TONWERK_WIDELANES
    if (widelanes()) {
        steplanes(out, from, step, n);
        return;
    }
#endif
    plain::readsteps(out, from, step, n);
}

// plain::normalisesteps.
inline void normalisesteps(std::int16_t* out, const std::int16_t* from, std::uint16_t count, std::uint16_t step,
                           std::uint16_t reads, const tablegather& gather) {
#if TONWERK_WIDELANES
    if (widelanes()) {
        normaliselanes(out, from, count, step, reads, scaleof(from, count, gather));
        return;
    }
#endif
    plain::normalisesteps(out, from, count, step, reads, gather);
}

// plain::averagepairs.
inline tablegather averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
#if TONWERK_WIDELANES
    if (widelanes())
        return averagelanes(out, in, count);
#elif TONWERK_WASMLANES
    return averagewasm(out, in, count);
#endif
    return plain::averagepairs(out, in, count);
}

// plain::smoothtable.
inline tablescale smoothtable(std::int16_t* table, std::int16_t* averages, std::uint16_t count,
                              const tablescale& scale) {
#if TONWERK_WIDELANES
    if (widelanes())
        return smoothlanes(table, averages, count, scale);
#elif TONWERK_WASMLANES
    return smoothwasm(table, averages, count, scale);
#endif
    return plain::smoothtable(table, averages, count, scale);
}

// plain::sinesteps.
inline void sinesteps(std::int16_t* out, std::uint32_t advance, std::uint16_t length) {
#if TONWERK_WIDELANES
    if (widelanes()) {
        sinelanes(out, advance, length);
        return;
    }
#endif
    plain::sinesteps(out, advance, length);
}

}  // namespace tonwerk
