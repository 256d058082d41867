// A voice playing a sine from the sine table, starting at phase 0.
#pragma once

#include <cstdint>

#include "synth/arith/sinetable.h"
#include "synth/voices/generator.h"
#include "synth/voices/sinecycle.h"

namespace tonwerk {

class sinegen final : public generator {
public:
    // A sine at frequency tenths of a hertz, held for duration samples, at
    // level whole dB, reading its cycles from the store. A voice that replays
    // kept samples takes the cycles that are kept, making none, for the
    // samples it may come to make itself.
    sinegen(mixgroup& group, cyclestore& cycles, std::uint16_t frequency, std::uint16_t duration,
            std::uint16_t level, bool replaying = false);

    // Adds the next count samples of the held or released note.
    void render(std::int16_t* buffer, std::uint16_t count) override;

protected:
    void fill(std::int16_t* block, std::uint16_t count) override;
    // The shared cycle at the voice's level where there is one, else the
    // unattenuated one, or else the sine table, with the level still to apply.
    const std::int16_t* waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths) override;
    void skip(std::uint16_t count) override;

private:
    // waveform once the level cycle is retaken at the level that clips have
    // raised.
    [[gnu::noinline]] const std::int16_t* relevel(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths);

    // The voice's samples unattenuated, for the levels clips raise, and at
    // its starting level, made only for a voice held long enough; both
    // shared, the first taken first so that the second is made from it.
    sinecycle plain;
    sinecycle period;
    // The level the cycle at the level was taken for, and its whole dB.
    std::uint16_t takenlevel;
    std::uint16_t takendb;
};

}  // namespace tonwerk
