#include "driver/run.h"

int main(int argc, char** argv) {
    return tonwerk::run(argc, argv);
}
