// The last stage of MIDI input: the reader's timeline becomes tones, written
// as upload or include lines or stored in the tone list.
#pragma once

#include <cstdint>

#include "base/bytesink.h"
#include "console/console.h"
#include "midi/midifread.h"
#include "tones/tickscale.h"
#include "tones/toneobserver.h"
#include "tones/tonerec.h"
#include "tones/tunepart.h"

namespace tonwerk {

// What the run asks the conversion to produce.
struct convertsettings {
    bool include = false;              // include lines, every tone, no limit
    bool wave = false;                 // records in tonelist instead of upload lines
    std::uint32_t tonelimit = 2000;    // tones written or stored at most (not for include)
    tonerec* tonelist = nullptr;       // room for tonelimit records when wave is set
    toneobserver* observer = nullptr;  // takes every tone instead of lines or records
    std::uint16_t speed = fullspeed;   // percent of the tune's tempo, above 0
    tunepart part{};                   // the tones kept, in the output's time
    bytesink* output = nullptr;        // takes the upload or include lines
};

// Tones met within the part and tones written or stored, tones outside the
// part, and written or stored tones whose delay or duration does not fit the
// 16 bits of a tone record.
struct convertcounts {
    std::uint32_t tonecount = 0;
    std::uint32_t storedcount = 0;
    std::uint32_t outsidecount = 0;
    std::uint32_t wrappedcount = 0;
};

// Consumes the reader's timeline and writes upload or include lines to settings.output, fills
// settings.tonelist, or hands every tone to settings.observer, counting as for upload lines; only
// the tones of settings.part, cut to it, are written, stored and counted. An unterminated tone is
// reported and ends at the last event. A tune without any note-on, a time base of 0 and a failed
// write are errors: reported on the console, false returned.
bool midifconvert(midifread& reader, const convertsettings& settings, convertcounts& counts, console& con);

}  // namespace tonwerk
