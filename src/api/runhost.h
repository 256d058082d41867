// What one run of the program meets outside itself: the console streams, the
// input file and the output file. The command line's host is the file system
// and the process's streams; the in-memory calls' hosts are folders and bytes.
#pragma once

#include <cstddef>
#include <string>

#include "base/bytesource.h"
#include "console/console.h"

namespace tonwerk {

// The output name that stands for standard output.
inline constexpr char stdoutname[] = "-";

class runhost : public consolesink {
public:
    // Opens the named input for reading; false when it cannot be opened. A
    // failure for want of memory throws std::bad_alloc, as every one does.
    virtual bool openinput(const std::string& name) = 0;
    // The input opened last.
    virtual bytesource& input() = 0;
    // True when the output names the input file itself.
    virtual bool isinput(const std::string& input, const std::string& output) = 0;
    // Prepares the output of that name ("-": standard output); false when it
    // cannot be created. From here on discard removes what it made.
    virtual bool openoutput(const std::string& name) = 0;
    // Appends bytes to the output; false when the write failed.
    virtual bool write(const void* data, std::size_t size) = 0;
    // Writes size bytes over the output's first ones; false when that failed.
    virtual bool rewritestart(const void* data, std::size_t size) = 0;
    // Completes the output: it appears whole, in its place; false when that failed.
    virtual bool commit() = 0;
    // Removes the unfinished output, if any; allocates nothing.
    virtual void discard() = 0;
    // True when the output of that name goes to standard output, where
    // traces then make way for it.
    virtual bool onstdout(const std::string& name) = 0;
    // Hands on what standard output holds (an answer or a summary asked
    // for); false when it was lost.
    virtual bool flushout() = 0;
};

}  // namespace tonwerk
