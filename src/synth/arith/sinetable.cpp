#include "synth/arith/sinetable.h"

namespace tonwerk {

namespace {

// Fixed-point numbers with 62 fraction bits, so that every table entry is
// rounded from a sine that is exact far beyond the last output bit.
constexpr int fractionbits = 62;
constexpr std::uint64_t halfpi = 7244019458077122842u;  // pi/2 * 2^62

// The 128-bit product of two fixed-point numbers, shifted back to 62 fraction bits.
constexpr std::uint64_t fixedmul(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t low = a0 * b0, cross1 = a0 * b1, cross2 = a1 * b0;
    const std::uint64_t middle = (low >> 32) + (cross1 & 0xffffffffu) + (cross2 & 0xffffffffu);
    const std::uint64_t high = a1 * b1 + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32);
    const std::uint64_t lowword = (middle << 32) | (low & 0xffffffffu);
    return (high << (64 - fractionbits)) | (lowword >> fractionbits);
}

// sin(x) for 0 <= x <= pi/2 by its Taylor series; every partial sum stays positive.
constexpr std::uint64_t fixedsine(std::uint64_t x) {
    const std::uint64_t square = fixedmul(x, x);
    std::uint64_t sum = x;
    std::uint64_t term = x;
    for (std::uint64_t k = 1; term != 0; ++k) {
        term = fixedmul(term, square) / ((2 * k) * (2 * k + 1));
        if (k % 2 != 0)
            sum -= term;
        else
            sum += term;
    }
    return sum;
}

constexpr std::array<std::uint16_t, sinequarter + 1> buildquarter() {
    constexpr int keptbits = 41;  // 32767 times a 41-bit fraction fits 64 bits
    std::array<std::uint16_t, sinequarter + 1> table{};
    for (std::uint64_t i = 0; i <= sinequarter; ++i) {
        const std::uint64_t x = halfpi / sinequarter * i + halfpi % sinequarter * i / sinequarter;
        const std::uint64_t fraction = fixedsine(x) >> (fractionbits - keptbits);
        table[i] = static_cast<std::uint16_t>((32767 * fraction + (std::uint64_t{1} << (keptbits - 1))) >> keptbits);
    }
    return table;
}

constexpr std::array<std::uint16_t, sinequarter + 1> quarter = buildquarter();

// The period from the quarter: mirrored in the second quarter, negated in the second half.
constexpr std::array<std::int16_t, sineperiod> buildwhole() {
    std::array<std::int16_t, sineperiod> table{};
    for (std::uint32_t p = 0; p < sineperiod; ++p) {
        const std::uint32_t q = p % (2 * sinequarter);
        const auto magnitude = static_cast<std::int16_t>(quarter[q <= sinequarter ? q : 2 * sinequarter - q]);
        table[p] = p <= 2 * sinequarter ? magnitude : static_cast<std::int16_t>(-magnitude);
    }
    return table;
}

}  // namespace

constinit const std::array<std::uint16_t, sinequarter + 1> sinetable = quarter;
constinit const std::array<std::int16_t, sineperiod> wholesine = buildwhole();

}  // namespace tonwerk
