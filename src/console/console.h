// Console messages, checked output writes and the fatal exit.
//
// Every line the program prints goes through these routines: traces only with
// "-v" on standard output; information, warnings and errors on standard error
// and, with "-v", on standard output first. While standard output carries the
// output file itself, traces go to standard error and nothing else is doubled.
// fatalmsg and usagemsg end the process; no error value travels back up the
// call chain.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tonwerk {

// The part of the run state that the message routines read: the flags, the
// output's name for the write errors, and the driver's clean-up routines.
struct consolestate {
    bool verbose = false;            // -v: traces, and every line on standard output too
    bool quiet = false;              // -q: no information lines and no progress
    bool fileonstdout = false;       // the output file goes to standard output
    std::string outputname;          // the output as the user named it
    void (*discard)() = nullptr;     // removes the unfinished output; allocates nothing
    void (*release)() = nullptr;     // frees every object of the run
};

extern consolestate console;

// Verbose trace: the formatted line on standard output (standard error while
// the output file is there), only with "-v".
void tracemsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Information: the line on standard output with "-v", then on standard error;
// nothing with "-q".
void infomsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Warning: shown like information, "-q" included.
void warnmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fatal error: reported like a warning, on a line of its own after progress
// dots; the unfinished output removed, everything released, exit status 1.
[[noreturn]] void fatalmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An allocation failed: "Error - out of memory" reported like fatalmsg and
// the unfinished output removed, without allocating or releasing anything (the
// objects may be half changed), exit status 1. The driver's new handler.
[[noreturn]] void memoryexhausted();

// Command-line error: the message (if any), an empty line and the usage text
// on standard error, everything released, exit status 1.
[[noreturn]] void usagemsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line of a report asked for on the command line: on standard output
// (standard error while the output file is there), whatever the verbose flag.
void reportmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An answer the user asked for (the usage text, the version) on standard
// output as formatted, without a line end of its own.
void answermsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Progress of a wave file on standard error, unformatted and without a line
// end; nothing with "-q". It is held for a moment, as each write to the
// console costs more than a block takes to make, and shown at a line end,
// before any other message and at the fatal exit, so that it keeps its place.
void progressmsg(const char* text);

// Releases every object of the run through the driver's release routine; a
// second call does nothing more than the first.
void shutdown();

// The text as the console shows it: control bytes as '?'.
std::string shown(const std::string& text);

// Writes size bytes to the stream; a short write is the fatal "can't write"
// ("out of memory" when the write failed for want of memory).
void outwrite(std::FILE* stream, const void* data, std::size_t size);

// Formats onto the stream; a failed write is fatal as for outwrite.
void outprintf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The fatal end of a failed output operation: "out of memory" when errno says
// so, else "can't write" with the output's name.
[[noreturn]] void outfailed();

#ifdef TONWERK_FUZZING
// In fuzzing builds the fatal exits throw this instead of ending the process,
// after everything has been released as on the real exit path.
struct fatalexit {
    int status;
};
#endif

}  // namespace tonwerk
