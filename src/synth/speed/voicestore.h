// Shaped voices kept for replay. A voice's samples after its level and
// modulators, before the mix, depend only on the partial that made it, its
// frequency, duration and level: a later note that starts the same voice
// replays the samples the first one made instead of making them again. A
// clip raises the level for the voice's later blocks, which from there on
// are those of a voice that started at the raised level.
#pragma once

#include <cstdint>
#include <memory>

namespace tonwerk {

// What a voice's shaped samples depend on.
struct voicekey {
    const void* recipe;  // the partial that made the voice, its kind and modulators
    std::uint16_t frequency;
    std::uint16_t duration;
    std::uint16_t level;

    bool operator==(const voicekey&) const = default;
};

// Samples kept at most, over all voices: 2 MB, the shaped voices of the
// hundred or so distinct notes that a sequenced tune repeats.
inline constexpr std::uint32_t storelimit = 1u << 20;

// The note start of a key at which its voice records it. Most voices of a
// tune played in by hand sound once or twice, and recording those would
// only cost time and memory; a key heard three times is likely to be heard
// again, as those of a sequenced tune are.
inline constexpr std::uint8_t recordhearing = 3;

// Sets the samples that may be kept (at most storelimit); 0 keeps none,
// so that every voice makes its own samples. Unused voices beyond it go.
void setstorelimit(std::uint32_t samples);

// The samples kept now, over all voices.
std::uint32_t keptsamples();

// The kept samples of one key: those from start up to valid, at their
// places in the voice.
struct keptvoice {
    voicekey key{};
    std::unique_ptr<std::int16_t[]> samples;  // null: a free entry, or a key only noted
    std::uint32_t capacity = 0;
    std::uint32_t start = 0;    // the first sample kept
    std::uint32_t valid = 0;    // the sample after the last one kept
    std::uint16_t users = 0;    // takes that replay or record it
    bool recorded = false;      // a take records it
    bool whole = false;         // recorded to the end of its voice
    bool indexed = false;       // found by its key
    keptvoice* next = nullptr;  // the next indexed entry in its key's hash list
    // The neighbours in the list of unused entries, oldest first, or the
    // next free entry.
    keptvoice* older = nullptr;
    keptvoice* newer = nullptr;
    bool listed = false;
    std::uint8_t hearings = 0;  // note starts of the key while it was only noted
};

// A voice's hold on the kept samples of its key: replaying them, recording
// them as it makes them, or neither.
class voicetake {
public:
    voicetake() = default;
    // Takes the kept samples of the key, or room to record the capacity
    // samples the voice may make: for a new key while there is room, else it
    // is only noted; for one noted at recordhearing - 1 note starts, room
    // made by letting the least recently held unused voices go. Without room
    // or memory the take is empty. Called when a note starts.
    voicetake(const voicekey& key, std::uint32_t capacity);
    // The take of a voice that clipped, from sample first on: it then sounds
    // as a voice of the key, which has its raised level. It replays the
    // key's kept samples from there, or records them, taking an entry made
    // ready at a note start, as rendering allocates nothing; or neither.
    static voicetake following(const voicekey& key, std::uint32_t first, std::uint32_t capacity);
    voicetake(const voicetake&) = delete;
    voicetake& operator=(const voicetake&) = delete;
    voicetake(voicetake&& other) noexcept;
    voicetake& operator=(voicetake&& other) noexcept;
    // Drops the take.
    ~voicetake();

    // True when the voice replays samples another voice made.
    bool replays() const { return entry != nullptr && !recording; }
    // The kept samples first .. first + count - 1, null unless the voice
    // replays and all of them are kept.
    const std::int16_t* replay(std::uint32_t first, std::uint16_t count) const {
        if (!replays() || first < entry->start || std::uint64_t{first} + count > entry->valid)
            return nullptr;
        return entry->samples.get() + first;
    }
    // The key of the kept samples, and the samples the voice may make; an
    // empty take has neither.
    const voicekey* key() const { return entry != nullptr ? &entry->key : nullptr; }
    std::uint32_t capacity() const { return entry != nullptr ? entry->capacity : 0; }
    // For a voice that makes its own samples from first on, as it had made
    // those before: true when it records them, going on from the kept ones
    // where no other voice records them; otherwise it lets go of them.
    bool recordfrom(std::uint32_t first);
    // Keeps count samples that a recording voice made from first on, while
    // they join the kept ones and fit.
    void record(std::uint32_t first, const std::int16_t* samples, std::uint16_t count) {
        if (recording)
            keep(first, samples, count);
    }
    // Lets go of the kept samples: the voice goes its own way from here, as
    // it clipped; a recording keeps what it has.
    void drop();
    // Ends the take as its voice ends: a recording then holds all the voice made.
    void close();

private:
    voicetake(keptvoice* entry, bool recording) : entry(entry), recording(recording) {}
    // record for a recording voice.
    void keep(std::uint32_t first, const std::int16_t* samples, std::uint16_t count);

    keptvoice* entry = nullptr;
    bool recording = false;
};

}  // namespace tonwerk
