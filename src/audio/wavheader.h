// The 44-byte header of a mono 8000 Hz wave file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tonwerk {

// RIFF tag and size, WAVE form, a 16-byte format chunk and the data chunk head.
inline constexpr std::size_t wavheadersize = 44;

// Format choices of wavheaderfill.
inline constexpr int wavpcm = 0;
inline constexpr int wavmulaw = 1;
inline constexpr int wavalaw = 2;

// The header in file order, ready to be written as it is.
struct wavheader {
    std::uint8_t bytes[wavheadersize];
};

// Fills the header for datasize bytes of samples that follow it directly:
// format 0 is 16-bit PCM, 1 mu-law, any other value A-law.
void wavheaderfill(wavheader& header, std::uint32_t datasize, int format);

}  // namespace tonwerk
