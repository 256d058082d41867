// The reader object: the FileBuffer with its bounded big-endian and
// variable-length readers, and the header chunk.
#include "midi/midifread.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/messages.h"

namespace tonwerk {

namespace {

// A variable-length quantity carries at most 28 bits in four bytes.
constexpr std::uint8_t varintbytes = 4;
// Size of the header chunk's fixed fields: format, track count, division.
constexpr std::uint32_t headerfields = 6;

}  // namespace

midifread::midifread(console& con, std::uint32_t capacity) : console_(con), capacity_(capacity) {
    // Zero is a valid program number, so "none yet" needs its own value.
    for (std::uint8_t& program : program_)
        program = noprogram;
    buffer_ = new std::uint8_t[capacity];
}

midifread::~midifread() {
    while (eventnode* node = midiftake())
        delete node;
    delete[] buffer_;
}

// Until midifheader runs, position_ counts the bytes loaded, so a further call appends. A full
// buffer counts as too large even if the input ended exactly there: with capacity 65500, 65499
// bytes pass and 65500 do not.
bool midifread::midifload(bytesource& input) {
    position_ += static_cast<std::uint32_t>(input.read(buffer_ + position_, capacity_ - position_));
    return position_ < capacity_;
}

bool midifread::midiffail(const char* format, ...) {
    if (failed_)
        return false;
    failed_ = true;
    char text[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not taken for a format.
    return console_.error("%s", text);
}

bool midifread::midifclaim(std::uint32_t count, const char* overindex) {
    if (failed_)
        return false;
    // The sum is made in 64 bits, as a count near 2^32 would wrap in 32 and seem to fit.
    const bool pastdata = std::uint64_t{position_} + count > dataend_;
    if (chunktrack_ == 0)
        return !pastdata || midiffail("%s\n%s", overindex, msg::cutfile);
    // A chunk that the file holds whole is damaged when its events run past
    // its end; one that the file cuts short ends with the loaded data.
    if (count > chunkleft_ && std::uint64_t{position_} + chunkleft_ <= dataend_)
        return midiffail(msg::trackoverrun, unsigned{chunktrack_});
    if (pastdata)
        return false;
    // Cannot wrap: a count above chunkleft_ has either failed as an overrun or, in a chunk cut
    // short, run past the data.
    chunkleft_ -= count;
    return true;
}

bool midifread::midifget(void* destination, std::uint8_t size, std::uint16_t count) {
    const std::uint32_t total = std::uint32_t{size} * count;
    if (!midifclaim(total, msg::getoverindex))
        return false;
    std::memcpy(destination, buffer_ + position_, total);
    position_ += total;
    return true;
}

// A failed read leaves the bytes zero, so the result is 0 and callers check failed_ afterwards.
std::uint16_t midifread::midifword() {
    std::uint8_t bytes[2] = {};
    midifget(bytes, 1, 2);
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::uint32_t midifread::midifdword() {
    std::uint8_t bytes[4] = {};
    midifget(bytes, 1, 4);
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Each byte adds its low seven bits, and a set top bit announces another: 0x81 0x48 gives 1 * 128
// + 72 = 200 with bytecount 2. A fifth byte is consumed but not added; the value of the first four
// is returned with bytecount 5.
std::uint32_t midifread::midifvarint(std::uint8_t& bytecount) {
    std::uint32_t value = 0;
    bytecount = 0;
    std::uint8_t byte = 0;
    do {
        if (!midifget(&byte, 1, 1)) {
            bytecount = 0;
            return value;
        }
        if (++bytecount > varintbytes) {
            console_.trace(msg::unterminatedvarint);
            return value;
        }
        value = value << 7 | (byte & 0x7Fu);
    } while (byte & 0x80u);
    return value;
}

bool midifread::midifseek(std::uint32_t count) {
    if (!midifclaim(count, msg::seekoverindex))
        return false;
    position_ += count;
    return true;
}

bool midifread::midifheader() {
    // Turns the load count into the end of the data and starts reading at 0, so this must run
    // once, after the last midifload and before any read.
    dataend_ = position_;
    position_ = 0;
    char name[4] = {};
    if (!midifget(name, 1, 4))
        return false;
    if (std::memcmp(name, "MThd", 4) != 0)
        return midiffail(msg::notmthd);
    const std::uint32_t length = midifdword();
    format_ = midifword();
    trackcount_ = midifword();
    // Signed, as the top bit marks SMPTE time: 0xE728 becomes -6360 and is refused below, while
    // 0x0060 is 96 ticks per quarter.
    const auto division = static_cast<std::int16_t>(midifword());
    // One check covers the four reads above, before a zero from a failed one could be judged as a
    // format or track count.
    if (failed_)
        return false;
    switch (format_) {
    case 0:
        if (trackcount_ != 1)
            return midiffail(msg::type0illegal, unsigned{trackcount_});
        console_.info(msg::type0correct);
        break;
    case 1:
        console_.info(msg::type1, unsigned{trackcount_});
        break;
    case 2:
        console_.info(msg::type2, unsigned{trackcount_});
        break;
    default:
        return midiffail(msg::unknowntype);
    }
    if (division < 0)
        return midiffail(msg::smpte, int{division});
    if (division == 0)
        return midiffail(msg::timeformatzero);
    console_.info(msg::timeformat, int{division});
    midifaddtimebase(static_cast<std::uint16_t>(division));
    // A length below the fixed fields wraps to a skip past the data: over-index.
    return midifseek(length - headerfields);
}

}  // namespace tonwerk
