// printf formatting for the console and the output sinks, without allocating
// for the short lines that nearly every message and record is.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace tonwerk {

// Lines up to this length are formatted on the stack.
inline constexpr std::size_t shortline = 512;

// Hands the formatted text followed by end to put, in one piece; false (and
// nothing handed on) when the format cannot be formatted. args is left as given.
template <typename writer>
bool formatline(const char* format, std::va_list args, std::string_view end, writer put) {
    char text[shortline];
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (length < 0)
        return false;
    const auto size = static_cast<std::size_t>(length);
    if (size + end.size() < sizeof text) {
        std::memcpy(text + size, end.data(), end.size());
        put(std::string_view(text, size + end.size()));
        return true;
    }
    std::string longer(size + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(longer.data(), longer.size(), format, copy);
    va_end(copy);
    longer.resize(size);
    longer += end;
    put(std::string_view(longer));
    return true;
}

}  // namespace tonwerk
