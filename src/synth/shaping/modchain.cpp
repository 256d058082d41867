#include "synth/shaping/modchain.h"

#include <algorithm>

#include "synth/engine/samplearith.h"
#include "synth/shaping/modulator.h"

namespace tonwerk {

modchain::~modchain() {
    clear();
}

void modchain::append(modulator& m) {
    members.append(m, *this);
}

void modchain::remove(modulator& m) {
    members.remove(m, *this);
}

void modchain::release() {
    if (members.last != nullptr)
        members.last->release();
}

bool modchain::finished() const {
    return members.last == nullptr || members.last->finished();
}

void modchain::apply(std::int16_t* block, std::uint16_t count) {
    for (modulator* m = members.first; m != nullptr; m = m->links.next)
        m->apply(block, count);
}

std::int16_t* modchain::shape(std::int16_t* block, std::int16_t* spare, const std::int16_t* source,
                              std::uint16_t count, std::uint16_t level) {
    // Each attenuation reads the samples so far and writes the other buffer,
    // so that a stretch may take its last chunk whole: the next stretch
    // writes over it from the samples it reads.
    std::int16_t* done = nullptr;  // the buffer holding them, once not the source
    const auto next = [&] { return done == block ? spare : block; };
    // The first modulator takes the level in its own pass.
    for (modulator* m = members.first; m != nullptr; m = m->links.next) {
        std::int16_t* const to = next();
        m->shape(to, done != nullptr ? done : source, count, done != nullptr ? 0 : level);
        done = to;
    }
    if (done == nullptr && level >= 50) {
        attenuatechunks(block, source, count, level);
        done = block;
    }
    if (done == nullptr) {
        std::copy_n(source, count, block);
        done = block;
    }
    return done;
}

void modchain::skip(std::uint16_t count) {
    for (modulator* m = members.first; m != nullptr; m = m->links.next)
        m->skip(count);
}

void modchain::clear() {
    while (members.first != nullptr)
        delete members.first;
}

}  // namespace tonwerk
