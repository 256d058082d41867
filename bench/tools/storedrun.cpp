// The program with a given room for kept voices, for checking that the
// output bytes do not depend on it: storedrun SAMPLES ARGUMENTS... runs
// tonwerk ARGUMENTS... with at most SAMPLES samples kept (0 keeps none).
#include <cstdlib>

#include "driver/run.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const auto room = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    argv[1] = argv[0];
    return tonwerk::run(argc - 1, argv + 1, room);
}
