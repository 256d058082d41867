#include "synth/modulator.h"

#include "synth/modchain.h"
#include "synth/samplearith.h"

namespace tonwerk {

modulator::modulator(modchain* chain, const char* name) : name(name) {
    if (chain != nullptr)
        chain->append(*this);
}

modulator::~modulator() {
    if (links.owner != nullptr)
        links.owner->remove(*this);
}

void modulator::release() {
    if (links.previous != nullptr)
        links.previous->release();
}

bool modulator::finished() const {
    return links.previous != nullptr && links.previous->finished();
}

std::uint16_t modulator::applymix(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    apply(block, count);
    return mixadd(output, block, count);
}

}  // namespace tonwerk
