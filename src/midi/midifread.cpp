// The reader object: the FileBuffer with its bounded big-endian and
// variable-length readers, and the header chunk.
#include "midi/midifread.h"

#include <new>

#include "driver/console.h"
#include "driver/messages.h"

namespace tonwerk {

namespace {

// Program byte of a channel that has had no program change yet.
constexpr std::uint8_t noprogram = 255;

}  // namespace

midifread::midifread(std::FILE* output, std::uint32_t capacity)
    : output_(output), capacity_(capacity) {
    for (std::uint8_t& program : program_)
        program = noprogram;
    buffer_ = new (std::nothrow) std::uint8_t[capacity];
    if (buffer_ == nullptr)
        fatalmsg(msg::outofmemory);
}

midifread::~midifread() {
    while (eventnode* node = midiftake())
        delete node;
    delete[] buffer_;
}

}  // namespace tonwerk
