// Warnings of what a conversion cut from the tune as the device gets it.
#pragma once

#include "console/console.h"
#include "tones/midifconvert.h"

namespace tonwerk {

// Warns on con, shown with -q too, of the tones that the tone limit left out
// of an upload or wave run, then of the written or stored tones whose delay
// or duration a 16-bit tone record wraps.
void warncuts(const convertsettings& settings, const convertcounts& counts, console& con);

}  // namespace tonwerk
