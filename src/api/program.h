// The whole program over a host: the command line, the answers to --help and
// --version, and one conversion.
#pragma once

#include <string>
#include <vector>

#include "api/runhost.h"
#include "console/console.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk {

// Runs "tonwerk ARGS..." (args without the program's name) in the host, with
// its messages on con and the synthesizer keeping at most storeroom samples
// of voices for replay; returns the exit status: 0 after a completed run, 1
// after any error.
int runprogram(const std::vector<std::string>& args, runhost& host, console& con,
               std::uint32_t storeroom = fullstoreroom);

}  // namespace tonwerk
