// Long options: "--output path" and "--output=path" as the user types them,
// spelled as the short options that the command line parser reads.
#pragma once

#include <vector>

namespace tonwerk {

// The arguments argv[0..argc) with every long option among the options spelled
// as its short one, "--name=value" as the short option and its value; the
// options end at "--" or at the first argument that is no option, as for the
// parser. An unknown long name, and "=value" after one that takes no value,
// stay as they are, so that the parser reports them as bad flags. Every entry
// points into argv or at a constant text, and lives as long as argv does.
std::vector<const char*> shortspelled(int argc, const char* const* argv);

}  // namespace tonwerk
