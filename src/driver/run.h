// One run of the program: command line, files, one pipeline, report, release.
#pragma once

#include <cstdint>

#include "synth/voices/voicestore.h"

namespace tonwerk {

// Runs the conversion that the arguments ask for, the synthesizer keeping at
// most storeroom samples of voices for replay; returns the exit status 0
// (every error ends the process with status 1 through the console routines).
int run(int argc, const char* const* argv, std::uint32_t storeroom = storelimit);

}  // namespace tonwerk
