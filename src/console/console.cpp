/*
 * Turns messages into whole lines and routes them to the sink's two streams by the settings.
 * Progress text gathers in held_ until flush releases it; line messages pass through vline, which
 * flushes first, so dots and messages keep their order. lineopen_ remembers whether the dots left
 * standard error in mid-line.
 */
#include "console/console.h"

#include <cstdio>
#include <cstring>

#include "base/formatline.h"
#include "console/messages.h"
#include "console/textscan.h"

namespace tonwerk {

namespace {

// Progress is held at most this long: steady to the eye, yet few writes.
constexpr std::chrono::milliseconds progressdelay{50};

}  // namespace

void console::write(bool toerr, std::string_view bytes) const {
    if (toerr)
        sink_.err(bytes);
    else
        sink_.out(bytes);
}

void console::flush() {
    if (held_.empty())
        return;
    sink_.err(held_);
    held_.clear();
    shown_ = std::chrono::steady_clock::now();
}

void console::vline(bool toerr, const char* format, std::va_list args) {
    // Held dots must go out before the line end that closes them; a line for standard output
    // leaves them open.
    flush();
    if (toerr && lineopen_) {
        sink_.err("\n");
        lineopen_ = false;
    }
    formatline(format, args, "\n", [&](std::string_view line) { write(toerr, line); });
}

// Passing args on twice works because formatline reads only a copy and leaves the original as
// given.
void console::vreport(const char* format, std::va_list args) {
    if (settings.verbose && !settings.fileonstdout)
        vline(false, format, args);
    vline(true, format, args);
}

void console::trace(const char* format, ...) {
    if (!settings.verbose)
        return;
    std::va_list args;
    va_start(args, format);
    vline(settings.fileonstdout, format, args);
    va_end(args);
}

void console::info(const char* format, ...) {
    if (settings.quiet)
        return;
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

void console::warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

bool console::error(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
    return false;
}

void console::outofmemory() {
    constexpr std::string_view line = "Error - out of memory\n";
    // The line end is part of the literal, so nothing needs formatting here; the assertion ties
    // the rest to the shared message.
    static_assert(line.substr(0, line.size() - 1) == std::string_view(msg::outofmemory));
    if (!held_.empty())
        sink_.err(held_);
    held_.clear();
    if (settings.verbose && !settings.fileonstdout)
        sink_.out(line);
    if (lineopen_)
        sink_.err("\n");
    lineopen_ = false;
    sink_.err(line);
}

void console::usage(const char* format, ...) {
    flush();
    if (format != nullptr) {
        std::va_list args;
        va_start(args, format);
        formatline(format, args, "\n\n", [&](std::string_view text) { sink_.err(text); });
        va_end(args);
    }
    sink_.err(msg::usage);
}

void console::report(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vline(settings.fileonstdout, format, args);
    va_end(args);
}

void console::answer(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    formatline(format, args, "", [&](std::string_view text) { sink_.out(text); });
    va_end(args);
}

void console::progress(const char* text) {
    if (settings.quiet || *text == '\0')
        return;
    held_ += text;
    lineopen_ = text[std::strlen(text) - 1] != '\n';
    // No timer runs: dots added within 50 ms of the last flush wait for a later call, while text
    // ending in a line end goes out at once.
    if (!lineopen_ || std::chrono::steady_clock::now() - shown_ >= progressdelay)
        flush();
}

// Replaces byte for byte, so the length stays the same; the cast makes bytes above 127 positive
// even where char is signed.
std::string shown(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (iscontrol(static_cast<unsigned char>(c)))
            c = '?';
    return out;
}

}  // namespace tonwerk
