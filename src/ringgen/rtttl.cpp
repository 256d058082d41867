#include "ringgen/rtttl.h"

#include "audio/timing.h"
#include "console/textscan.h"

namespace tonwerk {

namespace {

// Samples of a whole note at one beat per minute: 4 beats × 60 s × 8000 Hz.
constexpr std::uint32_t wholenotebeats = 4 * 60 * samplerate;
// The octave whose pitches the table holds.
constexpr std::uint32_t tableoctave = 6;
// A shift this wide moves every 16-bit frequency out.
constexpr std::uint32_t frequencybits = 16;

// Tenths of a hertz for pitch numbers 1..13 in octave 6: c at 523.3 Hz up to
// the c an octave higher; 0 is the pause.
constexpr std::uint16_t pitchtable[14] = {
    0, 5233, 5544, 5873, 6223, 6593, 6985, 7400, 7840, 8306, 8800, 9323, 9878, 10465,
};

// Pitch number of a note letter; 0 (a pause) for anything else.
std::uint32_t letterpitch(char letter) {
    switch (letter) {
    case 'c': return 1;
    case 'd': return 3;
    case 'e': return 5;
    case 'f': return 6;
    case 'g': return 8;
    case 'a': return 10;
    case 'b':
    case 'h': return 12;
    default: return 0;
    }
}

// Numbers of notes count only when above 0 as signed 32-bit values.
bool given(std::uint32_t number) {
    return static_cast<std::int32_t>(number) > 0;
}

std::uint16_t octaveshift(std::uint16_t frequency, std::uint32_t octave) {
    if (octave < tableoctave)
        return static_cast<std::uint16_t>(frequency >> (tableoctave - octave));
    if (octave - tableoctave >= frequencybits)
        return 0;
    return static_cast<std::uint16_t>(frequency << (octave - tableoctave));
}

// A setting "key=value" at pos: the value replaces field, except that a 0 is
// refused where it would make the note length a division by zero.
void readsetting(const char*& pos, char key, std::uint16_t& field, bool zeroallowed) {
    if (*pos != key)
        return;
    ++pos;
    if (*pos != '\0')
        ++pos;  // the '='
    const auto value = static_cast<std::uint16_t>(readnumber(pos, true));
    if (value != 0 || zeroallowed)
        field = value;
}

}  // namespace

std::uint32_t rtttllength(std::uint32_t tempo, std::uint32_t value, bool dotted) {
    const std::uint32_t length = wholenotebeats / tempo / value;
    return dotted ? length + length / 2 : length;
}

const char* rtttlheader(const char* text, rtttlsettings& settings) {
    const char* pos = text;
    while (*pos != '\0' && *pos != ':')
        ++pos;
    if (*pos == ':')
        ++pos;
    while (*pos != '\0' && *pos != ':') {
        readsetting(pos, 'd', settings.duration, false);
        readsetting(pos, 'o', settings.octave, true);
        readsetting(pos, 'b', settings.tempo, false);
        while (*pos != '\0' && *pos != ',' && *pos != ':')
            ++pos;
        if (*pos == ',')
            ++pos;
    }
    if (*pos == ':')
        ++pos;
    return pos;
}

rtttlnote rtttlread(const char*& pos, const rtttlsettings& settings) {
    const std::uint32_t value = readnumber(pos, false);
    const std::uint32_t duration = given(value) ? value : settings.duration;
    const char letter = *pos;
    if (letter != '\0')
        ++pos;
    std::uint32_t pitch = letterpitch(letter);
    if (*pos == '#') {
        ++pos;
        if (pitch != 0)
            ++pitch;
    }
    const std::uint32_t number = readnumber(pos, false);
    const std::uint32_t octave = given(number) ? number : settings.octave;
    const bool dotted = *pos == '.';
    if (dotted)
        ++pos;
    const std::uint32_t length = rtttllength(settings.tempo, duration, dotted);
    while (*pos != '\0' && *pos != ',')
        ++pos;
    if (*pos == ',')
        ++pos;
    return {octaveshift(pitchtable[pitch], octave), length, letter};
}

}  // namespace tonwerk
