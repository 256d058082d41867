#include "synth/modchain.h"

#include <algorithm>
#include <array>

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
    std::array<modulator*, shapecapacity> shapers{};
    std::array<dbrun, shapecapacity> runs{};
    std::size_t n = 0;
    bool stretches = true;
    for (modulator* m = members.first; m != nullptr && stretches; m = m->links.next, ++n) {
        stretches = n < shapecapacity && m->nextrun(count).length != 0;
        if (stretches)
            shapers[n] = m;
    }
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
        for (std::size_t k = 0; k < n; ++k) {
            runs[k] = shapers[k]->nextrun(length);
            length = std::min(length, runs[k].length);
        }
        const std::int16_t* from = source + i;
        std::int16_t* const to = block + i;
        const auto attenuate = [&from, to, length](std::uint16_t hundredths) {
            if (hundredths < 50)
                return;
            attenuatechunks(to, from, length, hundredths);
            from = to;
        };
        attenuate(level);
        for (std::size_t k = 0; k < n; ++k) {
            if (!runs[k].ramp) {
                attenuate(runs[k].hundredths);
                shapers[k]->advance(length);
                continue;
            }
            // A ramp works on the block in place, whole chunks of it made.
            if (from != to)
                std::copy_n(from, (length + chunkpad - 1) / chunkpad * chunkpad, to);
            from = to;
            shapers[k]->applyrun(to, length);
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
