// A voice: one waveform for one note, shaped by its modulators and mixed into
// its group's buffer, backing off by the dB it clips.
#pragma once

#include <cstdint>

#include "synth/shaping/modchain.h"
#include "synth/voices/mixgroup.h"
#include "synth/voices/voicestore.h"

namespace tonwerk {

class generator : public mixitem {
public:
    // A voice in the group for a frequency in tenths of a hertz, held for
    // duration samples, at level whole dB of attenuation.
    generator(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level);

    modchain chain;             // the voice's modulators, applied first to last
    std::uint16_t phasestep;    // frequency / 5: sine phase units per sample
    std::uint16_t duration;     // samples before the release starts
    std::uint16_t level;        // whole dB of attenuation, grows by the clips
    std::uint32_t position = 0; // the kind's running position
    voicetake take;             // the kept samples the voice replays or records

protected:
    // Writes the next count samples of the waveform into the block and
    // advances the position.
    virtual void fill(std::int16_t* block, std::uint16_t count) = 0;
    // The next count samples of the waveform, readable chunkpad samples
    // further, and in hundredths the part of the level still to apply to
    // them (given as level × 100): by default filled into the wave buffer,
    // which has room for them.
    virtual const std::int16_t* waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths);
    // Moves the position past the next count samples of the waveform.
    virtual void skip(std::uint16_t count);
    // Makes count samples by blocks, elapsed having been made before: the
    // waveform at the level, modulators, then the mix into the buffer, whose
    // clips raise the level. Kept samples are replayed instead, the voice
    // moving past them; a recording voice keeps what it makes.
    void produce(std::int16_t* buffer, std::uint32_t count, std::uint32_t elapsed);
    // Marks the voice finished and deletes its modulators.
    void end();
    // The render cycle of a held note: playing until duration samples have
    // been made, then releasing until the chain has finished; elapsed is the
    // number of samples made so far.
    void cycle(std::int16_t* buffer, std::uint16_t count, std::uint32_t elapsed);

private:
    enum class voicestate : std::uint16_t { playing, releasing, done };
    voicestate state = voicestate::playing;
};

inline void generator::cycle(std::int16_t* buffer, std::uint16_t count, std::uint32_t elapsed) {
    switch (state) {
    case voicestate::playing: {
        const std::uint32_t held = elapsed + count > duration ? duration - elapsed : count;
        produce(buffer, held, elapsed);
        if (held == count)
            return;
        chain.release();
        if (chain.finished()) {
            end();
            return;
        }
        produce(buffer + held, count - held, elapsed + held);
        state = voicestate::releasing;
        return;
    }
    case voicestate::releasing:
        if (chain.finished())
            end();
        else
            produce(buffer, count, elapsed);
        return;
    case voicestate::done:
        return;
    }
}

}  // namespace tonwerk
