#include "synth/arith/samplearith.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/decibel.h"
#include "audio/widelanes.h"

namespace tonwerk {

TONWERK_WIDECLONES void attenuateblock(std::int16_t* buffer, std::uint16_t count, std::uint16_t hundredths) {
    if (hundredths < 50)
        return;
    const dbscale f = scalefor(hundredths);
    eachsample(buffer, count, [f](std::int16_t sample) { return scalesample(sample, f); });
}

void plain::attenuatesamples(std::int16_t* block, const std::uint16_t* hundredths, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i)
        block[i] = attenuate(block[i], hundredths[i]);
}

namespace {

// plain::attenuatechunks for a given number of factors.
template <std::size_t many>
void scalerun(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs) {
    std::array<dbscale, many> factors;
    for (std::size_t k = 0; k < many; ++k)
        factors[k] = dbscales[dbs[k]];
    for (std::uint32_t i = 0; i < whole; ++i) {
        std::int16_t sample = in[i];
        for (const dbscale& f : factors)
            sample = scalesample(sample, f);
        out[i] = sample;
    }
}

}  // namespace

void plain::attenuatechunks(std::int16_t* out, const std::int16_t* in, std::uint16_t whole,
                            const std::uint16_t* dbs, std::size_t many) {
    byfactors(many, [&](auto factors) { scalerun<factors>(out, in, whole, dbs); });
}

namespace {

// Sums that leave the 16-bit range have their sign unlike both summands':
// bit 15 of the result is set for them.
inline std::uint16_t wrapsample(std::int16_t& output, std::int16_t block) {
    const auto o = static_cast<std::uint16_t>(output);
    const auto b = static_cast<std::uint16_t>(block);
    const auto sum = static_cast<std::uint16_t>(o + b);
    output = static_cast<std::int16_t>(sum);
    return static_cast<std::uint16_t>((o ^ sum) & (b ^ sum));
}

}  // namespace

TONWERK_WIDECLONES bool plain::wrapadd(std::int16_t* output, const std::int16_t* block, std::uint16_t count) {
    std::uint16_t overflow = 0;
    if (count < chunkpad) {
        for (std::uint16_t i = 0; i < count; ++i)
            overflow |= wrapsample(output[i], block[i]);
        return (overflow & 0x8000u) != 0;
    }

    // The last chunk's sums are formed from the output before any of it
    // changes, and stored after the whole chunks.
    const auto lastat = static_cast<std::uint16_t>(count - chunkpad);
    std::int16_t last[chunkpad];
    for (std::uint16_t j = 0; j < chunkpad; ++j) {
        last[j] = output[lastat + j];
        overflow |= wrapsample(last[j], block[lastat + j]);
    }
    const std::uint16_t whole = wholechunks(lastat);
    for (std::uint16_t i = 0; i < whole; ++i)
        overflow |= wrapsample(output[i], block[i]);
    std::memcpy(output + lastat, last, sizeof last);
    return (overflow & 0x8000u) != 0;
}

namespace {

// Adds a chunk of the block into the output if none of the sums leaves the
// 16-bit range, and tells whether it did; a chunk with a clip is left alone.
inline bool addchunk(std::int16_t* output, const std::int16_t* block) {
    std::int16_t sums[chunkpad];
    std::memcpy(sums, output, sizeof sums);
    if (plain::wrapadd(sums, block, chunkpad))
        return false;
    std::memcpy(output, sums, sizeof sums);
    return true;
}

}  // namespace

std::uint16_t settlemix(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i)
        output[i] = static_cast<std::int16_t>(output[i] - block[i]);
    std::uint16_t clips = 0;
    for (std::uint16_t i = 0; i < count;) {
        if (count - i >= chunkpad && addchunk(output + i, block + i)) {
            i = static_cast<std::uint16_t>(i + chunkpad);
            continue;
        }
        // A chunk with a clip, or the last samples, go one by one.
        const auto end = static_cast<std::uint16_t>(std::min(count, static_cast<std::uint16_t>(i + chunkpad)));
        for (; i < end; ++i) {
            std::int32_t sum = std::int32_t{output[i]} + block[i];
            if (sum > 32767 || sum < -32768) {
                ++clips;
                attenuateblock(block + i + 1, static_cast<std::uint16_t>(count - i - 1),
                               static_cast<std::uint16_t>(clips * 100));
                sum = sum > 0 ? 32767 : -32768;
            }
            output[i] = static_cast<std::int16_t>(sum);
        }
    }
    return clips;
}

}  // namespace tonwerk
