// The WebAssembly SIMD twins of the synthesizer's block loops, eight 16-bit
// lanes to a register, for those the compiler does not vectorise well for
// WebAssembly by itself. Each twin gives exactly what its plain loop gives
// and lives beside it (samplewasm.cpp beside samplearith.cpp); kernels.h
// alone chooses between them. The twins know only arithmetic types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/widelanes.h"

#if TONWERK_WASMLANES

namespace tonwerk {

// plain::attenuatechunks in lanes: out[i] = in[i] through scalesample by the
// factor of each of the many dB in turn (1 to passfactors of them, none 0),
// for whole samples, a multiple of chunkpad; in may be out.
void attenuatewasm(std::int16_t* out, const std::int16_t* in, std::uint16_t whole, const std::uint16_t* dbs,
                   std::size_t many);

}  // namespace tonwerk

#endif
