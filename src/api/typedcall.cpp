// One conversion of bytes in memory, as the options describe it.
#include "api/conversion.h"
#include "api/memoryhost.h"
#include "console/messages.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk {

namespace {

// The first pair of options that the command line refuses together, as its
// message names it; null when they fit.
const char* conflictof(const options& settings) {
    const bool rtttl = settings.input == inputkind::rtttl;
    if (rtttl && settings.output == make::inspect)
        return msg::badflag;
    if (rtttl && settings.output == make::include)
        return msg::ambiguousrs;
    if (rtttl && settings.player == renderer::synth)
        return msg::ambiguousrm;
    if (rtttl && settings.output == make::melody)
        return msg::ambiguousxr;
    if (settings.to.has_value() && *settings.to <= settings.from)
        return msg::badflag;
    return nullptr;
}

}  // namespace

conversion convert(const std::vector<std::uint8_t>& input, const options& settings) {
    byteshost host(input);
    console con(host);
    setconsole(con, settings, host.onstdout(settings.outputname));
    conversion result;
    if (const char* conflict = conflictof(settings)) {
        con.error("%s", conflict);
        result.status = 1;
    } else {
        result.status = conversionstatus(settings, host, con);
    }
    result.output = std::move(host.output);
    result.out = std::move(host.outtext);
    result.err = std::move(host.errtext);
    return result;
}

}  // namespace tonwerk
