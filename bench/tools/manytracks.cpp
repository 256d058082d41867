// Writes a generated tune of many tracks for measuring a whole run:
// manytracks SIZE TRACKS FILE writes a format 1 file of exactly SIZE bytes.
#include <cstdio>
#include <cstdlib>

#include "../benchtunes.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::vector<std::uint8_t> file = tonwerk::bench::manytracksfile(
        std::strtoul(argv[1], nullptr, 10), static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10)));
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
        return 1;
    return 0;
}
