/*
 * Turns a conversion's final counts into at most two independent console warnings, silent when
 * nothing was cut.
 */
#include "tones/cutwarnings.h"

#include "console/messages.h"

namespace tonwerk {

void warncuts(const convertsettings& settings, const convertcounts& counts, console& con) {
    // With include or an observer set, a stored count below the tone count draws no warning.
    const bool limited = !settings.include && settings.observer == nullptr;
    if (limited && counts.storedcount < counts.tonecount)
        con.warn(msg::pastlimit, static_cast<unsigned>(counts.tonecount - counts.storedcount),
                static_cast<unsigned>(settings.tonelimit));
    if (counts.wrappedcount > 0)
        con.warn(msg::wrappedtimes, static_cast<unsigned>(counts.wrappedcount));
}

}  // namespace tonwerk
