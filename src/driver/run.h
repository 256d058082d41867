// One run of the command line: the process's arguments, files and streams
// around the library's program.
#pragma once

#include <cstdint>

#include "tonwerk/tonwerk.h"

namespace tonwerk {

// Runs the program that the arguments ask for (argv[0] its name) on the file
// system and the process's streams, the synthesizer keeping at most
// storeroom samples of voices for replay; returns the exit status.
int run(int argc, const char* const* argv, std::uint32_t storeroom = fullstoreroom);

// The end of a run that ran out of memory: "Error - out of memory" on the
// run's console, the unfinished output removed, exit status 1, nothing
// allocated. The program's new handler.
[[noreturn]] void memoryexhausted();

}  // namespace tonwerk
