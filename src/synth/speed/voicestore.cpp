#include "synth/speed/voicestore.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tonwerk {

namespace {

// Voices kept at once, each with its own key.
constexpr std::size_t entrylimit = 4096;
// Lists of entries found by their keys' hashes: twice the entries, so that
// each list is short.
constexpr unsigned bucketbits = 13;
constexpr std::size_t bucketcount = std::size_t{1} << bucketbits;
static_assert(bucketcount >= 2 * entrylimit);
// Entries made ready at each note start for the voices that clip before the
// next one: the voices of a loud chord.
constexpr std::size_t readylimit = 8;

struct voicestore {
    // Room for every entry is reserved at the first one, so that an entry
    // stays in place and the store allocates no small pieces among the
    // voices, whose freed room would then be cut up.
    std::vector<keptvoice> entries;
    std::array<keptvoice*, bucketcount> buckets{};
    // The indexed entries no voice holds, the least recently held first,
    // and the entries without a key, linked through their newer pointers.
    keptvoice* oldest = nullptr;
    keptvoice* newest = nullptr;
    keptvoice* free = nullptr;
    // Entries with room but no key yet, made at note starts, and those that
    // clipped voices have taken since, indexed at the next note start.
    std::array<keptvoice*, readylimit> ready{};
    std::array<keptvoice*, readylimit> taken{};
    std::uint16_t readycount = 0;
    std::uint16_t takencount = 0;
    std::uint32_t readycapacity = 0;  // the most samples a voice asked for
    std::uint32_t limit = storelimit;
    std::uint32_t kept = 0;  // capacity of all entries
};

voicestore store;

// The list of the key's entry.
keptvoice*& bucket(const voicekey& key) {
    // The fields and the partial's address, mixed by a multiplication
    // whose top bits pick the list.
    const auto fields = std::uint64_t{key.frequency} << 32 | std::uint64_t{key.duration} << 16 | key.level;
    const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(key.recipe) ^ fields) * 0x9e3779b97f4a7c15u;
    return store.buckets[mixed >> (64 - bucketbits)];
}

// Appends an unused indexed entry to the list, as the most recently held.
void list(keptvoice& v) {
    v.older = store.newest;
    v.newer = nullptr;
    (store.newest != nullptr ? store.newest->newer : store.oldest) = &v;
    store.newest = &v;
    v.listed = true;
}

// Takes an entry off the list, when it is on it.
void unlist(keptvoice& v) {
    if (!v.listed)
        return;
    (v.older != nullptr ? v.older->newer : store.oldest) = v.newer;
    (v.newer != nullptr ? v.newer->older : store.newest) = v.older;
    v.older = nullptr;
    v.newer = nullptr;
    v.listed = false;
}

void letgo(keptvoice& v) {
    unlist(v);
    if (v.indexed) {
        keptvoice** link = &bucket(v.key);
        while (*link != &v)
            link = &(*link)->next;
        *link = v.next;
    }
    store.kept -= v.capacity;
    v = keptvoice{};
    v.newer = store.free;
    store.free = &v;
}

// Lets the least recently held unused entry go; false when every one is in use.
bool dropoldest() {
    if (store.oldest == nullptr)
        return false;
    letgo(*store.oldest);
    return true;
}

// An entry without a key, made if there is room for one, else the least
// recently held unused one let go; null when there is none.
keptvoice* freeentry() {
    if (store.free == nullptr) {
        if (store.entries.size() < entrylimit) {
            store.entries.reserve(entrylimit);
            return &store.entries.emplace_back();
        }
        if (!dropoldest())
            return nullptr;
    }
    keptvoice* const v = store.free;
    store.free = v->newer;
    v->newer = nullptr;
    return v;
}

// Lets go of the entries made ready.
void dropready() {
    for (std::uint16_t k = 0; k < store.readycount; ++k)
        letgo(*store.ready[k]);
    store.readycount = 0;
}

// Gives an entry that has none room for capacity samples; false without room
// or memory. With making set, room is made by letting the entries made ready
// go and then the least recently held unused ones.
bool giveroom(keptvoice& v, std::uint32_t capacity, bool making) {
    if (making && store.kept + capacity > store.limit)
        dropready();
    while (store.kept + capacity > store.limit)
        if (!making || !dropoldest())
            return false;
    v.samples.reset(new (std::nothrow) std::int16_t[capacity]);
    if (v.samples == nullptr)
        return false;
    v.capacity = capacity;
    store.kept += capacity;
    return true;
}

// Enters the entry under its key.
void enter(keptvoice& v) {
    keptvoice*& first = bucket(v.key);
    v.next = first;
    first = &v;
    v.indexed = true;
}

// At a note start: indexes the entries that clipped voices took.
void indextaken() {
    for (std::uint16_t k = 0; k < store.takencount; ++k) {
        keptvoice& v = *store.taken[k];
        enter(v);
        if (v.users == 0)
            list(v);
    }
    store.takencount = 0;
}

// At a note start: makes entries ready, in the room left, for the voices
// that clip before the next note start.
void makeready(std::uint32_t capacity) {
    if (capacity > store.readycapacity) {
        // Entries too small for the longest voice are let go.
        dropready();
        store.readycapacity = capacity;
    }
    while (store.readycount < readylimit) {
        // Entries held for keys are not let go for entries made ready.
        if (store.free == nullptr && store.entries.size() >= entrylimit)
            return;
        keptvoice* const v = freeentry();
        if (v == nullptr)
            return;
        if (!giveroom(*v, store.readycapacity, false)) {
            letgo(*v);
            return;
        }
        store.ready[store.readycount++] = v;
    }
}

