// The samples of a sine voice over one repetition of its phases, at a whole-dB
// level, shared by the voices of the same phase step and level: with phase
// step s the phases s × n mod 16000 repeat every 16000 / gcd(s, 16000)
// samples, so a voice's blocks are sequential copies instead of table reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "audio/decibel.h"

namespace tonwerk {

// The whole dB by which a voice's level attenuates its blocks: level × 100
// hundredths (cut to 16 bits) rounded as the attenuation rounds them, 0 to 60.
inline std::uint16_t leveldb(std::uint16_t level) {
    return attenuationdb(static_cast<std::uint16_t>(level * 100));
}

// The samples a cycle of the step holds: building it reads and writes as many.
std::uint32_t cyclesize(std::uint32_t step);

// One kept cycle.
struct cycleslot {
    std::unique_ptr<std::int16_t[]> samples;  // null: a free slot
    std::uint64_t key = 0;                    // the step and level as one number, 0 for a free slot
    std::uint32_t lastuse = 0;                // the note start that last took it
    std::uint16_t users = 0;
    std::uint16_t following = 0;              // the next slot of the key's list, plus 1; 0 ends it
};

// The cycles one engine keeps, found by their step and level.
class cyclestore {
public:
    cyclestore() = default;
    cyclestore(const cyclestore&) = delete;
    cyclestore& operator=(const cyclestore&) = delete;

    // Cycles kept at once: beyond this many distinct step and level pairs
    // sounding together, further voices read the sine table instead.
    static constexpr std::uint16_t slotcount = 256;

    // At a note start: the slot of the step's cycle at db, which gains a
    // user, built if it is not kept and build is set; slotcount when there
    // is none.
    std::uint16_t take(std::uint32_t step, std::uint16_t db, bool build);
    // The slot of the step's kept cycle at db, which gains a user, building
    // none; slotcount when there is none.
    std::uint16_t retake(std::uint32_t step, std::uint16_t db);
    // One user less for the slot.
    void giveback(std::uint16_t slot) { --slots[slot].users; }
    // The samples of a slot in use.
    const std::int16_t* samplesof(std::uint16_t slot) const { return slots[slot].samples.get(); }

private:
    // Cycles kept while no voice uses them, for the notes that repeat a pitch.
    static constexpr std::uint16_t unusedkept = 48;
    // Lists the slots are found in by their key; about one slot a list.
    static constexpr std::uint16_t listcount = 256;

    // The slot to fill with a new cycle: a free one, or once enough unused
    // cycles are kept an unused one; slotcount when there is none.
    std::uint16_t freeslot() const;
    // The slot that keeps the cycle of the step at db; slotcount when none does.
    std::uint16_t keptslot(std::uint32_t step, std::uint16_t db) const;
    // Gives the slot the key (0 for none), moving it to the key's list.
    void setkey(std::uint16_t slot, std::uint64_t key);
    // A new cycle of the step at db whole dB.
    std::unique_ptr<std::int16_t[]> buildcycle(std::uint32_t step, std::uint16_t db) const;

    std::array<cycleslot, slotcount> slots;
    // The first slot of each list, plus 1; 0 for an empty list.
    std::array<std::uint16_t, listcount> lists{};
    std::uint32_t starts = 0;  // note starts so far
};

class sinecycle {
public:
    // Takes the cycle of the step at db whole dB from the store, building it
    // if it is not kept and build is set; without room the voice has none.
    // Called when a note starts.
    sinecycle(cyclestore& store, std::uint32_t step, std::uint16_t db, bool build = true);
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
    // Holds the slot found, or no cycle for slotcount.
    void hold(std::uint16_t found);

    cyclestore* store;
    std::uint32_t step;
    std::uint16_t db;
    std::uint16_t length = 0;  // samples in one repetition; 0: no cycle
    std::uint16_t slot = 0;
    const std::int16_t* samples = nullptr;
};

}  // namespace tonwerk
