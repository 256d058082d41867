/*
 * Builds the header by storing each field at its fixed offset in the byte array, numbers low byte
 * first as RIFF demands. Composing the bytes by shifts keeps the result independent of the host's
 * byte order and of struct padding.
 */
#include "audio/wavheader.h"

#include <cstring>

#include "audio/timing.h"
namespace tonwerk {

namespace {

// The format chunk without its extension size field.
constexpr std::uint32_t formatsize = 16;
// Header bytes after the RIFF size field.
constexpr std::uint32_t riffoverhead = wavheadersize - 8;

constexpr std::uint16_t tagpcm = 1;
constexpr std::uint16_t tagalaw = 6;
constexpr std::uint16_t tagmulaw = 7;

// The array reference admits only four-character literals; their terminating zero is not copied.
void puttag(std::uint8_t* at, const char (&tag)[5]) {
    std::memcpy(at, tag, 4);
}

void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, static_cast<std::uint16_t>(value));
    put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

void wavheaderfill(wavheader& header, std::uint32_t datasize, int format) {
    const std::uint16_t tag = format == wavpcm ? tagpcm : format == wavmulaw ? tagmulaw : tagalaw;
    const std::uint16_t samplebytes = format == wavpcm ? 2 : 1;
    std::uint8_t* const b = header.bytes;
    puttag(b, "RIFF");
    // Counts everything after this field: 8000 data bytes give 8036.
    put32(b + 4, datasize + riffoverhead);
    puttag(b + 8, "WAVE");
    puttag(b + 12, "fmt ");
    put32(b + 16, formatsize);
    put16(b + 20, tag);
    put16(b + 22, 1);
    put32(b + 24, samplerate);
    // Bytes per second: 16000 for PCM, 8000 for the two one-byte codings.
    put32(b + 28, samplerate * samplebytes);
    put16(b + 32, samplebytes);
    put16(b + 34, static_cast<std::uint16_t>(samplebytes * 8));
    puttag(b + 36, "data");
    put32(b + 40, datasize);
}

}  // namespace tonwerk
