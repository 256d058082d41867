// RTTTL texts through the upload pipeline and the ring tone generator preview,
// in memory, every run from a fresh start.
#include <cstddef>
#include <cstdint>

#include "tonwerk/tonwerk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<tonwerk::file> folder{tonwerk::file{"tune.txt", {data, data + size}}};
    tonwerk::run({"-r", "tune.txt", "X"}, folder);
    tonwerk::run({"-r", "-w", "tune.txt"}, folder);
    return 0;
}