// One more voice holds the entry. One that records it does so from first
// on, the samples kept going unless it goes on from them.
keptvoice* hold(keptvoice& v, bool records, std::uint32_t first) {
    if (records) {
        if (first < v.start || first > v.valid) {
            v.start = first;
            v.valid = first;
        }
        v.recorded = true;
        v.whole = false;
    }
    unlist(v);
    ++v.users;
    return &v;
}

// A noted entry recorded from its start by one more voice when it gets room
// for capacity samples (made as giveroom makes it); null, the entry left
// noted, when it does not.
keptvoice* recordanew(keptvoice& v, std::uint32_t capacity, bool making) {
    unlist(v);
    if (giveroom(v, capacity, making))
        return hold(v, true, 0);
    list(v);
    return nullptr;
}

// The entry of the key, indexed or taken since the last note start; null when none.
keptvoice* findentry(const voicekey& key) {
    for (keptvoice* v = bucket(key); v != nullptr; v = v->next)
        if (v->key == key)
            return v;
    for (std::uint16_t k = 0; k < store.takencount; ++k)
        if (store.taken[k]->key == key)
            return store.taken[k];
    return nullptr;
}

}  // namespace

void setstorelimit(std::uint32_t samples) {
    store.limit = std::min(samples, storelimit);
    // The entries made ready go first; the next note start makes them again.
    dropready();
    while (store.kept > store.limit && dropoldest()) {
    }
}

std::uint32_t keptsamples() {
    return store.kept;
}

voicetake::voicetake(const voicekey& key, std::uint32_t capacity) {
    if (capacity > store.limit)
        return;
    indextaken();
    keptvoice* const v = findentry(key);
    if (v == nullptr) {
        // A key heard for the first time is only noted.
        if (keptvoice* const heard = freeentry()) {
            heard->key = key;
            heard->hearings = 1;
            enter(*heard);
            list(*heard);
        }
    } else if (v->samples == nullptr && v->hearings + 1 < recordhearing) {
        // Heard again, not yet often enough to be recorded; the noted keys
        // heard least recently go first.
        ++v->hearings;
        unlist(*v);
        list(*v);
    } else if (v->samples == nullptr) {
        // Heard often enough: this voice records it, making room if it must.
        entry = recordanew(*v, capacity, true);
        recording = entry != nullptr;
    } else {
        // A voice with nothing to replay from its start records it anew.
        recording = (v->start > 0 || v->valid == 0) && !v->recorded && v->users == 0;
        entry = hold(*v, recording, 0);
    }
    makeready(capacity);
}

voicetake voicetake::following(const voicekey& key, std::uint32_t first, std::uint32_t capacity) {
    keptvoice* const v = findentry(key);
    if (v != nullptr && v->samples != nullptr) {
        const bool within = v->start <= first && first < v->valid;
        // Another voice's recording may go on from where it stopped, or,
        // when no voice holds it, start again from here.
        const bool goeson = v->start <= first && first == v->valid && !v->recorded && !v->whole;
        const bool anew = !within && !goeson && v->users == 0 && !(v->whole && v->start == 0);
        if (!within && !goeson && !anew)
            return voicetake();
        return voicetake(hold(*v, !within, first), !within);
    }
    if (store.readycount == 0 || store.takencount == readylimit || capacity > store.readycapacity)
        return voicetake();
    keptvoice* const ready = store.ready[--store.readycount];
    if (v != nullptr) {
        // A noted key takes over the room made ready.
        v->samples = std::move(ready->samples);
        v->capacity = ready->capacity;
        ready->capacity = 0;
        letgo(*ready);
        return voicetake(hold(*v, true, first), true);
    }
    store.taken[store.takencount++] = ready;
    ready->key = key;
    return voicetake(hold(*ready, true, first), true);
}

voicetake::voicetake(voicetake&& other) noexcept
    : entry(std::exchange(other.entry, nullptr)), recording(std::exchange(other.recording, false)) {}

voicetake& voicetake::operator=(voicetake&& other) noexcept {
    if (this != &other) {
        drop();
        entry = std::exchange(other.entry, nullptr);
        recording = std::exchange(other.recording, false);
    }
    return *this;
}

voicetake::~voicetake() {
    drop();
}

bool voicetake::recordfrom(std::uint32_t first) {
    if (entry == nullptr)
        return false;
    keptvoice& v = *entry;
    if (recording || (!v.recorded && !v.whole && v.start <= first && first <= v.valid)) {
        recording = true;
        v.recorded = true;
        return true;
    }
    drop();
    return false;
}

void voicetake::keep(std::uint32_t first, const std::int16_t* samples, std::uint16_t count) {
    keptvoice& v = *entry;
    if (first < v.start || first > v.valid || std::uint64_t{first} + count > v.capacity) {
        drop();
        return;
    }
    // Samples before the kept end are the same as the kept ones.
    std::copy_n(samples, count, v.samples.get() + first);
    v.valid = std::max(v.valid, first + count);
}

void voicetake::close() {
    if (recording)
        entry->whole = true;
    drop();
}

void voicetake::drop() {
    if (entry == nullptr)
        return;
    keptvoice& v = *entry;
    if (recording)
        v.recorded = false;
    if (--v.users == 0 && v.indexed)
        list(v);
    entry = nullptr;
    recording = false;
}

}  // namespace tonwerk
