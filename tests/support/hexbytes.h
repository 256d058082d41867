// Test fixtures written as readable hex: "4D 54 68 64  00 00 00 06".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tonwerk::testing {

using bytes = std::vector<std::uint8_t>;

// The bytes of a hex text; blanks, line breaks and '|' separators are ignored.
inline bytes hexbytes(std::string_view text) {
    bytes out;
    int high = -1;
    for (const char c : text) {
        int nibble;
        if (c >= '0' && c <= '9') nibble = c - '0';
        else if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        else continue;
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return out;
}

// A chunk: its four-character name, its 32-bit big-endian length, the body.
inline bytes chunk(std::string_view name, const bytes& body) {
    const auto size = static_cast<std::uint32_t>(body.size());
    bytes out(name.begin(), name.end());
    out.insert(out.end(), {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                           static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A header chunk of length 6.
inline bytes mthd(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    return chunk("MThd", {static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
                          static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
                          static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)});
}

// A track chunk around the event bytes given in hex.
inline bytes mtrk(std::string_view events) {
    return chunk("MTrk", hexbytes(events));
}

// The chunks one after the other.
inline bytes concat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The bytes as a string, for writing and comparing files.
inline std::string asstring(const bytes& data) {
    return {data.begin(), data.end()};
}

}  // namespace tonwerk::testing
