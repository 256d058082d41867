// The upload file: device console commands that store a tune in the ring tone
// directory, every line ending in carriage return and line feed whatever the
// platform's own ending. These four are all the lines it has.
#pragma once

#include <string>

#include "base/bytesink.h"
#include "tones/toneline.h"

namespace tonwerk {

// "mod cmd RING open" with "-m" when the device is to play the tune with its
// synthesizer, the tag and the title; false when the write failed.
bool uploadopen(bytesink& sink, bool synth, char tag, const std::string& title);

// "mod cmd RING tone" with the five values; false when the write failed.
bool uploadtone(bytesink& sink, const toneline& tone);

// "mod cmd RING close"; false when the write failed.
bool uploadclose(bytesink& sink);

// "mod cmd RING rtttl" with the tag and the RTTTL text, unparsed, the only
// line of an RTTTL upload; false when the write failed.
bool uploadrtttl(bytesink& sink, char tag, const char* text);

}  // namespace tonwerk
