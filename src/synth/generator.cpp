/*
 * Carries one voice from its held time through release to its end. cycle splits a call where the
 * duration runs out, and produce makes the samples block by block, from waveform through
 * chain.shape into the mix.
 */
#include "synth/generator.h"

#include <algorithm>

#include "synth/samplearith.h"

namespace tonwerk {

generator::generator(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : mixitem(group), phasestep(static_cast<std::uint16_t>(frequency / 5)), duration(duration), level(level) {}

const std::int16_t* generator::waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t&) {
    fill(wave, count);
    // Chunk loops round the count up, 490 to 496 for instance, and so read past it.
    std::fill_n(wave + count, chunkpad, std::int16_t{0});
    return wave;
}

void generator::produce(std::int16_t* buffer, std::uint32_t count) {
    std::int16_t wave[voiceblock + chunkpad];
    std::int16_t block[voiceblock + chunkpad];
    while (count > 0) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, voiceblock));
        auto hundredths = static_cast<std::uint16_t>(level * 100);
        const std::int16_t* const source = waveform(wave, n, hundredths);
        std::int16_t* const shaped = chain.shape(block, wave, source, n, hundredths);
        // Clips in this mix lower the following blocks too: two clips at level 12 make it 14.
        level = static_cast<std::uint16_t>(level + mixadd(buffer, shaped, n));
        buffer += n;
        count -= n;
    }
}

void generator::end() {
    finished = true;
    chain.clear();
    state = voicestate::done;
}

void generator::cycle(std::int16_t* buffer, std::uint16_t count, std::uint32_t elapsed) {
    switch (state) {
    case voicestate::playing: {
        // With duration 1200, elapsed 1000 and count 500, 200 samples are held and 300 follow the
        // release; elapsed must not exceed duration here, as the difference is unsigned.
        const std::uint32_t held = elapsed + count > duration ? duration - elapsed : count;
        produce(buffer, held);
        if (held == count)
            return;
        chain.release();
        if (chain.finished()) {
            end();
            return;
        }
        produce(buffer + held, count - held);
        state = voicestate::releasing;
        return;
    }
    case voicestate::releasing:
        // Tested only on entry, so a chain that finishes midway leaves the voice running to the
        // end of that call.
        if (chain.finished())
            end();
        else
            produce(buffer, count);
        return;
    case voicestate::done:
        return;
    }
}

}  // namespace tonwerk
