// A console whose lines are kept as text, for tests of what a stage reports.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace tonwerk::testing {

class capturedlines : public consolesink {
public:
    void out(std::string_view bytes) override { outtext.append(bytes); }
    void err(std::string_view bytes) override { errtext.append(bytes); }
    std::string outtext;   // standard output
    std::string errtext;   // standard error
};

// A console of its own and the text it shows.
struct capturedconsole {
    capturedlines lines;
    console con{lines};

    // The console text that body writes: the traces and info lines on
    // standard output in a verbose run, the info lines on standard error otherwise.
    template <typename Body>
    std::string of(bool verbose, Body body) {
        con.settings.verbose = verbose;
        lines.outtext.clear();
        lines.errtext.clear();
        body();
        con.settings.verbose = false;
        return verbose ? lines.outtext : lines.errtext;
    }
};

}  // namespace tonwerk::testing
