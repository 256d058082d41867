#include "synth/voicestore.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

namespace tonwerk {

namespace {

// Voices kept at once, each with its own key.
constexpr std::size_t entrylimit = 4096;
// Entries made ready at each note start for the voices that clip before the
// next one: the voices of a loud chord.
constexpr std::size_t readylimit = 8;

struct keyhash {
    std::size_t operator()(const voicekey& key) const {
        const auto fields = std::uint64_t{key.frequency} << 32 | std::uint64_t{key.duration} << 16 | key.level;
        return std::hash<const void*>{}(key.recipe) ^ std::hash<std::uint64_t>{}(fields);
    }
};

struct voicestore {
    // A deque, so that an entry stays in place while more are made.
    std::deque<keptvoice> entries;
    std::unordered_map<voicekey, keptvoice*, keyhash> index;
    // Entries with room but no key yet, made at note starts, and those that
    // clipped voices have taken since, indexed at the next note start.
    std::array<keptvoice*, readylimit> ready{};
    std::array<keptvoice*, readylimit> taken{};
    std::uint16_t readycount = 0;
    std::uint16_t takencount = 0;
    std::uint32_t readycapacity = 0;  // the most samples a voice asked for
    std::uint32_t limit = keptsamplelimit;
    std::uint32_t kept = 0;  // capacity of all entries
    std::uint32_t starts = 0;
};

voicestore store;

// True for an entry that is ready or taken but not yet indexed.
bool unindexed(const keptvoice& v) {
    const auto holds = [&v](const auto& list, std::uint16_t count) {
        return std::find(list.begin(), list.begin() + count, &v) != list.begin() + count;
    };
    return holds(store.ready, store.readycount) || holds(store.taken, store.takencount);
}

void letgo(keptvoice& v) {
    store.index.erase(v.key);
    store.kept -= v.capacity;
    v = keptvoice{};
}

// Lets the least recently taken unused voice go; false when every one is in use.
bool letoldestgo() {
    std::size_t oldest = store.entries.size();
    for (std::size_t e = 0; e < store.entries.size(); ++e) {
        const keptvoice& v = store.entries[e];
        if (v.samples != nullptr && v.users == 0 && !unindexed(v) &&
            (oldest == store.entries.size() || v.lastuse < store.entries[oldest].lastuse))
            oldest = e;
    }
    if (oldest == store.entries.size())
        return false;
    letgo(store.entries[oldest]);
    return true;
}

// A free entry, made if there is room for one; null when there is none.
keptvoice* freeentry() {
    const auto free = std::find_if(store.entries.begin(), store.entries.end(),
                                   [](const keptvoice& v) { return v.samples == nullptr; });
    if (free != store.entries.end())
        return &*free;
    if (store.entries.size() >= entrylimit)
        return nullptr;
    return &store.entries.emplace_back();
}

// Lets go of the entries made ready.
void letreadygo() {
    for (std::uint16_t k = 0; k < store.readycount; ++k)
        letgo(*store.ready[k]);
    store.readycount = 0;
}

// An entry with room for capacity samples, null without room or memory;
// with making set, room is made by letting the entries made ready go and
// then the least recently taken unused ones.
keptvoice* newentry(std::uint32_t capacity, bool making) {
    if (making && store.kept + capacity > store.limit)
        letreadygo();
    while (store.kept + capacity > store.limit)
        if (!making || !letoldestgo())
            return nullptr;
    keptvoice* const free = freeentry();
    if (free == nullptr)
        return nullptr;
    std::unique_ptr<std::int16_t[]> samples(new (std::nothrow) std::int16_t[capacity]);
    if (samples == nullptr)
        return nullptr;
    free->samples = std::move(samples);
    free->capacity = capacity;
    store.kept += capacity;
    return free;
}

// At a note start: indexes the entries that clipped voices took.
void indextaken() {
    for (std::uint16_t k = 0; k < store.takencount; ++k)
        store.index.emplace(store.taken[k]->key, store.taken[k]);
    store.takencount = 0;
}

// At a note start: makes entries ready, in the room left, for the voices
// that clip before the next note start.
void makeready(std::uint32_t capacity) {
    if (capacity > store.readycapacity) {
        // Entries too small for the longest voice are let go.
        letreadygo();
        store.readycapacity = capacity;
    }
    while (store.readycount < readylimit) {
        keptvoice* const v = newentry(store.readycapacity, false);
        if (v == nullptr)
            return;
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
    ++v.users;
    v.lastuse = store.starts;
    return &v;
}

// The entry of the key, indexed or taken since the last note start; null when none.
keptvoice* findentry(const voicekey& key) {
    const auto found = store.index.find(key);
    if (found != store.index.end())
        return found->second;
    for (std::uint16_t k = 0; k < store.takencount; ++k)
        if (store.taken[k]->key == key)
            return store.taken[k];
    return nullptr;
}

}  // namespace

void setkeptsamples(std::uint32_t samples) {
    store.limit = std::min(samples, keptsamplelimit);
    // The entries made ready go first; the next note start makes them again.
    letreadygo();
    while (store.kept > store.limit && letoldestgo()) {
    }
}

std::uint32_t keptsamples() {
    return store.kept;
}

voicetake::voicetake(const voicekey& key, std::uint32_t capacity) {
    if (capacity > store.limit)
        return;
    ++store.starts;
    indextaken();
    if (keptvoice* const v = findentry(key)) {
        // A voice with nothing to replay from its start records it anew.
        recording = (v->start > 0 || v->valid == 0) && !v->recorded && v->users == 0;
        entry = hold(*v, recording, 0);
    } else if (keptvoice* const made = newentry(capacity, true)) {
        made->key = key;
        store.index.emplace(key, made);
        recording = true;
        entry = hold(*made, recording, 0);
    }
    makeready(capacity);
}

voicetake voicetake::following(const voicekey& key, std::uint32_t first, std::uint32_t capacity) {
    if (keptvoice* const v = findentry(key)) {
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
    keptvoice* const v = store.ready[--store.readycount];
    store.taken[store.takencount++] = v;
    v->key = key;
    return voicetake(hold(*v, true, first), true);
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

void voicetake::record(std::uint32_t first, const std::int16_t* samples, std::uint16_t count) {
    if (!recording)
        return;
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
    --v.users;
    entry = nullptr;
    recording = false;
}

}  // namespace tonwerk
