#include "base/bytesink.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tonwerk {

namespace {

// Lines up to this length are formatted without allocating.
constexpr std::size_t shortline = 512;

}  // namespace

bool sinkprintf(bytesink& sink, const char* format, ...) {
    char text[shortline];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return false;
    if (static_cast<std::size_t>(length) < sizeof text)
        return sink.write(text, static_cast<std::size_t>(length));
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(longer.data(), longer.size(), format, args);
    va_end(args);
    return sink.write(longer.data(), static_cast<std::size_t>(length));
}

}  // namespace tonwerk
