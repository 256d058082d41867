// The output of a run of the command line, which appears whole or not at all.
//
// A regular file (or a name that holds nothing yet) is written as a new file
// beside it, named with a leading '.', and renamed over it only once complete:
// an existing file stays as it was until then, and an interrupted or failed run
// leaves the directory as it found it. A symbolic link is followed, and its
// target replaced. Standard output ("-"), a name that leads to a descriptor
// the program has open (/dev/stdout, /dev/fd/N), and anything else that is not
// a regular file (a device, a FIFO) get the whole output in one go at the end,
// held in memory until then; they are never removed. A descriptor is written
// at its place: appended when it was opened for appending, at its offset
// otherwise, and a regular file behind it gets its length back when the
// output cannot be written whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "driver/descriptorname.h"

namespace tonwerk {

class outfile {
public:
    outfile() = default;
    // Removes what the run made, unless commit completed it.
    ~outfile();
    outfile(const outfile&) = delete;
    outfile& operator=(const outfile&) = delete;

    // Prepares the output for name ("-": standard output); false when the
    // name cannot be created, an existing file may not be written, or a FIFO
    // gets no reader within a few seconds. Every failure for want of memory
    // here and below throws std::bad_alloc.
    bool open(const std::string& name);

    // Appends size bytes; false when the write failed.
    bool write(const void* data, std::size_t size);

    // Writes size bytes over the first bytes written, once they are known (a
    // wave file's header); false when that failed.
    bool rewritestart(const void* data, std::size_t size);

    // Completes the output: flushed, synced and closed, then renamed over its
    // name, or written to its place; false when that failed.
    bool commit();

    // Removes the unfinished output; allocates nothing.
    void discard();

private:
    bool replacefile(const std::string& target, bool existing, mode_t mode);
    bool holdoutput(int destination);
    bool writeheld();

    std::FILE* stream_ = nullptr;
    std::string temporary_;      // the new file beside the target, until renamed
    std::string target_;         // the file it replaces
    int destination_ = -1;       // where held output goes: standard output, a device
    bool ownsdestination_ = false;
    char* held_ = nullptr;       // the held output, once its stream is flushed
    std::size_t heldsize_ = 0;
};

// Sets the process up for its output files: SIGINT, SIGTERM and SIGHUP remove
// an unfinished output and end the process as that signal does (unless they
// were ignored when the program started); SIGPIPE and SIGXFSZ are ignored, so
// that a write to a closed pipe or beyond the file size limit fails instead.
void guardsignals();

// Removes the unfinished file of the output being written, if any, as a signal
// does; allocates nothing, so that the end of a run out of memory can call it.
void removeunfinished();

// Takes each of the numbers of standard input, output and error that is closed
// with /dev/null opened for reading only, so that no file of the run gets one
// and receives console lines; a write to it still fails as to a closed one.
void guardstreams();

}  // namespace tonwerk
