#include "ringgen/rtttlwrite.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "ringgen/rtttl.h"
#include "tones/notefreq.h"

namespace tonwerk {

namespace {

// The note values that common players take, from the whole note on.
constexpr std::array<std::uint8_t, 6> notevalues = {1, 2, 4, 8, 16, 32};
// Every value plain and dotted.
constexpr std::size_t lengthcount = 2 * notevalues.size();
// The tempos of the RTTTL format's own list run from 25 to 900 beats a minute.
constexpr std::uint32_t slowesttempo = 25;
constexpr std::uint32_t fastesttempo = 900;
// The octaves of the keys the device plays: c of octave 6 is key 72.
constexpr std::uint8_t lowestoctave = lowestkey / keysperoctave;
constexpr std::uint8_t highestoctave = highestkey / keysperoctave;

// The pitch classes from c, sharps with '#'.
constexpr const char* pitchnames[keysperoctave] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};

// One RTTTL length at the text's tempo.
struct notelength {
    std::uint8_t value;
    bool dotted;
    std::uint32_t samples;
};

// Equal RTTTL notes in a row: a melody note or pause becomes one or two runs.
struct rtttlrun {
    std::uint8_t key;        // melodypause for a pause
    std::uint8_t value;
    bool dotted;
    std::uint64_t count;
};

// The defaults of a text and how much of the melody fits with them.
struct layout {
    std::uint8_t value = 0;
    std::uint8_t octave = 0;
    std::uint64_t held = 0;          // RTTTL notes in the text
    std::size_t size = 0;            // bytes of the text
};

// The lengths at the tempo, shortest first: a dotted value is shorter than
// the next longer value.
std::array<notelength, lengthcount> lengthsat(std::uint16_t tempo) {
    std::array<notelength, lengthcount> lengths{};
    std::size_t at = 0;
    for (auto value = notevalues.rbegin(); value != notevalues.rend(); ++value)
        for (const bool dotted : {false, true})
            lengths[at++] = notelength{*value, dotted, rtttllength(tempo, *value, dotted)};
    return lengths;
}

// Turns melody notes into runs of RTTTL notes that end each melody note as
// near as they can to where it ends in the melody, so that rounding a length
// never adds up along the tune.
class quantizer {
public:
    explicit quantizer(std::uint16_t tempo) : lengths_(lengthsat(tempo)) {}

    void add(const melodynote& note, std::vector<rtttlrun>& runs) {
        melodytime_ += static_cast<std::int64_t>(note.length);
        std::int64_t target = melodytime_ - texttime_;
        const notelength& longest = lengths_.back();
        std::uint64_t repeats = 0;
        if (target > longest.samples) {
            repeats = static_cast<std::uint64_t>((target - 1) / longest.samples);
            runs.push_back(rtttlrun{note.key, longest.value, longest.dotted, repeats});
            const auto repeated = static_cast<std::int64_t>(repeats * longest.samples);
            target -= repeated;
            texttime_ += repeated;
        }
        // A note sounds at least once; a pause, or the rest of repeated
        // notes, may round to nothing.
        const bool mustsound = note.key != melodypause && repeats == 0;
        std::int64_t nearest = mustsound ? std::numeric_limits<std::int64_t>::max() : distance(target, 0);
        const notelength* chosen = nullptr;
        for (const notelength& length : lengths_)
            if (distance(target, length.samples) <= nearest) {
                nearest = distance(target, length.samples);
                chosen = &length;
            }
        if (chosen != nullptr) {
            runs.push_back(rtttlrun{note.key, chosen->value, chosen->dotted, 1});
            texttime_ += chosen->samples;
        }
    }

private:
    static std::int64_t distance(std::int64_t target, std::int64_t length) {
        return target > length ? target - length : length - target;
    }

    std::array<notelength, lengthcount> lengths_;
    std::int64_t melodytime_ = 0;
    std::int64_t texttime_ = 0;
};

std::size_t digitsof(std::uint32_t number) {
    return std::to_string(number).size();
}

// Bytes of one note of the run, without its comma, with the defaults.
std::size_t notesize(const rtttlrun& run, std::uint8_t value, std::uint8_t octave) {
    std::size_t size = 1 + (run.value != value ? digitsof(run.value) : 0) + (run.dotted ? 1 : 0);
    if (run.key != melodypause)
        size += std::strlen(pitchnames[run.key % keysperoctave]) - 1 +
                (run.key / keysperoctave != octave ? 1 : 0);
    return size;
}

std::string headerof(const std::string& name, const layout& chosen, std::uint16_t tempo) {
    return name + ":d=" + std::to_string(chosen.value) + ",o=" + std::to_string(chosen.octave) +
           ",b=" + std::to_string(tempo) + ":";
}

// How many notes of the runs fit a text with the defaults of the layout.
void fit(const std::vector<rtttlrun>& runs, std::size_t headersize, layout& tried) {
    // Each note counts with a comma; the first has none, and the line feed
    // takes its place.
    const std::size_t room = rtttlcapacity - headersize;
    std::size_t left = room;
    tried.held = 0;
    for (const rtttlrun& run : runs) {
        const std::size_t size = notesize(run, tried.value, tried.octave) + 1;
        const std::uint64_t fitting = std::min<std::uint64_t>(run.count, left / size);
        tried.held += fitting;
        left -= static_cast<std::size_t>(fitting) * size;
        if (fitting < run.count)
            break;
    }
    tried.size = headersize + std::max<std::size_t>(room - left, 1);
}

void writenote(std::string& text, const rtttlrun& run, const layout& chosen) {
    if (run.value != chosen.value)
        text += std::to_string(run.value);
    if (run.key == melodypause) {
        text += 'p';
    } else {
        text += pitchnames[run.key % keysperoctave];
        const auto octave = static_cast<std::uint8_t>(run.key / keysperoctave);
        if (octave != chosen.octave)
            text += static_cast<char>('0' + octave);
    }
    if (run.dotted)
        text += '.';
}

std::uint32_t saturated(std::uint64_t count) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

bool isnamechar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

std::string rtttlname(const std::string& filename) {
    const std::size_t slash = filename.rfind('/');
    std::string base = filename.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    std::string name;
    for (const char c : base)
        if (isnamechar(c) && name.size() < rtttlnamelength)
            name += c;
    return name;
}

rtttlmade rtttlwrite(const melody& tune, const std::string& name) {
    const auto tempo = static_cast<std::uint16_t>(std::clamp(tune.beatsperminute, slowesttempo, fastesttempo));
    std::vector<rtttlrun> runs;
    quantizer lengths(tempo);
    for (const melodynote& note : tune.notes)
        lengths.add(note, runs);

    // The defaults that hold the most notes, and of those the shortest text.
    layout best;
    for (const std::uint8_t value : notevalues)
        for (std::uint8_t octave = lowestoctave; octave <= highestoctave; ++octave) {
            layout tried{value, octave, 0, 0};
            fit(runs, headerof(name, tried, tempo).size(), tried);
            if (best.value == 0 || tried.held > best.held || (tried.held == best.held && tried.size < best.size))
                best = tried;
        }

    rtttlmade made;
    made.text = headerof(name, best, tempo);
    std::uint64_t left = best.held;
    std::uint64_t count = 0;
    for (const rtttlrun& run : runs) {
        count += run.count;
        for (std::uint64_t i = 0; i < run.count && left > 0; ++i, --left) {
            if (left != best.held)
                made.text += ',';
            writenote(made.text, run, best);
        }
    }
    made.text += '\n';
    made.held = saturated(best.held);
    made.count = saturated(count);
    return made;
}

}  // namespace tonwerk
