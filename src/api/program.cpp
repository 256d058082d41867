/*
 * Parses the arguments, then either answers a help or version request on standard output or hands
 * the settings to one conversion. Arguments that do not parse, or an answer that is lost, give 1.
 */
#include "api/program.h"

#include "api/cmdline.h"
#include "api/conversion.h"
#include "console/messages.h"

namespace tonwerk {

int runprogram(const std::vector<std::string>& args, runhost& host, console& con, std::uint32_t storeroom) {
    cmdline line;
    if (!parsecmdline(args, line, con))
        return 1;
    line.settings.storeroom = storeroom;
    if (line.asked != request::convert) {
        if (line.asked == request::help)
            con.answer("%s", msg::usage);
        else
            con.answer(msg::version, TONWERK_VERSION);
        // Standard output carries what was asked for, so losing it is a write error.
        if (host.flushout())
            return 0;
        con.error(msg::cantwrite, stdoutname);
        return 1;
    }
    // Settings come before the warnings: with -v these lines are doubled, unless the output file
    // occupies standard output.
    setconsole(con, line.settings, host.onstdout(line.settings.outputname));
    for (const std::string& argument : line.ignored)
        con.warn(msg::ignoredargument, shown(argument).c_str());
    return conversionstatus(line.settings, host, con);
}

}  // namespace tonwerk
