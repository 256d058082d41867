// Output names that lead to a descriptor the program already has open.
//
// "/dev/stdout" and its kin name no file of their own: they are the file, pipe
// or terminal that the shell opened on a descriptor of this process, in the
// mode it chose (">>" appends). Such an output is written through that
// descriptor, never replaced by a new file under the name it leads to.
#pragma once

#include <string>

#include "api/runhost.h"

namespace tonwerk {

// Symbolic links followed from an output's name before it counts as a loop,
// as the system itself does.
inline constexpr int linklimit = 40;

// The directory part of a path, with its last '/'; empty for a bare name.
std::string directoryof(const std::string& path);

// What the link points to, as a path from the current directory; false when
// the name is no link or cannot be read.
bool readlinktarget(const std::string& link, std::string& target);

// The descriptor of this process that the output name leads to, or -1 for a
// name to be opened as a file: "-" is standard output; a name in this
// process's descriptor folder (/dev/fd/N, /proc/self/fd/N), itself or through
// the links from it (/dev/stdout, /dev/stderr), is descriptor N while it is
// open; any other name, links followed, that is the very file (not a device)
// which standard output, error or input is open for writing on is that
// descriptor.
int descriptorofname(const std::string& name);

}  // namespace tonwerk
