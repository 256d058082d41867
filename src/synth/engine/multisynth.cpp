#include "synth/engine/multisynth.h"

#include <algorithm>

#include "audio/timing.h"
#include "synth/instruments/melodic.h"
#include "synth/instruments/percussion.h"

namespace tonwerk {

namespace {

// The fade rises while no more than this many samples are left (3 seconds).
constexpr std::uint32_t fadesamples = 3 * samplerate;
// The fade's end, where it stays: the quietest a sample is made.
constexpr std::uint16_t fadelimit = 60;

// Whole dB of attenuation for each loudness step; louder steps above 15 get none.
constexpr std::uint16_t levelmap[] = {30, 24, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1};

std::uint16_t levelattenuation(std::uint8_t level) {
    return level < std::size(levelmap) ? levelmap[level] : 0;
}

}  // namespace

multisynth::multisynth(const tonerec* list, std::uint16_t count, std::uint8_t repeat, std::uint16_t timelimit,
                       std::uint32_t storeroom)
    : mixgroup(0), liststart(list), current(list), tonecount(count), tonesleft(count),
      // Starting again is only safe if a pass over the list moves the clock.
      repeat(repeat != 0 && std::any_of(list, list + count, [](const tonerec& r) { return r.delay != 0; })),
      samplesleft(std::uint32_t{timelimit} * samplerate), context(storeroom) {
    // Slot n holds instrument class n, and the group renders them in that order.
    addplayer<piano>();
    addplayer<organ>();
    addplayer<strings>();
    addplayer<percussive>();
    addplayer<bell>();
    addplayer<telephone>();
    addplayer<drum>();
    addplayer<snare>();
    addplayer<chromatic>();
    addplayer<cowbell>();
    addplayer<bass>();
    addplayer<synthbass>();
}

multisynth::~multisynth() {
    // The voices go before the context they draw on.
    clear();
}

template <class player>
void multisynth::addplayer() {
    instrument* const made = new player(0, *this, context);
    if (slotcount < slotcapacity)
        slots[slotcount++] = made;
}

bool multisynth::startdue() {
    // Delays of 0, 0 and 400 start three tones at once and leave wait at 400. A repeating list
    // whose delays were all 0 would never leave this loop.
    while (wait == 0) {
        if (tonesleft == 0) {
            if (!repeat)
                return false;
            current = liststart;
            tonesleft = tonecount;
        }
        const tonerec& r = *current;
        // A tone whose class has no slot is silent, but its delay still counts.
        if (r.instclass < slotcount)
            slots[r.instclass]->play(r.freq, r.duration, levelattenuation(r.level));
        wait = r.delay;
        ++current;
        --tonesleft;
    }
    return true;
}

void multisynth::render(std::int16_t* buffer, std::uint16_t count) {
    bool stop = false;
    std::uint16_t remaining = count;
    while (remaining > 0) {
        if (!startdue()) {
            stop = true;
            stillplaying = false;
        }
        // With wait 100 and 160 samples remaining, the chunks are 100 and 60. Once the list has
        // ended, the rest is one chunk, so tones still sounding can ring on.
        const std::uint16_t chunk = stop || wait > remaining ? remaining : wait;
        // A chunk longer than the time left is not mixed even in part; its samples stay as they
        // were.
        if (samplesleft < chunk) {
            attenuation = fadelimit;
            stop = true;
            stillplaying = false;
        } else {
            samplesleft -= chunk;
            // The fade moves 1 dB per chunk, not per sample, so its speed depends on the chunk
            // lengths.
            if (samplesleft <= fadesamples && attenuation < fadelimit)
                ++attenuation;
            mixgroup::render(buffer, chunk);
        }
        buffer += chunk;
        remaining = static_cast<std::uint16_t>(remaining - chunk);
        if (!stop)
            wait = static_cast<std::uint16_t>(wait - chunk);
    }
}

}  // namespace tonwerk
