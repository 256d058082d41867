/*
 * Formats each upload command as one line to the sink and returns the sink's result.
 */
#include "tones/uploadfile.h"

namespace tonwerk {

bool uploadopen(bytesink& sink, bool synth, char tag, const std::string& title) {
    return sinkprintf(sink, "mod cmd RING open %s %c %s\r\n", synth ? "-m" : "", tag, title.c_str());
}

bool uploadtone(bytesink& sink, const toneline& tone) {
    // The widths are minimums, so a delay of 123456 still prints all its digits.
    return printtone(sink, "mod cmd RING tone %3u %3u %5u %5u %5u\r\n", tone);
}

bool uploadclose(bytesink& sink) {
    return sinkprintf(sink, "mod cmd RING close\r\n");
}

bool uploadrtttl(bytesink& sink, char tag, const char* text) {
    return sinkprintf(sink, "mod cmd RING rtttl %c %s\r\n", tag, text);
}

}  // namespace tonwerk
