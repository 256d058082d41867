// The samples of a sine voice over one repetition of its phases, at a whole-dB
// level, shared by the voices of the same phase step and level: with phase
// step s the phases s × n mod 16000 repeat every 16000 / gcd(s, 16000)
// samples, so a voice's blocks are sequential copies instead of table reads.
#pragma once

#include <cstdint>

#include "audio/decibel.h"

namespace tonwerk {

// The whole dB by which a voice's level attenuates its blocks: level × 100
// hundredths (cut to 16 bits) rounded as the attenuation rounds them, 0 to 60.
inline std::uint16_t leveldb(std::uint16_t level) {
    return attenuationdb(static_cast<std::uint16_t>(level * 100));
}

// The samples a cycle of the step holds: building it reads and writes as many.
std::uint32_t cyclesize(std::uint32_t step);

class sinecycle {
public:
    // Takes the shared cycle of the step at db whole dB, building it if it is
    // not kept and build is set; without room or memory the voice has none.
    // Called when a note starts.
    sinecycle(std::uint32_t step, std::uint16_t db, bool build = true);
    sinecycle(const sinecycle&) = delete;
    sinecycle& operator=(const sinecycle&) = delete;
    // Gives the cycle back; the last few unused ones are kept for later notes.
    ~sinecycle();

    // Moves to the kept cycle of the step at level whole dB when there is
    // one, building none, so that rendering never allocates; otherwise the
    // voice has no cycle from now on. Does nothing at the present level.
    void retake(std::uint16_t level) {
        if (level != db)
            moveto(level);
    }

    // The step's samples first .. first + count - 1 (count at most a sweep
    // block) at level whole dB, the phase products taken in 32 bits, readable
    // chunkpad samples further; null when the voice has no cycle at the level,
    // count is 0 or a product wraps.
    const std::int16_t* samplesat(std::uint32_t first, std::uint16_t count, std::uint16_t level) const {
        if (length == 0 || level != db || count == 0)
            return nullptr;
        if (std::uint64_t{step} * (std::uint64_t{first} + count - 1u) > UINT32_MAX)
            return nullptr;
        return samples + first % length;
    }

private:
    // retake at another level than the present one.
    void moveto(std::uint16_t level);

    std::uint32_t step;
    std::uint16_t db;
    std::uint16_t length = 0;  // samples in one repetition; 0: no cycle
    std::uint16_t slot = 0;
    const std::int16_t* samples = nullptr;
};

}  // namespace tonwerk
