/*
 * Formats text in full and hands it to the sink as one write; a failed format writes nothing and
 * returns false.
 */
#include "base/bytesink.h"

#include <cstdarg>

#include "base/formatline.h"

namespace tonwerk {

bool sinkprintf(bytesink& sink, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    bool written = false;
    const bool formatted = formatline(format, args, "", [&](std::string_view text) {
        written = sink.write(text.data(), text.size());
    });
    va_end(args);
    return formatted && written;
}

}  // namespace tonwerk
