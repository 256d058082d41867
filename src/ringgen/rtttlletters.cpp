/*
 * Runs rtttlheader once, then rtttlread up to the terminator, folding each note's letter into two
 * flags.
 */
#include "ringgen/rtttlletters.h"

#include <cstring>

#include "ringgen/rtttl.h"

namespace tonwerk {

rtttlletters rtttllettersof(const char* text) {
    rtttlletters letters;
    rtttlsettings settings;
    const char* pos = rtttlheader(text, settings);
    while (*pos != '\0') {
        const char letter = rtttlread(pos, settings).letter;
        // strchr also finds the terminating NUL, so a last note without a letter would set both
        // flags.
        if (letter == '\0')
            continue;
        letters.uppercase = letters.uppercase || std::strchr("CDEFGABH", letter) != nullptr;
        letters.notes = letters.notes || std::strchr("cdefgabh", letter) != nullptr;
    }
    return letters;
}

}  // namespace tonwerk
