#include "synth/modchain.h"

#include "synth/modulator.h"
#include "synth/samplearith.h"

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

std::uint16_t modchain::applymix(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    if (members.last == nullptr)
        return mixadd(output, block, count);
    for (modulator* m = members.first; m != members.last; m = m->links.next)
        m->apply(block, count);
    return members.last->applymix(output, block, count);
}

void modchain::clear() {
    while (members.first != nullptr)
        delete members.first;
}

}  // namespace tonwerk
