/*
 * Formats the program's messages and routes them to standard output or standard error by the
 * shared console state: verbose, quiet, and whether the output file occupies standard output.
 * Progress text is held in a second shared object, and the line writer puts it out first, so that
 * it keeps its place among the lines. A fatal message is printed, then the output is discarded,
 * resources are released and the process ends; the write helpers take that path when a write
 * fails.
 */
#include "console/console.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "console/messages.h"
#include "console/textscan.h"

namespace tonwerk {

consolestate console;

namespace {

// Progress is held at most this long: steady to the eye, yet few writes.
constexpr std::chrono::milliseconds progressdelay{50};

struct heldprogress {
    std::string text;
    std::chrono::steady_clock::time_point shown{};
    bool lineopen = false;  // dots are on standard error's line, no line end yet
};

heldprogress progress;

// Writes the progress held so far, before whatever the console shows next.
void showprogress() {
    if (progress.text.empty())
        return;
    std::fputs(progress.text.c_str(), stderr);
    progress.text.clear();
    progress.shown = std::chrono::steady_clock::now();
}

// The stream that traces and doubled lines go to: standard output, unless the
// output file is written there.
std::FILE* tracestream() {
    return console.fileonstdout ? stderr : stdout;
}

void vline(std::FILE* stream, const char* format, std::va_list args) {
    showprogress();
    // Only a line bound for standard error must first end the row of dots there.
    if (stream == stderr && progress.lineopen) {
        std::fputc('\n', stderr);
        progress.lineopen = false;
    }
    std::vfprintf(stream, format, args);
    std::fputc('\n', stream);
}

// The line on standard output with "-v", then on standard error.
void vreport(const char* format, std::va_list args) {
    if (console.verbose && !console.fileonstdout) {
        std::va_list copy;
        // vfprintf uses up its argument list, so the first of the two passes works on a copy.
        va_copy(copy, args);
        vline(stdout, format, copy);
        va_end(copy);
    }
    vline(stderr, format, args);
}

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

void report(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

void discardoutput() {
    if (console.discard != nullptr)
        console.discard();
}

void flushconsole() {
    showprogress();
    std::fflush(stdout);
    std::fflush(stderr);
}

[[noreturn]] void endprocess() {
    flushconsole();
#ifdef TONWERK_FUZZING
    // The fuzz harness catches this and goes on with its next input in the same process.
    throw fatalexit{1};
#else
    std::exit(1);
#endif
}

}  // namespace

void tracemsg(const char* format, ...) {
    if (!console.verbose)
        return;
    std::va_list args;
    va_start(args, format);
    vline(tracestream(), format, args);
    va_end(args);
}

void infomsg(const char* format, ...) {
    if (console.quiet)
        return;
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

void warnmsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

// Neither quiet nor verbose decides whether this line appears.
void reportmsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vline(tracestream(), format, args);
    va_end(args);
}

void fatalmsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The message is out before anything is released, so its arguments may point into memory that
    // release frees.
    vreport(format, args);
    va_end(args);
    discardoutput();
    shutdown();
    endprocess();
}

void memoryexhausted() {
    report("%s", msg::outofmemory);
    discardoutput();
    flushconsole();
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush
    // before it; shutdown is left out too.
    std::_Exit(1);
}

void usagemsg(const char* format, ...) {
    showprogress();
    if (format != nullptr) {
        std::va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputs("\n\n", stderr);
    }
    std::fputs(msg::usage, stderr);
    shutdown();
    endprocess();
}

void answermsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void progressmsg(const char* text) {
    if (console.quiet || *text == '\0')
        return;
    progress.text += text;
    // The test for empty text above keeps this index from falling before the first character.
    progress.lineopen = text[std::strlen(text) - 1] != '\n';
    // The clock is read only on a call: after a long pause, dots at 0, 20, 40 and 60 ms print the
    // first at once and the other three together at 60.
    if (!progress.lineopen || std::chrono::steady_clock::now() - progress.shown >= progressdelay)
        showprogress();
}

void shutdown() {
    if (console.release != nullptr)
        console.release();
}

std::string shown(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (iscontrol(static_cast<unsigned char>(c)))
            c = '?';
    return out;
}

void outfailed() {
    // errno must still be that of the failed write, so callers come here directly after it.
    if (errno == ENOMEM)
        memoryexhausted();
    fatalmsg(msg::cantwrite, shown(console.outputname).c_str());
}

void outwrite(std::FILE* stream, const void* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, stream) != size)
        outfailed();
}

void outprintf(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int written = std::vfprintf(stream, format, args);
    va_end(args);
    if (written < 0)
        outfailed();
}

}  // namespace tonwerk
