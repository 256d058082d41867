// RTTTL texts through the upload pipeline and the ring tone generator preview.
#include "fuzzrun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tonwerk::fuzzing;
    const std::string path = writeinput("tune.txt", data, size);
    runprogram({"-r", path, "X"});
    runprogram({"-r", "-w", path});
    return 0;
}
