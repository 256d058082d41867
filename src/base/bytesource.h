// Where a conversion's input bytes come from: a file read piece by piece, or
// bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tonwerk {

class bytesource {
public:
    virtual ~bytesource() = default;
    // Reads up to size bytes, as fread does; fewer at the end or on an error.
    virtual std::size_t read(void* into, std::size_t size) = 0;
    // True once a read has failed (not merely ended).
    virtual bool failed() const = 0;
};

// The input held in memory, which must outlive the source.
class memorysource : public bytesource {
public:
    memorysource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t read(void* into, std::size_t size) override {
        const std::size_t count = size < size_ - position_ ? size : size_ - position_;
        if (count != 0)
            std::memcpy(into, data_ + position_, count);
        position_ += count;
        return count;
    }
    bool failed() const override { return false; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace tonwerk
