// Where a conversion's output bytes go, as they are made.
#pragma once

#include <cstddef>

namespace tonwerk {

class bytesink {
public:
    virtual ~bytesink() = default;
    // Appends size bytes; false once a write has failed (the sink has
    // reported it), after which nothing more is written.
    virtual bool write(const void* data, std::size_t size) = 0;
    // Writes size bytes over the first bytes written, once they are known (a
    // wave file's header); false as for write.
    virtual bool rewritestart(const void* data, std::size_t size) = 0;
    // True once a write has failed.
    virtual bool failed() const = 0;
};

// Formats onto the sink; false as for write.
bool sinkprintf(bytesink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tonwerk
