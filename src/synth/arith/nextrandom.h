// The minimal standard (Park-Miller) random sequence. Each engine keeps one
// seed, shared by its noise-based voices in the order they draw, so that a
// tune always sounds the same.
#pragma once

#include <cstdint>

namespace tonwerk {

// The seed a sequence starts from.
inline constexpr std::int32_t firstseed = 1;

// The seed after s: 16807 × s mod (2^31 − 1), a value in 1 .. 2^31 − 2 for
// s in 1 .. 2^31 − 2; a seed of 0 counts as 305420679.
inline std::int32_t nextseed(std::int32_t s) {
    constexpr std::int32_t modulus = 2147483647;
    if (s == 0)
        s = 0x12345987;
    if (s < 0) {
        // Schrage's steps, which keep every product within 32 bits.
        const std::int32_t hi = s / 127773;
        const std::int32_t lo = s - hi * 127773;
        s = 16807 * lo - 2836 * hi;
        return s < 0 ? s + modulus : s;
    }
    // 2^31 is 1 modulo 2^31 − 1, so the product's bits above 31 add to the
    // bits below: the same value as Schrage's steps, in fewer dependent steps.
    const std::uint64_t product = std::uint64_t{16807} * static_cast<std::uint32_t>(s);
    const auto folded = static_cast<std::uint32_t>((product & 0x7fffffffu) + (product >> 31));
    return static_cast<std::int32_t>(folded >= std::uint32_t{modulus} ? folded - modulus : folded);
}

// The sequence's modulus, 2^31 − 1, a prime.
inline constexpr std::uint32_t randommodulus = 2147483647;

// s × multiplier mod (2^31 − 1), for s and multiplier below 2^31: the
// product's bits above 31 fold onto those below twice.
constexpr std::uint32_t multiplyseed(std::uint32_t s, std::uint32_t multiplier) {
    const std::uint64_t product = std::uint64_t{s} * multiplier;
    const std::uint64_t once = (product & randommodulus) + (product >> 31);
    const std::uint64_t twice = (once & randommodulus) + (once >> 31);
    return static_cast<std::uint32_t>(twice >= randommodulus ? twice - randommodulus : twice);
}

// 16807^steps mod (2^31 − 1): a seed in 1 .. 2^31 − 2 times it is the seed
// that many steps later.
constexpr std::uint32_t seedpower(std::uint16_t steps) {
    std::uint32_t m = 1;
    for (std::uint16_t i = 0; i < steps; ++i)
        m = multiplyseed(m, 16807);
    return m;
}

// Seeds that one multiplication moves along the sequence, and its multiplier.
inline constexpr std::uint16_t seedleap = 8;
inline constexpr std::uint32_t leapmultiplier = seedpower(seedleap);

// Advances the seed and returns it.
inline std::int32_t nextrandom(std::int32_t& seed) {
    seed = nextseed(seed);
    return seed;
}

}  // namespace tonwerk
