#include "synth/modulator.h"

#include "synth/modchain.h"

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

}  // namespace tonwerk
