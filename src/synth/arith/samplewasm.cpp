// The WebAssembly SIMD twins of the sample loops of samplearith.cpp.
#include "synth/arith/wasmlanes.h"

#if TONWERK_WASMLANES

#include <array>

#include "audio/decibel.h"
#include "synth/arith/samplearith.h"

namespace tonwerk {

namespace {

// scalesample's quotient in 32-bit lanes: digitswasm shifted down by the
// factor's shift, which the multiplier 2^(16 - shift) and a shift by 16
// make, as a shift by a count held in a register comes out one lane at a
// time.
inline v128_t quotientwasm(v128_t magnitude, v128_t high, v128_t low, v128_t power) {
    return wasm_u32x4_shr(wasm_i32x4_mul(digitswasm(magnitude, high, low), power), 16);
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
        wasm_v128_store(out + i, signwasm(samples, first, second));
    }
}

}  // namespace

void attenuatewasm(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs,
                   std::size_t many) {
    byfactors(many, [&](auto factors) { scalerun<factors>(out, in, whole, dbs); });
}

bool wrapwasm(std::int16_t* output, const std::int16_t* block, std::uint16_t count) {
    // A sum overflowed exactly where it differs from the saturating one. The
    // last register's sums are formed from the output before any of it
    // changes, and stored after the whole registers.
    const auto lastat = static_cast<std::uint16_t>(count - wasmlanes);
    const v128_t lastoutput = wasm_v128_load(output + lastat);
    const v128_t lastblock = wasm_v128_load(block + lastat);
    const v128_t lastsums = wasm_i16x8_add(lastoutput, lastblock);
    v128_t differ = wasm_v128_xor(lastsums, wasm_i16x8_add_sat(lastoutput, lastblock));
    for (std::size_t i = 0; i < lastat; i += wasmlanes) {
        const v128_t o = wasm_v128_load(output + i);
        const v128_t b = wasm_v128_load(block + i);
        const v128_t sums = wasm_i16x8_add(o, b);
        wasm_v128_store(output + i, sums);
        differ = wasm_v128_or(differ, wasm_v128_xor(sums, wasm_i16x8_add_sat(o, b)));
    }
    wasm_v128_store(output + lastat, lastsums);
    return wasm_v128_any_true(differ);
}

}  // namespace tonwerk

#endif
