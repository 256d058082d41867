#include "tones/toneline.h"

#include "console/console.h"

namespace tonwerk {

namespace {

// Both lines end in carriage return and line feed whatever the platform's own ending.
constexpr char uploadformat[] = "mod cmd RING tone %3u %3u %5u %5u %5u\r\n";
constexpr char includeformat[] = "{%3u,\t%3u,\t%5u,\t%5u,\t%5u},\r\n";

void writeline(std::FILE* stream, const char* format, const toneline& tone) {
    outprintf(stream, format, static_cast<unsigned>(tone.instclass),
              static_cast<unsigned>(tone.level), static_cast<unsigned>(tone.freq),
              static_cast<unsigned>(tone.delay), static_cast<unsigned>(tone.duration));
}

}  // namespace

void writeuploadline(std::FILE* stream, const toneline& tone) {
    writeline(stream, uploadformat, tone);
}

void writeincludeline(std::FILE* stream, const toneline& tone) {
    writeline(stream, includeformat, tone);
}

}  // namespace tonwerk
