#include "synth/modchain.h"

#include <algorithm>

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

void modchain::shape(std::int16_t* block, const std::int16_t* source, std::uint16_t count, std::uint16_t level) {
    if (count == 0)
        return;
    bool stretches = true;
    for (modulator* m = members.first; m != nullptr && stretches; m = m->links.next)
        stretches = m->nextrun(count).length != 0;
    if (!stretches) {
        std::copy_n(source, count, block);
        attenuateblock(block, count, level);
        apply(block, count);
        return;
    }
    // Over each stretch in which every modulator keeps one whole dB, the
    // attenuations follow each other on the same samples, the first reading
    // the source; a stretch's last chunk may reach into the next stretch,
    // which is made afresh from the source.
    for (std::uint16_t i = 0; i < count;) {
        auto length = static_cast<std::uint16_t>(count - i);
        for (modulator* m = members.first; m != nullptr; m = m->links.next)
            length = std::min(length, m->nextrun(length).length);
        const std::int16_t* from = source + i;
        std::int16_t* const to = block + i;
        const auto attenuate = [&from, to, length](std::uint16_t hundredths) {
            if (hundredths < 50)
                return;
            attenuatechunks(to, from, length, hundredths);
            from = to;
        };
        attenuate(level);
        for (modulator* m = members.first; m != nullptr; m = m->links.next) {
            attenuate(m->nextrun(length).hundredths);
            m->advance(length);
        }
        if (from != to)
            std::copy_n(from, length, to);
        i = static_cast<std::uint16_t>(i + length);
    }
}

void modchain::clear() {
    while (members.first != nullptr)
        delete members.first;
}

}  // namespace tonwerk
