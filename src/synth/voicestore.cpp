#include "synth/voicestore.h"

#include <algorithm>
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
    std::uint32_t limit = keptsamplelimit;
    std::uint32_t kept = 0;  // capacity of all entries
    std::uint32_t starts = 0;
};

voicestore store;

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
        if (v.samples != nullptr && v.users == 0 &&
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

}  // namespace

void setkeptsamples(std::uint32_t samples) {
    store.limit = std::min(samples, keptsamplelimit);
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
    const auto found = store.index.find(key);
    if (found != store.index.end()) {
        keptvoice& v = *found->second;
        // A voice with nothing to replay records from the start.
        recording = v.valid == 0 && !v.recorded;
        v.recorded = v.recorded || recording;
        ++v.users;
        v.lastuse = store.starts;
        entry = &v;
        return;
    }
    while (store.kept + capacity > store.limit)
        if (!letoldestgo())
            return;
    keptvoice* const free = freeentry();
    if (free == nullptr)
        return;
    std::unique_ptr<std::int16_t[]> samples(new (std::nothrow) std::int16_t[capacity]);
    if (samples == nullptr)
        return;
    keptvoice& v = *free;
    v.key = key;
    v.samples = std::move(samples);
    v.capacity = capacity;
    v.users = 1;
    v.recorded = true;
    v.lastuse = store.starts;
    store.kept += capacity;
    store.index.emplace(key, free);
    entry = free;
    recording = true;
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
    if (recording || (!v.recorded && !v.whole && first <= v.valid)) {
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
    if (first > v.valid || std::uint64_t{first} + count > v.capacity) {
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
