#include "console/console.h"

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "console/messages.h"

namespace tonwerk {

consolestate console;

namespace {

// Progress is held at most this long: steady to the eye, yet few writes.
constexpr std::chrono::milliseconds progressdelay{50};

struct heldprogress {
    std::string text;
    std::chrono::steady_clock::time_point shown{};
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

void vline(std::FILE* stream, const char* format, std::va_list args) {
    showprogress();
    std::vfprintf(stream, format, args);
    std::fputc('\n', stream);
}

// The line on standard output with "-v", then on standard error.
void vreport(const char* format, std::va_list args) {
    if (console.verbose) {
        std::va_list copy;
        va_copy(copy, args);
        vline(stdout, format, copy);
        va_end(copy);
    }
    vline(stderr, format, args);
}

[[noreturn]] void endprocess() {
    showprogress();
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef TONWERK_FUZZING
    throw fatalexit{1};
#else
    std::exit(1);
#endif
}

// Closes and removes the output file of the run, if one is open.
void discardoutput() {
    if (console.output == nullptr)
        return;
    std::fclose(console.output);
    console.output = nullptr;
    std::remove(console.outputname.c_str());
}

}  // namespace

void tracemsg(const char* format, ...) {
    if (!console.verbose)
        return;
    std::va_list args;
    va_start(args, format);
    vline(stdout, format, args);
    va_end(args);
}

void infomsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

void reportmsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vline(stdout, format, args);
    va_end(args);
}

void fatalmsg(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
    discardoutput();
    shutdown();
    endprocess();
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

void progressmsg(const char* text) {
    progress.text += text;
    if (std::strchr(text, '\n') != nullptr || std::chrono::steady_clock::now() - progress.shown >= progressdelay)
        showprogress();
}

void shutdown() {
    if (console.release != nullptr)
        console.release();
}

void outwrite(std::FILE* stream, const void* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, stream) != size)
        fatalmsg(msg::cantwrite, console.outputname.c_str());
}

void outprintf(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int written = std::vfprintf(stream, format, args);
    va_end(args);
    if (written < 0)
        fatalmsg(msg::cantwrite, console.outputname.c_str());
}

void outseek(std::FILE* stream, long offset) {
    if (std::fseek(stream, offset, SEEK_SET) != 0)
        fatalmsg(msg::cantwrite, console.outputname.c_str());
}

void outclose() {
    if (console.output == nullptr)
        return;
    std::FILE* stream = console.output;
    console.output = nullptr;
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    if (std::fclose(stream) != 0 || !flushed) {
        std::remove(console.outputname.c_str());
        fatalmsg(msg::cantwrite, console.outputname.c_str());
    }
}

}  // namespace tonwerk
