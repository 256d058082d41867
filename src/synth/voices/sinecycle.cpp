#include "synth/voices/sinecycle.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "audio/decibel.h"
#include "synth/arith/kernels.h"
#include "synth/arith/samplearith.h"
#include "synth/arith/sinetable.h"

namespace tonwerk {

namespace {

static_assert(sineperiod + voiceblock - 1 + chunkpad <= UINT16_MAX, "a cycle is attenuated in one block");

// True when the slot's cycle is attenuated: it is made again from the
// unattenuated one by a copy, where that is made from the table phase by phase.
bool attenuated(const cycleslot& s) {
    return (s.key - 1) % 65536 != 0;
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

}  // namespace

// The slot to fill with a new cycle: a free one, or once enough unused
// cycles are kept an unused one, the least recently taken attenuated one
// before any unattenuated one; slotcount when there is none.
std::uint16_t cyclestore::freeslot() const {
    std::uint16_t free = slotcount, oldest = slotcount, unused = 0;
    const auto before = [](const cycleslot& s, const cycleslot& t) {
        if (attenuated(s) != attenuated(t))
            return attenuated(s);
        return s.lastuse < t.lastuse;
    };
    for (std::uint16_t i = 0; i < slotcount; ++i) {
        const cycleslot& s = slots[i];
        if (s.samples == nullptr) {
            free = i;
        } else if (s.users == 0) {
            ++unused;
            if (oldest == slotcount || before(s, slots[oldest]))
                oldest = i;
        }
    }
    if (oldest != slotcount && (unused >= unusedkept || free == slotcount))
        return oldest;
    return free;
}

// The slot that keeps the cycle of the step at db; slotcount when none does.
std::uint16_t cyclestore::keptslot(std::uint32_t step, std::uint16_t db) const {
    const std::uint64_t key = keyof(step, db);
    for (std::uint16_t next = lists[listof(key)]; next != 0; next = slots[next - 1].following)
        if (slots[next - 1].key == key)
            return static_cast<std::uint16_t>(next - 1);
    return slotcount;
}

// Gives the slot the key (0 for none), moving it to the key's list.
void cyclestore::setkey(std::uint16_t slot, std::uint64_t key) {
    cycleslot& s = slots[slot];
    if (s.key != 0) {
        std::uint16_t* link = &lists[listof(s.key)];
        while (*link != slot + 1)
            link = &slots[*link - 1].following;
        *link = s.following;
    }
    s.key = key;
    if (key != 0) {
        std::uint16_t& first = lists[listof(key)];
        s.following = first;
        first = static_cast<std::uint16_t>(slot + 1);
    }
}

// One repetition followed by a sweep block's worth of its start and the
// chunk room, so that a block starting anywhere in the repetition is read
// in one piece. A level is applied to the step's unattenuated cycle when
// that is kept, else to the table read phase by phase.
std::unique_ptr<std::int16_t[]> cyclestore::buildcycle(std::uint32_t step, std::uint16_t db) const {
    const std::uint32_t size = cyclesize(step);
    std::unique_ptr<std::int16_t[]> samples(new std::int16_t[size]);
    const std::uint16_t plain = db == 0 ? slotcount : keptslot(step, 0);
    if (plain != slotcount) {
        std::copy_n(slots[plain].samples.get(), size, samples.get());
    } else {
        const std::uint16_t length = repetition(step);
        sinesteps(samples.get(), step % sineperiod, length);
        repeatperiod(samples.get(), length, size);
    }
    attenuateblock(samples.get(), static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(db * 100));
    return samples;
}

std::uint32_t cyclesize(std::uint32_t step) {
    return std::uint32_t{repetition(step)} + voiceblock - 1 + chunkpad;
}

std::uint16_t cyclestore::take(std::uint32_t step, std::uint16_t db, bool build) {
    ++starts;
    std::uint16_t found = keptslot(step, db);
    if (found == slotcount && !build)
        return slotcount;
    if (found == slotcount) {
        found = freeslot();
        if (found == slotcount)
            return slotcount;
        // The slot's old cycle goes first, so that the new one is not made
        // from it.
        cycleslot& s = slots[found];
        s.samples.reset();
        setkey(found, 0);
        s.samples = buildcycle(step, db);
        setkey(found, keyof(step, db));
        s.users = 0;
    }
    cycleslot& s = slots[found];
    ++s.users;
    s.lastuse = starts;
    return found;
}

std::uint16_t cyclestore::retake(std::uint32_t step, std::uint16_t db) {
    const std::uint16_t found = keptslot(step, db);
    if (found != slotcount)
        ++slots[found].users;
    return found;
}

sinecycle::sinecycle(cyclestore& store, std::uint32_t step, std::uint16_t db, bool build)
    : store(&store), step(step), db(db) {
    hold(store.take(step, db, build));
}

sinecycle::~sinecycle() {
    if (length != 0)
        store->giveback(slot);
}

void sinecycle::hold(std::uint16_t found) {
    if (found == cyclestore::slotcount) {
        length = 0;
        return;
    }
    slot = found;
    length = repetition(step);
    samples = store->samplesof(found);
}

void sinecycle::moveto(std::uint16_t level) {
    if (length != 0)
        store->giveback(slot);
    db = level;
    hold(store->retake(step, level));
}

}  // namespace tonwerk
