// One run of the program: command line, files, one pipeline, report, release.
#pragma once

namespace tonwerk {

// Runs the conversion that the arguments ask for; returns the exit status 0
// (every error ends the process with status 1 through the console routines).
int run(int argc, const char* const* argv);

}  // namespace tonwerk
