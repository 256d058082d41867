// Reading a ringing tones text transfer language (RTTTL) text in place:
// "name:settings:notes", settings "d=4,o=6,b=63", notes like "8c#6.".
#pragma once

#include <cstddef>
#include <cstdint>

namespace tonwerk {

// An RTTTL text is read in one piece of at most this many bytes (plus its
// end); a text that this program writes is no longer.
inline constexpr std::size_t rtttlcapacity = 2047;

// What a note uses when it gives no value or octave, and the beat.
struct rtttlsettings {
    std::uint16_t duration = 4;  // note value, 4 = quarter note; never 0
    std::uint16_t octave = 6;    // octave 6 plays c at 523.3 Hz
    std::uint16_t tempo = 63;    // quarter notes per minute; never 0
};

// One note as the ring tone generator plays it.
struct rtttlnote {
    std::uint16_t frequency;  // tenths of a hertz; 0 for a pause
    std::uint32_t length;     // samples at 8000 per second
    char letter;              // the note's letter as written; '\0' at the end of the text
};

// Samples of a note of the value (1 a whole note, 4 a quarter; above 0) at
// the tempo (above 0), dotted or not, as the ring tone generator plays it.
std::uint32_t rtttllength(std::uint32_t tempo, std::uint32_t value, bool dotted);

// Reads the name and settings parts of the NUL-terminated text into settings
// and returns where the notes start: the end of the text when there are none.
const char* rtttlheader(const char* text, rtttlsettings& settings);

// Reads the note at pos, which is not the end of the text, and moves pos past
// the note and the comma after it.
rtttlnote rtttlread(const char*& pos, const rtttlsettings& settings);

}  // namespace tonwerk
