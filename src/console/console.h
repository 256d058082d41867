// Console messages, checked output writes and the fatal exit.
//
// Every line the program prints goes through these routines: traces only with
// "-v" on standard output; information and errors on standard error and, with
// "-v", on standard output first. fatalmsg and usagemsg end the process; no
// error value travels back up the call chain.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tonwerk {

// The part of the run state that the message routines read: the verbose flag,
// the output file that a fatal error deletes, and the driver's release routine.
struct consolestate {
    bool verbose = false;
    std::FILE* output = nullptr;     // owner reference of the output stream
    std::string outputname;          // deleted by fatalmsg while output is open
    void (*release)() = nullptr;     // frees every other object of the run
};

extern consolestate console;

// Verbose trace: the formatted line on standard output, only with "-v".
void tracemsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Information: the line on standard output with "-v", then on standard error.
void infomsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fatal error: reported like infomsg, the open output file closed and removed,
// everything released, exit status 1.
[[noreturn]] void fatalmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Command-line error: the message (if any), an empty line and the usage text
// on standard error, everything released, exit status 1.
[[noreturn]] void usagemsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line of a report asked for on the command line: on standard output,
// whatever the verbose flag.
void reportmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Progress of a wave file on standard error, unformatted and without a line
// end. It is held for a moment, as each write to the console costs more than
// a block takes to make, and shown at a line end, before any other message
// and at the fatal exit, so that it keeps its place.
void progressmsg(const char* text);

// Releases every object of the run through the driver's release routine; a
// second call does nothing more than the first.
void shutdown();

// Writes size bytes to the stream; a short write is the fatal "can't write".
void outwrite(std::FILE* stream, const void* data, std::size_t size);

// Formats onto the stream; a failed write is the fatal "can't write".
void outprintf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Moves the stream to an absolute byte offset; failure is the fatal "can't write".
void outseek(std::FILE* stream, long offset);

// Flushes and closes the output stream of the run; failure is the fatal
// "can't write" and leaves no file behind.
void outclose();

#ifdef TONWERK_FUZZING
// In fuzzing builds the fatal exits throw this instead of ending the process,
// after everything has been released as on the real exit path.
struct fatalexit {
    int status;
};
#endif

}  // namespace tonwerk
