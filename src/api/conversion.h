// One conversion through a host: the input opened and read, one pipeline,
// the output completed, the report.
#pragma once

#include "api/runhost.h"
#include "console/console.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk {

// Sets the console up as the options ask, for an output that goes to
// standard output or not.
void setconsole(console& con, const options& settings, bool fileonstdout);

// Runs the conversion that the options ask for: opens the input and the output through the host, converts, completes
// the output and reports. False after an error, which the console has shown,
// with the unfinished output removed. A lack of memory throws std::bad_alloc.
bool runconversion(const options& settings, runhost& host, console& con);

// The exit status of a conversion in the host that the options ask for,
// running out of memory included: "Error - out of memory", status 1.
int conversionstatus(const options& settings, runhost& host, console& con);

}  // namespace tonwerk
