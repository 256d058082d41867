// The WebAssembly SIMD twins of the sample loops of samplearith.cpp.
#include "synth/arith/wasmlanes.h"

#if TONWERK_WASMLANES

#include <wasm_simd128.h>

#include <array>

#include "audio/decibel.h"
#include "synth/arith/samplearith.h"

namespace tonwerk {

namespace {

// Samples in one register.
constexpr std::uint16_t wasmlanes = 8;

// scalesample's quotient in 32-bit lanes: the magnitude times the two digits
// of the factor's reciprocal, the low digit's product shifted down first,
// the sum shifted down by 16 and then by the factor's shift, which the
// multiplier 2^(16 - shift) and a shift by 16 make. The magnitude is at
// most 2^15 and each digit below 2^16, so no product leaves 32 bits. (A
// shift by a count held in a register comes out one lane at a time.)
inline v128_t quotientwasm(v128_t magnitude, v128_t high, v128_t low, v128_t power) {
    const v128_t cross = wasm_u32x4_shr(wasm_i32x4_mul(magnitude, low), 16);
    const v128_t digits = wasm_u32x4_shr(wasm_i32x4_add(wasm_i32x4_mul(magnitude, high), cross), 16);
    return wasm_u32x4_shr(wasm_i32x4_mul(digits, power), 16);
}

// attenuatewasm for a given number of factors. The magnitudes go through
// every factor in 32-bit lanes and take the sample's sign at the end: each
// quotient is below 2^15.
template <std::size_t many>
void scalerun(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs) {
    std::array<v128_t, many> high;
    std::array<v128_t, many> low;
    std::array<v128_t, many> power;
    for (std::size_t k = 0; k < many; ++k) {
        const dbscale& f = dbscales[dbs[k]];
        high[k] = wasm_i32x4_splat(f.high);
        low[k] = wasm_i32x4_splat(f.low);
        power[k] = wasm_i32x4_splat(std::int32_t{1} << (16 - f.shift));
    }
    for (std::uint32_t i = 0; i < whole; i += wasmlanes) {
        const v128_t samples = wasm_v128_load(in + i);
        const v128_t magnitude = wasm_i16x8_abs(samples);
        v128_t first = wasm_u32x4_extend_low_u16x8(magnitude);
        v128_t second = wasm_u32x4_extend_high_u16x8(magnitude);
        for (std::size_t k = 0; k < many; ++k) {
            first = quotientwasm(first, high[k], low[k], power[k]);
            second = quotientwasm(second, high[k], low[k], power[k]);
        }
        // The sign as a mask of the sample's: the quotient itself, or its negative.
        const v128_t sign = wasm_i16x8_shr(samples, 15);
        const v128_t quotient = wasm_u16x8_narrow_i32x4(first, second);
        wasm_v128_store(out + i, wasm_i16x8_sub(wasm_v128_xor(quotient, sign), sign));
    }
}

}  // namespace

void attenuatewasm(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs,
                   std::size_t many) {
    byfactors(many, [&](auto factors) { scalerun<factors>(out, in, whole, dbs); });
}

}  // namespace tonwerk

#endif
