#include "driver/cmdline.h"

#include <cstring>

#include "console/console.h"
#include "console/messages.h"
#include "ringgen/rtttl.h"

namespace tonwerk {

namespace {

bool isletter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the base name: up to the last '.' of the last path component.
std::size_t baselength(const std::string& argument) {
    const std::size_t slash = argument.rfind('/');
    const std::size_t dot = argument.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return argument.size();
    return dot;
}

}  // namespace

bool hascontrol(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::uint32_t parselimit(const char* text) {
    return rtttlnumber(text, false);
}

std::string inputnameof(const std::string& argument) {
    return baselength(argument) == argument.size() ? argument + ".mid" : argument;
}

std::string outputnameof(const std::string& argument, const char* suffix) {
    return argument.substr(0, baselength(argument)) + suffix;
}

cmdline parsecmdline(int argc, const char* const* argv) {
    if (argc < 2)
        usagemsg(nullptr);
    cmdline line;
    int next = 1;
    for (; next < argc && argv[next][0] == '-'; ++next) {
        const char* option = argv[next];
        if (std::strlen(option) != 2)
            usagemsg(msg::badflag);
        switch (option[1]) {
        case 'i': case 'I': line.inspect = true; break;
        case 'm': case 'M': line.synth = true; break;
        case 'r': case 'R': line.rtttl = true; break;
        case 's': case 'S': line.include = true; break;
        case 'v': case 'V': line.verbose = true; break;
        case 'w': case 'W': line.wave = true; break;
        case 't': case 'T':
            if (next + 1 >= argc)
                usagemsg(msg::badflag);
            line.tonelimit = parselimit(argv[++next]);
            break;
        default:
            usagemsg(msg::badflag);
        }
    }
    if (line.rtttl && line.inspect)
        usagemsg(msg::badflag);
    if (line.include && line.wave)
        usagemsg(msg::ambiguoussw);
    if (line.rtttl && line.include)
        usagemsg(msg::ambiguousrs);
    if (line.rtttl && line.synth)
        usagemsg(msg::ambiguousrm);
    if (line.inspect && line.include)
        usagemsg(msg::ambiguousis);
    if (line.inspect && line.wave)
        usagemsg(msg::ambiguousiw);
    if (next >= argc)
        usagemsg(msg::missfilename);

    const std::string file = argv[next++];
    line.inputname = inputnameof(file);
    line.outputname =
        outputnameof(file, line.include ? ".out" : line.wave ? ".wav" : line.inspect ? ".svg" : ".notes");

    if (!line.include && !line.wave && !line.inspect) {
        if (next < argc && std::strlen(argv[next]) == 1 && isletter(argv[next][0]))
            line.tag = argv[next++][0];
        if (!line.rtttl) {
            if (next >= argc)
                usagemsg(msg::misstitle);
            line.title = argv[next];
            if (hascontrol(line.title, std::strlen(line.title)))
                usagemsg(msg::titlecontrol);
        }
    }
    return line;
}

}  // namespace tonwerk
