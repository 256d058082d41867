/*
 * Copies bytes into text that XML accepts, escaping markup characters and replacing what it cannot
 * hold. xmltext handles ASCII itself and asks sequencelength about every byte from 0x80 up.
 */
#include "overview/xmltext.h"

#include <cstdint>

#include "console/textscan.h"

namespace tonwerk {

namespace {

// Shown in place of whatever XML cannot hold.
constexpr char unshown = '?';

// Length of the well-formed UTF-8 sequence of a character XML allows that
// starts at index (2 to 4), or 0 when there is none.
std::size_t sequencelength(std::string_view bytes, std::size_t index) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    std::size_t length;
    std::uint32_t code;
    // 0xC0 and 0xC1 are no valid leads, since they could only encode values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() - index < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[index + i]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        code = code << 6 | (next & 0x3Fu);
    }
    // Indexed by length, to reject values written longer than needed: E0 80 AF decodes to 0x2F,
    // below 0x800.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool nonchar = code == 0xFFFE || code == 0xFFFF;
    if (code < smallest[length] || code > 0x10FFFF || surrogate || nonchar)
        return 0;
    return length;
}

}  // namespace

std::string xmltext(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            const std::size_t length = sequencelength(bytes, i);
            if (length == 0) {
                text += unshown;
                // Only one byte is skipped, so a valid character right after a broken lead
                // survives, and an encoded surrogate such as ED A0 80 becomes three question
                // marks.
                ++i;
            } else {
                text.append(bytes.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (byte) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        case '\'': text += "&apos;"; break;
        default: text += iscontrol(byte) ? unshown : static_cast<char>(byte);
        }
        ++i;
    }
    return text;
}

}  // namespace tonwerk
