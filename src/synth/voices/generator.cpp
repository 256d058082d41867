/*
 * Plays a voice block by block: produce() either replays kept samples or takes them from
 * waveform(), shapes them through the chain and records them, then mixes. The clips of a block
 * raise the level, so the next one starts quieter. Both branches move the chain and the waveform
 * on, so a voice can change from replaying to making samples between two blocks.
 */
#include "synth/voices/generator.h"

#include <algorithm>

#include "synth/arith/kernels.h"

namespace tonwerk {

// The division drops the remainder: 4400 and 4404 both give a step of 880.
generator::generator(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : mixitem(group), phasestep(static_cast<std::uint16_t>(frequency / 5)), duration(duration), level(level) {}

const std::int16_t* generator::waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t&) {
    fill(wave, count);
    std::fill_n(wave + count, chunkpad, std::int16_t{0});
    return wave;
}

// By default the samples are made and thrown away, so whatever else fill() changes besides the
// position moves on too.
void generator::skip(std::uint16_t count) {
    std::int16_t wave[voiceblock];
    for (std::uint16_t at = 0; at < count;) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count - at, voiceblock));
        fill(wave, n);
        at = static_cast<std::uint16_t>(at + n);
    }
}

void generator::produce(std::int16_t* buffer, std::uint32_t count, std::uint32_t elapsed) {
    std::int16_t wave[voiceblock + chunkpad];
    std::int16_t block[voiceblock + chunkpad];
    while (count > 0) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, voiceblock));
        std::uint16_t clips = 0;
        if (const std::int16_t* const kept = take.replay(elapsed, n)) {
            chain.skip(n);
            skip(n);
            // A clip lowers the rest of the block, so the mix works on a copy.
            const bool overflow = wrapadd(buffer, kept, n);
            // The next block's kept samples, a cache line at a time, are
            // fetched while the other voices play.
            for (std::uint16_t i = 0; i < voiceblock; i = static_cast<std::uint16_t>(i + 32))
                __builtin_prefetch(kept + n + i);
            // Without an overflow clips stays 0, which leaves the level and the take as they are.
            if (overflow) {
                std::copy_n(kept, n, block);
                clips = settlemix(buffer, block, n);
            }
        } else {
            if (take.replays())
                take.recordfrom(elapsed);
            auto hundredths = static_cast<std::uint16_t>(level * 100);
            const std::int16_t* const source = waveform(wave, n, hundredths);
            std::int16_t* const shaped = chain.shape(block, wave, source, n, hundredths);
            take.record(elapsed, shaped, n);
            clips = mixadd(buffer, shaped, n);
        }
        level = static_cast<std::uint16_t>(level + clips);
        // From a clip on the voice sounds as one that started at its raised level.
        if (clips != 0 && take.key() != nullptr) {
            // The key is copied before the drop and given the new level. The new take starts at
            // the first sample not yet mixed: a clip in 32 samples made at elapsed 320 gives 352.
            voicekey raised = *take.key();
            raised.level = level;
            const std::uint32_t capacity = take.capacity();
            take.drop();
            take = voicetake::following(*take.home(), raised, elapsed + n, capacity);
        }
        buffer += n;
        count -= n;
        elapsed += n;
    }
}

void generator::end() {
    // The group deletes the voice only at a later render, so the members stay usable for the rest
    // of this call.
    finished = true;
    take.close();
    chain.clear();
    state = voicestate::done;
}

}  // namespace tonwerk
