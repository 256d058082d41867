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

dbrun modulator::nextrun(std::uint16_t) {
    return {0, 0};
}

void modulator::advance(std::uint16_t) {}

void modulator::applyrun(std::int16_t* block, std::uint16_t count) {
    attenuateblock(block, count, nextrun(count).hundredths);
    advance(count);
}

void modulator::applyruns(std::int16_t* block, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count;) {
        const std::uint16_t length = nextrun(static_cast<std::uint16_t>(count - i)).length;
        applyrun(block + i, length);
        i = static_cast<std::uint16_t>(i + length);
    }
}

}  // namespace tonwerk
