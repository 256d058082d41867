// The WebAssembly SIMD twins of the synthesizer's block loops, eight 16-bit
// lanes to a register, for those the compiler does not vectorise well for
// WebAssembly by itself, and the lane helpers they share. Each twin gives
// exactly what its plain loop gives and lives beside it (samplewasm.cpp
// beside samplearith.cpp, wavewasm.cpp beside wavetable.cpp); kernels.h
// alone chooses between them. The twins know only arithmetic types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/widelanes.h"
#include "synth/arith/wavetable.h"

#if TONWERK_WASMLANES

#include <wasm_simd128.h>

namespace tonwerk {

// Samples in one register.
inline constexpr std::uint16_t wasmlanes = 8;

// plain::attenuatechunks in lanes: out[i] = in[i] through scalesample by the
// factor of each of the many dB in turn (1 to passfactors of them, none 0),
// for whole samples, a multiple of chunkpad; in may be out.
void attenuatewasm(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs,
                   std::size_t many);

// plain::wrapadd of count samples, at least wasmlanes: adds the block into
// the output in 16-bit wrapping arithmetic, touching no sample past count;
// true when any sum left the 16-bit range.
bool wrapwasm(std::int16_t* output, const std::int16_t* block, std::uint16_t count);

// plain::averagepairs, written in whole registers.
tablegather averagewasm(std::int16_t* out, const std::int16_t* in, std::uint16_t count);

// plain::smoothtable: the normalisation of averages into table and the
// averages of table's pairs into averages in one pass; returns the
// normalisation of the new averages.
tablescale smoothwasm(std::int16_t* table, std::int16_t* averages, std::uint16_t count, const tablescale& scale);

// scalesample's quotient before its shift, in 32-bit lanes: the magnitude
// times the two digits of the factor's reciprocal, the low digit's product
// shifted down first, the sum shifted down by 16. The magnitude is at most
// 2^15 and each digit below 2^16, so no product leaves 32 bits.
inline v128_t digitswasm(v128_t magnitude, v128_t high, v128_t low) {
    const v128_t cross = wasm_u32x4_shr(wasm_i32x4_mul(magnitude, low), 16);
    return wasm_u32x4_shr(wasm_i32x4_add(wasm_i32x4_mul(magnitude, high), cross), 16);
}

// The samples' signs put on the quotients of their magnitudes, each below
// 2^15 in a 32-bit lane, first the low four samples' and then the high
// four's.
inline v128_t signwasm(v128_t samples, v128_t first, v128_t second) {
    const v128_t sign = wasm_i16x8_shr(samples, 15);
    const v128_t quotient = wasm_u16x8_narrow_i32x4(first, second);
    return wasm_i16x8_sub(wasm_v128_xor(quotient, sign), sign);
}

}  // namespace tonwerk

#endif
