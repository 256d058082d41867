#include "driver/tonwerkrun.h"

int main(int argc, char** argv) {
    return tonwerk::tonwerkrun(argc, argv);
}
