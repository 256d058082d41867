#include <new>

#include "driver/outfile.h"
#include "driver/run.h"

namespace {

// Every allocation that fails, in any container, ends the run cleanly. The
// handler is set before the program's other objects are made, as some of them
// allocate when made.
struct memoryguard {
    memoryguard() { std::set_new_handler(tonwerk::memoryexhausted); }
};

memoryguard guard __attribute__((init_priority(101)));

}  // namespace

int main(int argc, char** argv) {
    tonwerk::guardstreams();
    tonwerk::guardsignals();
    return tonwerk::run(argc, argv);
}
