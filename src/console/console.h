// The console of one conversion: its message routines, its settings and the
// progress it holds, writing its lines to a sink that its owner gives it.
//
// Traces go to standard output only with "-v"; information, warnings and
// errors to standard error and, with "-v", to standard output first. While
// standard output carries the output file itself, traces go to standard error
// and nothing else is doubled. No routine ends the run: a stage that meets an
// error reports it here and returns false, and its caller returns that on up.
#pragma once

#include <chrono>
#include <cstdarg>
#include <string>
#include <string_view>

namespace tonwerk {

// Where the console's bytes go: the command line writes them through to its
// streams at once, an in-memory call collects them.
class consolesink {
public:
    virtual ~consolesink() = default;
    // Bytes for standard output.
    virtual void out(std::string_view bytes) = 0;
    // Bytes for standard error.
    virtual void err(std::string_view bytes) = 0;
};

// What the message routines read of the run's options.
struct consolesettings {
    bool verbose = false;            // -v: traces, and every line on standard output too
    bool quiet = false;              // -q: no information lines and no progress
    bool fileonstdout = false;       // the output file goes to standard output
};

class console {
public:
    explicit console(consolesink& sink) : sink_(sink) {}
    console(const console&) = delete;
    console& operator=(const console&) = delete;

    consolesettings settings;

    // Verbose trace: the formatted line on standard output (standard error
    // while the output file is there), only with "-v".
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Information: the line on standard output with "-v", then on standard
    // error; nothing with "-q".
    void info(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Warning: shown like information, "-q" included.
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Error: shown like a warning, on a line of its own after progress dots;
    // returns false, for the stage that meets it to return.
    bool error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // "Error - out of memory" shown like error, without allocating anything
    // itself: the allocation that failed may have been the console's own.
    void outofmemory();

    // Command-line error: the message (if any), an empty line and the usage
    // text on standard error.
    void usage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // A line of a report asked for on the command line: on standard output
    // (standard error while the output file is there), whatever "-v" says.
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // An answer the user asked for (the usage text, the version) on standard
    // output as formatted, without a line end of its own.
    void answer(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Progress of a wave file on standard error, unformatted and without a
    // line end; nothing with "-q". It is held for a moment, as each write to a
    // console costs more than a block takes to make, and shown at a line end,
    // before any other message and by flush, so that it keeps its place.
    void progress(const char* text);

    // Shows the progress still held.
    void flush();

private:
    void vline(bool toerr, const char* format, std::va_list args);
    void vreport(const char* format, std::va_list args);
    void write(bool toerr, std::string_view bytes) const;

    consolesink& sink_;
    std::string held_;                            // progress not yet shown
    std::chrono::steady_clock::time_point shown_{};
    bool lineopen_ = false;                       // dots are on standard error's line, no line end yet
};

// The text as the console shows it: control bytes as '?'.
std::string shown(const std::string& text);

}  // namespace tonwerk
