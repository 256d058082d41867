// Shaped voices kept for replay. A voice's samples after its level and
// modulators, before the mix, depend only on the partial that made it, its
// frequency, duration and level: a later note that starts the same voice
// replays the samples the first one made instead of making them again. A
// clip raises the level for the voice's later blocks, which from there on
// are those of a voice that started at the raised level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    std::uint16_t next = 0;     // the place of the next indexed entry in its key's hash list
    // The neighbours in the list of unused entries, oldest first, or the
    // next free entry.
    keptvoice* older = nullptr;
    keptvoice* newer = nullptr;
    bool listed = false;
    std::uint8_t hearings = 0;  // note starts of the key while it was only noted
};

// Voices a store keeps at once, each with its own key.
inline constexpr std::size_t entrylimit = 4096;
// Lists of entries found by their keys' hashes: twice the entries, so that
// each list is short.
inline constexpr unsigned bucketbits = 13;
inline constexpr std::size_t bucketcount = std::size_t{1} << bucketbits;
static_assert(bucketcount >= 2 * entrylimit);
static_assert(entrylimit < UINT16_MAX, "an entry's place fits 16 bits");
// Entries made ready at each note start for the voices that clip before the
// next one: the voices of a loud chord.
inline constexpr std::size_t readylimit = 8;

class voicetake;

// The kept voices of one engine, found by their keys.
class voicestore {
public:
    // A store that keeps at most room samples (at most storelimit); 0 keeps
    // none, so that every voice makes its own samples.
    explicit voicestore(std::uint32_t room = storelimit);
    voicestore(const voicestore&) = delete;
    voicestore& operator=(const voicestore&) = delete;

    // Sets the samples that may be kept (at most storelimit); unused voices
    // beyond it go.
    void setlimit(std::uint32_t samples);
    // The samples kept now, over all voices.
    std::uint32_t keptsamples() const;

private:
    friend class voicetake;

    // The entry a voice takes at its note start (voicetake's constructor),
    // recording set when it records; null for none.
    keptvoice* start(const voicekey& key, std::uint32_t capacity, bool& recording);
    // The entry a clipped voice takes from sample first on
    // (voicetake::following), recording set when it records; null for none.
    keptvoice* follow(const voicekey& key, std::uint32_t first, std::uint32_t capacity, bool& recording);

    // The place of the first entry of the key's hash list.
    std::uint16_t& bucket(const voicekey& key);
    // An entry's place: its index in entries plus 1, as 0 ends a hash list.
    std::uint16_t placeof(const keptvoice& v) const {
        return static_cast<std::uint16_t>(&v - entries.data() + 1);
    }
    // Appends an unused indexed entry to the list, as the most recently held.
    void list(keptvoice& v);
    // Takes an entry off the list, when it is on it.
    void unlist(keptvoice& v);
    // Frees the entry: off its lists, without key or samples.
    void letgo(keptvoice& v);
    // Lets the least recently held unused entry go; false when every one is in use.
    bool dropoldest();
    // An entry without a key, made if there is room for one, else the least
    // recently held unused one let go; null when there is none.
    keptvoice* freeentry();
    // Lets go of the entries made ready.
    void dropready();
    // Gives an entry room for capacity samples, making room when making is set.
    bool giveroom(keptvoice& v, std::uint32_t capacity, bool making);
    // Enters the entry under its key.
    void enter(keptvoice& v);
    // At a note start: indexes the entries that clipped voices took.
    void indextaken();
    // At a note start: makes entries ready for the voices that clip before the next.
    void makeready(std::uint32_t capacity);
    // One more voice holds the entry, recording it from first on when records is set.
    keptvoice* hold(keptvoice& v, bool records, std::uint32_t first);
    // A noted entry recorded from its start when it gets room; null when it does not.
    keptvoice* recordanew(keptvoice& v, std::uint32_t capacity, bool making);
    // The entry of the key, indexed or taken since the last note start; null when none.
    keptvoice* findentry(const voicekey& key);

    // Room for every entry is reserved at the first one, so that an entry
    // stays in place and the store allocates no small pieces among the
    // voices, whose freed room would then be cut up.
    std::vector<keptvoice> entries;
    // The hash lists by the places of their first entries, in 16 bits, so
    // that a new store clears little.
    std::array<std::uint16_t, bucketcount> buckets{};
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
    std::uint32_t limit;
    std::uint32_t kept = 0;  // capacity of all entries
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
    // the take is empty. Called when a note starts, in the store of home.
    voicetake(voicestore& home, const voicekey& key, std::uint32_t capacity);
    // The take of a voice that clipped, from sample first on: it then sounds
    // as a voice of the key, which has its raised level. It replays the
    // key's kept samples from there, or records them, taking an entry made
    // ready at a note start, as rendering allocates nothing; or neither.
    static voicetake following(voicestore& home, const voicekey& key, std::uint32_t first, std::uint32_t capacity);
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
    // The store of the take, null for one made empty; the key of the kept
    // samples, and the samples the voice may make, which an empty take has not.
    voicestore* home() const { return store; }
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
    voicetake(voicestore& home, keptvoice* entry, bool recording) : store(&home), entry(entry), recording(recording) {}
    // record for a recording voice.
    void keep(std::uint32_t first, const std::int16_t* samples, std::uint16_t count);

    voicestore* store = nullptr;
    keptvoice* entry = nullptr;
    bool recording = false;
};

}  // namespace tonwerk
