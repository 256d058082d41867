#include "benchtunes.h"

#include <stdexcept>

namespace tonwerk::bench {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putvarint(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

std::size_t varintsize(std::size_t value) {
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

}  // namespace

std::vector<std::uint8_t> manytracksfile(std::size_t size, std::uint16_t tracks) {
    // Header; per track its chunk header, the first note-on's status byte and
    // the end of track; the text event's delta, status, type and length.
    constexpr std::size_t header = 14;
    constexpr std::size_t pertrack = 8 + 1 + 4;
    constexpr std::size_t notebytes = 6;  // on and off, each delta, key, velocity
    constexpr std::size_t textframe = 3 + 4;
    if (tracks == 0 || size < header + tracks * (pertrack + notebytes) + textframe)
        throw std::invalid_argument("file too small for its tracks");
    const std::size_t notes = (size - header - tracks * pertrack - textframe) / notebytes / tracks;
    const std::size_t text = size - header - tracks * (pertrack + notes * notebytes);
    std::size_t textlength = text - 3;
    while (3 + varintsize(textlength) + textlength > text)
        --textlength;
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, static_cast<std::uint8_t>(tracks >> 8),
                                      static_cast<std::uint8_t>(tracks), 0x01, 0xE0};
    file.reserve(size);
    for (std::uint16_t track = 0; track < tracks; ++track) {
        std::vector<std::uint8_t> events;
        if (track == 0) {
            // Room that the length's varint leaves goes to a longer form of
            // the delta 0: 0x80 bytes before the 0x00.
            events.assign(text - (3 + varintsize(textlength) + textlength), 0x80);
            events.insert(events.end(), {0x00, 0xFF, 0x01});
            putvarint(events, static_cast<std::uint32_t>(textlength));
            events.resize(events.size() + textlength, 'x');
        }
        const auto channel = static_cast<std::uint8_t>(track % 16 == 9 ? 0 : track % 16);
        // Each track starts a tick later than the one before, up to a quarter note.
        const auto offset = static_cast<std::uint8_t>(track % 120);
        for (std::size_t i = 0; i < notes; ++i) {
            const auto key = static_cast<std::uint8_t>(48 + (i + track) % 36);
            events.push_back(i == 0 ? offset : 0);
            if (i == 0)
                events.push_back(static_cast<std::uint8_t>(0x90 | channel));
            const std::uint8_t note[] = {key, 100, 0x78, key, 0};
            events.insert(events.end(), std::begin(note), std::end(note));
        }
        const std::uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
        events.insert(events.end(), std::begin(end), std::end(end));
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        put32(file, static_cast<std::uint32_t>(events.size()));
        file.insert(file.end(), events.begin(), events.end());
    }
    if (file.size() != size)
        throw std::logic_error("many-tracks file of the wrong size");
    return file;
}

std::vector<std::uint8_t> dronefile(std::size_t size) {
    // Header, track header, drone on, drone off and end of track.
    constexpr std::size_t frame = 14 + 8 + 4 + 4 + 4;
    constexpr std::size_t notebytes = 6;  // on and off, each delta, key, velocity
    if (size < frame + 4)
        throw std::invalid_argument("drone file too small");
    const std::size_t notes = (size - frame - 4) / notebytes;
    // A text event of 4 to 9 bytes fills the file to its size.
    const std::size_t padding = size - frame - notes * notebytes;
    std::vector<std::uint8_t> events = {0x00, 0xFF, 0x01, static_cast<std::uint8_t>(padding - 4)};
    events.resize(padding, 'x');
    const std::uint8_t drone[] = {0x00, 0x90, 36, 80};
    events.insert(events.end(), std::begin(drone), std::end(drone));
    for (std::size_t i = 0; i < notes; ++i) {
        const auto key = static_cast<std::uint8_t>(60 + i % 24);
        const std::uint8_t note[] = {0x3C, key, 100, 0x3C, key, 0};
        events.insert(events.end(), std::begin(note), std::end(note));
    }
    const std::uint8_t end[] = {0x00, 0x80, 36, 64, 0x00, 0xFF, 0x2F, 0x00};
    events.insert(events.end(), std::begin(end), std::end(end));

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    put32(file, static_cast<std::uint32_t>(events.size()));
    file.insert(file.end(), events.begin(), events.end());
    if (file.size() != size)
        throw std::logic_error("drone file of the wrong size");
    return file;
}

std::vector<tonerec> densetones() {
    // A pitch for the melodic classes, the key number for the percussion ones.
    constexpr std::uint16_t pitches[12] = {2616, 3296, 3920, 42, 5233, 4400, 36, 38, 6593, 56, 1100, 1468};
    std::vector<tonerec> tones;
    for (std::uint16_t i = 0; i < 2000; ++i) {
        const auto instclass = static_cast<std::uint8_t>(i % 12);
        tones.push_back({instclass, static_cast<std::uint8_t>(8 + i % 8), pitches[instclass], 400, 4000});
    }
    return tones;
}

std::vector<tonerec> twelvevoices() {
    std::vector<tonerec> tones;
    for (std::uint16_t i = 0; i < 12; ++i)
        tones.push_back({0, 15, static_cast<std::uint16_t>(2616 + 300 * i), 0, 65535});
    tones.back().delay = 65535;
    return tones;
}

}  // namespace tonwerk::bench
