#include "synth/samplearith.h"

#include <algorithm>
#include <array>

#include "audio/decibel.h"

namespace tonwerk {

namespace {

// Samples per inner loop of fixed length, which the compiler turns into
// vector instructions.
constexpr int lane = 16;

// 10000 / factor as the three 16-bit digits of a 48-bit fraction, rounded up.
// Its error times a magnitude of at most 2^15 stays below 2^-33, less than
// the least fraction 1 / factor that a quotient can have, so the truncated
// product equals the truncated quotient.
struct fraction48 {
    std::uint16_t high;
    std::uint16_t middle;
    std::uint16_t low;
};

std::array<fraction48, dbsteps> buildfractions() {
    std::array<fraction48, dbsteps> table{};
    for (std::uint16_t db = 0; db < dbsteps; ++db) {
        const std::uint64_t factor = dbfactor(db);
        const std::uint64_t r = ((std::uint64_t{10000} << 48) + factor - 1) / factor;
        table[db] = {static_cast<std::uint16_t>(r >> 32), static_cast<std::uint16_t>(r >> 16),
                     static_cast<std::uint16_t>(r)};
    }
    return table;
}

// Built before any voice plays; 0 dB is never used, as it leaves samples unchanged.
const std::array<fraction48, dbsteps> fractions = buildfractions();

std::uint16_t mulhigh(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>((std::uint32_t{a} * b) >> 16);
}

std::uint16_t mullow(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(std::uint32_t{a} * b);
}

// sample * fraction, truncated toward zero, digit by digit with the carries:
// floor(m * f / 2^48) for the magnitude m, its sign put back.
std::int16_t scale(std::int16_t sample, fraction48 f) {
    const auto sign = static_cast<std::uint16_t>(sample >> 15);
    const auto m = static_cast<std::uint16_t>((static_cast<std::uint16_t>(sample) ^ sign) - sign);
    const std::uint16_t low = mulhigh(m, f.low);
    const auto middlesum = static_cast<std::uint16_t>(mullow(m, f.middle) + low);
    const auto middle = static_cast<std::uint16_t>(mulhigh(m, f.middle) + (middlesum < low));
    const auto highsum = static_cast<std::uint16_t>(mullow(m, f.high) + middle);
    const auto quotient = static_cast<std::uint16_t>(mulhigh(m, f.high) + (highsum < middle));
    return static_cast<std::int16_t>((quotient ^ sign) - sign);
}

}  // namespace

void attenuateblock(std::int16_t* buffer, std::uint16_t count, std::uint16_t hundredths) {
    if (hundredths < 50)
        return;
    const std::uint32_t db = (hundredths + 50u) / 100;
    const fraction48 f = fractions[db < dbsteps ? db : dbsteps - 1];
    std::uint16_t i = 0;
    for (; i + lane <= count; i += lane) {
        std::int16_t* const part = buffer + i;
        for (int j = 0; j < lane; ++j)
            part[j] = scale(part[j], f);
    }
    for (; i < count; ++i)
        buffer[i] = scale(buffer[i], f);
}

std::uint16_t mixadd(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    // Up to the lane of the first clip the mix is a plain sum.
    std::uint16_t i = 0;
    for (; i + lane <= count; i += lane) {
        std::int16_t* const out = output + i;
        const std::int16_t* const in = block + i;
        // A sum overflows when its sign differs from both summands' signs.
        std::int16_t sums[lane];
        std::int16_t overflow = 0;
        for (int j = 0; j < lane; ++j) {
            sums[j] = static_cast<std::int16_t>(out[j] + in[j]);
            overflow = static_cast<std::int16_t>(overflow | ((out[j] ^ sums[j]) & (in[j] ^ sums[j])));
        }
        if (overflow < 0)
            break;
        std::copy_n(sums, lane, out);
    }
    std::uint16_t clips = 0;
    for (; i < count; ++i) {
        std::int32_t sum = std::int32_t{output[i]} + block[i];
        if (sum > 32767 || sum < -32768) {
            ++clips;
            attenuateblock(block + i + 1, static_cast<std::uint16_t>(count - i - 1),
                           static_cast<std::uint16_t>(clips * 100));
            sum = sum > 0 ? 32767 : -32768;
        }
        output[i] = static_cast<std::int16_t>(sum);
    }
    return clips;
}

}  // namespace tonwerk
