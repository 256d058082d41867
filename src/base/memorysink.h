// An output held in memory: every byte kept, no write failing.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytesink.h"

namespace tonwerk {

// Collects output in a growing vector that the owner reads directly; later writes append, while a
// rewrite replaces the first bytes in place.
class memorysink : public bytesink {
public:
    bool write(const void* data, std::size_t size) override {
        const auto* first = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return true;
    }
    bool rewritestart(const void* data, std::size_t size) override {
        // Rewriting 44 bytes over 10 first grows the vector to 44, keeping the copy in bounds.
        if (size > bytes.size())
            bytes.resize(size);
        std::memcpy(bytes.data(), data, size);
        return true;
    }
    bool failed() const override { return false; }

    std::vector<std::uint8_t> bytes;
};

}  // namespace tonwerk
