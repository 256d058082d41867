#include "synth/speed/sinecycle.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <numeric>

#include "audio/decibel.h"
#include "audio/widelanes.h"
#include "synth/engine/samplearith.h"
#include "synth/speed/synthlanes.h"
#include "synth/voices/sinetable.h"

namespace tonwerk {

namespace {

// Cycles kept at once: beyond this many distinct step and level pairs
// sounding together, further voices read the sine table instead.
constexpr std::uint16_t slotcount = 256;
// Cycles kept while no voice uses them, for the notes that repeat a pitch.
constexpr std::uint16_t unusedkept = 48;

static_assert(sineperiod + voiceblock - 1 + chunkpad <= UINT16_MAX, "a cycle is attenuated in one block");

// Lists the slots are found in by their key; about one slot a list.
constexpr std::uint16_t listcount = 256;

struct cycleslot {
    std::unique_ptr<std::int16_t[]> samples;  // null: a free slot
    std::uint64_t key = 0;                    // the step and level as one number, 0 for a free slot
    std::uint32_t lastuse = 0;                // the note start that last took it
    std::uint16_t users = 0;
    std::uint16_t following = 0;              // the next slot of the key's list, plus 1; 0 ends it
};

struct cyclestore {
    std::array<cycleslot, slotcount> slots;
    // The first slot of each list, plus 1; 0 for an empty list.
    std::array<std::uint16_t, listcount> lists{};
    std::uint32_t starts = 0;
};

cyclestore store;

// True when the slot's cycle is attenuated: it is made again from the
// unattenuated one by a copy, where that is made from the table phase by phase.
bool attenuated(const cycleslot& s) {
    return (s.key - 1) % 65536 != 0;
}

// The slot to fill with a new cycle: a free one, or once enough unused
// cycles are kept an unused one, the least recently taken attenuated one
// before any unattenuated one; slotcount when there is none.
std::uint16_t freeslot() {
    std::uint16_t free = slotcount, oldest = slotcount, unused = 0;
    const auto before = [](const cycleslot& s, const cycleslot& t) {
        if (attenuated(s) != attenuated(t))
            return attenuated(s);
        return s.lastuse < t.lastuse;
    };
    for (std::uint16_t i = 0; i < slotcount; ++i) {
        const cycleslot& s = store.slots[i];
        if (s.samples == nullptr) {
            free = i;
        } else if (s.users == 0) {
            ++unused;
            if (oldest == slotcount || before(s, store.slots[oldest]))
                oldest = i;
        }
    }
    if (oldest != slotcount && (unused >= unusedkept || free == slotcount))
        return oldest;
    return free;
}

// Samples until the phases of the step repeat.
std::uint16_t repetition(std::uint32_t step) {
    return static_cast<std::uint16_t>(sineperiod / std::gcd(step % sineperiod, sineperiod));
}

std::uint64_t keyof(std::uint32_t step, std::uint16_t db) {
    return std::uint64_t{step} * 65536 + db + 1;
}

// The list of slots that holds the key: the top bits of its product with a
// constant whose bits are well mixed.
std::uint16_t listof(std::uint64_t key) {
    return static_cast<std::uint16_t>((key * 0x9e3779b97f4a7c15u) >> 56);
}

// The slot that keeps the cycle of the step at db; slotcount when none does.
std::uint16_t keptslot(std::uint32_t step, std::uint16_t db) {
    const std::uint64_t key = keyof(step, db);
    for (std::uint16_t next = store.lists[listof(key)]; next != 0; next = store.slots[next - 1].following)
        if (store.slots[next - 1].key == key)
            return static_cast<std::uint16_t>(next - 1);
    return slotcount;
}

// Gives the slot the key (0 for none), moving it to the key's list.
void setkey(std::uint16_t slot, std::uint64_t key) {
    cycleslot& s = store.slots[slot];
    if (s.key != 0) {
        std::uint16_t* link = &store.lists[listof(s.key)];
        while (*link != slot + 1)
            link = &store.slots[*link - 1].following;
        *link = s.following;
    }
    s.key = key;
    if (key != 0) {
        std::uint16_t& first = store.lists[listof(key)];
        s.following = first;
        first = static_cast<std::uint16_t>(slot + 1);
    }
}

// out[k] = wholesine[k × advance mod sineperiod] for length samples, advance
// below sineperiod and length at most sineperiod; out has room for them
// rounded up to whole chunks.
void tablecycle(std::int16_t* out, std::uint32_t advance, std::uint16_t length) {
#if TONWERK_WIDELANES
    if (widelanes()) {
        sinelanes(out, advance, length);
        return;
    }
#endif
    // The products stay below 2^32, so sweepsine advances the phase by addition.
    sweepsine(advance, 0, length, [out](std::uint16_t k, std::int16_t s) { out[k] = s; });
}

// One repetition followed by a sweep block's worth of its start and the
// chunk room, so that a block starting anywhere in the repetition is read
// in one piece. A level is applied to the step's unattenuated cycle when
// that is kept, else to the table read phase by phase.
std::unique_ptr<std::int16_t[]> buildcycle(std::uint32_t step, std::uint16_t db) {
    const std::uint32_t size = cyclesize(step);
    std::unique_ptr<std::int16_t[]> samples(new (std::nothrow) std::int16_t[size]);
    if (samples == nullptr)
        return samples;
    const std::uint16_t plain = db == 0 ? slotcount : keptslot(step, 0);
    if (plain != slotcount) {
        std::copy_n(store.slots[plain].samples.get(), size, samples.get());
    } else {
        const std::uint16_t length = repetition(step);
        tablecycle(samples.get(), step % sineperiod, length);
        repeatperiod(samples.get(), length, size);
    }
    attenuateblock(samples.get(), static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(db * 100));
    return samples;
}

}  // namespace

std::uint32_t cyclesize(std::uint32_t step) {
    return std::uint32_t{repetition(step)} + voiceblock - 1 + chunkpad;
}

sinecycle::sinecycle(std::uint32_t step, std::uint16_t db, bool build) : step(step), db(db) {
    const std::uint16_t repeat = repetition(step);
    ++store.starts;
    std::uint16_t found = keptslot(step, db);
    if (found == slotcount && !build)
        return;
    if (found == slotcount) {
        found = freeslot();
        if (found == slotcount)
            return;
        // The slot's old cycle goes first, so that the new one is not made
        // from it.
        cycleslot& s = store.slots[found];
        s.samples.reset();
        setkey(found, 0);
        s.samples = buildcycle(step, db);
        if (s.samples == nullptr)
            return;
        setkey(found, keyof(step, db));
        s.users = 0;
    }
    cycleslot& s = store.slots[found];
    ++s.users;
    s.lastuse = store.starts;
    slot = found;
    length = repeat;
    samples = s.samples.get();
}

sinecycle::~sinecycle() {
    if (length != 0)
        --store.slots[slot].users;
}

void sinecycle::moveto(std::uint16_t level) {
    if (length != 0)
        --store.slots[slot].users;
    db = level;
    const std::uint16_t found = keptslot(step, level);
    if (found == slotcount) {
        length = 0;
        return;
    }
    cycleslot& s = store.slots[found];
    ++s.users;
    slot = found;
    length = repetition(step);
    samples = s.samples.get();
}

}  // namespace tonwerk
