#include "synth/voices/voicestore.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tonwerk {

// The place of the first entry of the key's hash list.
std::uint16_t& voicestore::bucket(const voicekey& key) {
    // The fields and the partial's address, mixed by a multiplication
    // whose top bits pick the list.
    const auto fields = std::uint64_t{key.frequency} << 32 | std::uint64_t{key.duration} << 16 | key.level;
    const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(key.recipe) ^ fields) * 0x9e3779b97f4a7c15u;
    return buckets[mixed >> (64 - bucketbits)];
}

// Appends an unused indexed entry to the list, as the most recently held.
void voicestore::list(keptvoice& v) {
    v.older = newest;
    v.newer = nullptr;
    (newest != nullptr ? newest->newer : oldest) = &v;
    newest = &v;
    v.listed = true;
}

// Takes an entry off the list, when it is on it.
void voicestore::unlist(keptvoice& v) {
    if (!v.listed)
        return;
    (v.older != nullptr ? v.older->newer : oldest) = v.newer;
    (v.newer != nullptr ? v.newer->older : newest) = v.older;
    v.older = nullptr;
    v.newer = nullptr;
    v.listed = false;
}

void voicestore::letgo(keptvoice& v) {
    unlist(v);
    if (v.indexed) {
        const std::uint16_t place = placeof(v);
        std::uint16_t* link = &bucket(v.key);
        while (*link != place)
            link = &entries[*link - 1u].next;
        *link = v.next;
    }
    kept -= v.capacity;
    v = keptvoice{};
    v.newer = free;
    free = &v;
}

// Lets the least recently held unused entry go; false when every one is in use.
bool voicestore::dropoldest() {
    if (oldest == nullptr)
        return false;
    letgo(*oldest);
    return true;
}

// An entry without a key, made if there is room for one, else the least
// recently held unused one let go; null when there is none.
keptvoice* voicestore::freeentry() {
    if (free == nullptr) {
        if (entries.size() < entrylimit) {
            entries.reserve(entrylimit);
            return &entries.emplace_back();
        }
        if (!dropoldest())
            return nullptr;
    }
    keptvoice* const v = free;
    free = v->newer;
    v->newer = nullptr;
    return v;
}

// Lets go of the entries made ready.
void voicestore::dropready() {
    for (std::uint16_t k = 0; k < readycount; ++k)
        letgo(*ready[k]);
    readycount = 0;
}

// Gives an entry that has none room for capacity samples; false without
// room. With making set, room is made by letting the entries made ready
// go and then the least recently held unused ones.
bool voicestore::giveroom(keptvoice& v, std::uint32_t capacity, bool making) {
    if (making && kept + capacity > limit)
        dropready();
    while (kept + capacity > limit)
        if (!making || !dropoldest())
            return false;
    v.samples.reset(new std::int16_t[capacity]);
    v.capacity = capacity;
    kept += capacity;
    return true;
}

// Enters the entry under its key.
void voicestore::enter(keptvoice& v) {
    std::uint16_t& first = bucket(v.key);
    v.next = first;
    first = placeof(v);
    v.indexed = true;
}

// At a note start: indexes the entries that clipped voices took.
void voicestore::indextaken() {
    for (std::uint16_t k = 0; k < takencount; ++k) {
        keptvoice& v = *taken[k];
        enter(v);
        if (v.users == 0)
            list(v);
    }
    takencount = 0;
}

// At a note start: makes entries ready, in the room left, for the voices
// that clip before the next note start.
void voicestore::makeready(std::uint32_t capacity) {
    if (capacity > readycapacity) {
        // Entries too small for the longest voice are let go.
        dropready();
        readycapacity = capacity;
    }
    while (readycount < readylimit) {
        // Entries held for keys are not let go for entries made ready.
        if (free == nullptr && entries.size() >= entrylimit)
            return;
        keptvoice* const v = freeentry();
        if (v == nullptr)
            return;
        if (!giveroom(*v, readycapacity, false)) {
            letgo(*v);
            return;
        }
        ready[readycount++] = v;
    }
}

// One more voice holds the entry. One that records it does so from first
// on, the samples kept going unless it goes on from them.
keptvoice* voicestore::hold(keptvoice& v, bool records, std::uint32_t first) {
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
keptvoice* voicestore::recordanew(keptvoice& v, std::uint32_t capacity, bool making) {
    unlist(v);
    if (giveroom(v, capacity, making))
        return hold(v, true, 0);
    list(v);
    return nullptr;
}

// The entry of the key, indexed or taken since the last note start; null when none.
keptvoice* voicestore::findentry(const voicekey& key) {
    for (std::uint16_t place = bucket(key); place != 0; place = entries[place - 1u].next)
        if (entries[place - 1u].key == key)
            return &entries[place - 1u];
    for (std::uint16_t k = 0; k < takencount; ++k)
        if (taken[k]->key == key)
            return taken[k];
    return nullptr;
}

void voicestore::setlimit(std::uint32_t samples) {
    limit = std::min(samples, storelimit);
    // The entries made ready go first; the next note start makes them again.
    dropready();
    while (kept > limit && dropoldest()) {
    }
}

std::uint32_t voicestore::keptsamples() const {
    return kept;
}

voicestore::voicestore(std::uint32_t room) : limit(std::min(room, storelimit)) {}

keptvoice* voicestore::start(const voicekey& key, std::uint32_t capacity, bool& recording) {
    recording = false;
    if (capacity > limit)
        return nullptr;
    indextaken();
    keptvoice* entry = nullptr;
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
    return entry;
}

keptvoice* voicestore::follow(const voicekey& key, std::uint32_t first, std::uint32_t capacity, bool& recording) {
    recording = false;
    keptvoice* const v = findentry(key);
    if (v != nullptr && v->samples != nullptr) {
        const bool within = v->start <= first && first < v->valid;
        // Another voice's recording may go on from where it stopped, or,
        // when no voice holds it, start again from here.
        const bool goeson = v->start <= first && first == v->valid && !v->recorded && !v->whole;
        const bool anew = !within && !goeson && v->users == 0 && !(v->whole && v->start == 0);
        if (!within && !goeson && !anew)
            return nullptr;
        recording = !within;
        return hold(*v, recording, first);
    }
    if (readycount == 0 || takencount == readylimit || capacity > readycapacity)
        return nullptr;
    keptvoice* const room = ready[--readycount];
    recording = true;
    if (v != nullptr) {
        // A noted key takes over the room made ready.
        v->samples = std::move(room->samples);
        v->capacity = room->capacity;
        room->capacity = 0;
        letgo(*room);
        return hold(*v, true, first);
    }
    taken[takencount++] = room;
    room->key = key;
    return hold(*room, true, first);
}

voicetake::voicetake(voicestore& home, const voicekey& key, std::uint32_t capacity) : store(&home) {
    entry = home.start(key, capacity, recording);
}

voicetake voicetake::following(voicestore& home, const voicekey& key, std::uint32_t first, std::uint32_t capacity) {
    bool records = false;
    keptvoice* const entry = home.follow(key, first, capacity, records);
    return voicetake(home, entry, records);
}

voicetake::voicetake(voicetake&& other) noexcept
    : store(other.store), entry(std::exchange(other.entry, nullptr)),
      recording(std::exchange(other.recording, false)) {}

voicetake& voicetake::operator=(voicetake&& other) noexcept {
    if (this != &other) {
        drop();
        store = other.store;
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
        store->list(v);
    entry = nullptr;
    recording = false;
}

}  // namespace tonwerk
