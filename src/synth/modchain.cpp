/*
 * Runs a voice's samples through a linked list of modulators. release and finished enter at the
 * last modulator, and the modulator base class carries the call on towards the first, while apply
 * walks forwards. shape gathers the modulators' stretches and attenuates source to block piece by
 * piece; if a modulator has no stretches or the chain is too long, it copies, attenuates by the
 * level and falls back to apply.
 */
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
    std::array<modulator*, shapecapacity> shapers{};
    std::size_t n = 0;
    bool stretched = true;
    for (modulator* m = members.first; m != nullptr && stretched; m = m->links.next, ++n) {
        // The capacity test comes first, so a fifth modulator ends the loop before shapers is
        // written past its end.
        stretched = n < shapecapacity && m->stretched();
        if (stretched)
            shapers[n] = m;
    }
    if (!stretched) {
        std::copy_n(source, count, block);
        attenuateblock(block, count, level);
        apply(block, count);
        return;
    }
    std::array<std::array<dbrun, stretchpart>, shapecapacity> lists;
    while (count > 0) {
        const std::uint16_t part = std::min(count, stretchpart);
        std::array<std::uint16_t, shapecapacity> at{};
        std::array<std::uint16_t, shapecapacity> left{};
        for (std::size_t k = 0; k < n; ++k) {
            shapers[k]->stretches(part, lists[k].data());
            left[k] = lists[k][0].length;
        }
        // Over each stretch in which every modulator keeps one whole dB, the
        // attenuations follow each other on the same samples, the first
        // reading the source; a stretch's last chunk may reach into the next
        // stretch, which is made afresh from the source.
        for (std::uint16_t i = 0; i < part;) {
            // The piece ends where the first stretch ends: lists of 4 + 6 and 7 + 3 samples give
            // pieces of 4, 3 and 3.
            auto length = static_cast<std::uint16_t>(part - i);
            for (std::size_t k = 0; k < n; ++k)
                length = std::min(length, left[k]);
            const std::int16_t* from = source + i;
            std::int16_t* const to = block + i;
            const auto attenuate = [&from, to, length](std::uint16_t hundredths) {
                // Below 50 rounds to 0 dB: from keeps its place, and a piece that nothing
                // attenuates is copied from the source after the loop.
                if (hundredths < 50)
                    return;
                attenuatechunks(to, from, length, hundredths);
                from = to;
            };
            attenuate(level);
            for (std::size_t k = 0; k < n; ++k) {
                attenuate(lists[k][at[k]].hundredths);
                left[k] = static_cast<std::uint16_t>(left[k] - length);
                // At the part's end the list has no next stretch to read.
                if (left[k] == 0 && i + length < part)
                    left[k] = lists[k][++at[k]].length;
            }
            if (from != to)
                std::copy_n(from, length, to);
            i = static_cast<std::uint16_t>(i + length);
        }
        source += part;
        block += part;
        count = static_cast<std::uint16_t>(count - part);
    }
}

void modchain::clear() {
    // The modulator's destructor unlinks it, which moves first on; the loop relies on that.
    while (members.first != nullptr)
        delete members.first;
}

}  // namespace tonwerk
