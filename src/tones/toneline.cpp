/*
 * Prints a tone's five fields in one fixed order through a format the caller supplies.
 */
#include "tones/toneline.h"

namespace tonwerk {

bool printtone(bytesink& sink, const char* format, const toneline& tone) {
    // Each format needs five unsigned conversions, which the casts match.
    return sinkprintf(sink, format, static_cast<unsigned>(tone.instclass), static_cast<unsigned>(tone.level),
                      static_cast<unsigned>(tone.freq), static_cast<unsigned>(tone.delay),
                      static_cast<unsigned>(tone.duration));
}

bool writeincludeline(bytesink& sink, const toneline& tone) {
    return printtone(sink, "{%3u,\t%3u,\t%5u,\t%5u,\t%5u},\r\n", tone);
}

}  // namespace tonwerk
