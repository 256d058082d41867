/*
 * Runs a voice's samples through its linked modulators, fusing neighbouring attenuations so that a
 * piece of samples is scaled in one go. shape hands the modulators in groups to shapepass, which
 * cuts the block where a run ends and leaves pieces with a sample-by-sample ramp to shapemoving.
 * The modulators keep their place in their runs between calls, so shape, apply and skip must
 * together account for a voice's samples in order.
 */
#include "synth/shaping/modchain.h"

#include <algorithm>

#include "audio/decibel.h"
#include "synth/arith/samplearith.h"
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
    // The level and the first modulators go in one pass, any further ones
    // in passes of their own, each reading the samples so far from one
    // buffer and writing the other.
    const std::int16_t* from = source;
    std::int16_t* to = block;
    std::uint16_t leveldb = attenuationdb(level);
    modulator* m = members.first;
    // Three modulators take two passes: the first two go from source to block, the third from
    // block to spare, and spare is returned. An empty chain still takes one pass, which applies
    // the level.
    for (;;) {
        modulator* pass[passmodulators];
        std::size_t many = 0;
        for (; m != nullptr && many < passmodulators; m = m->links.next)
            pass[many++] = m;
        static_assert(passmodulators == 2, "a pass of each size");
        if (many == 0)
            shapepass<0>(to, from, count, leveldb, pass);
        else if (many == 1)
            shapepass<1>(to, from, count, leveldb, pass);
        else
            shapepass<2>(to, from, count, leveldb, pass);
        if (m == nullptr)
            return to;
        from = to;
        to = to == block ? spare : block;
        // The first pass has applied the level, so a further pass must not apply it again.
        leveldb = 0;
    }
}

template <std::size_t many>
void modchain::shapepass(std::int16_t* out, const std::int16_t* in, std::uint16_t count, std::uint16_t leveldb,
                         modulator* const* pass) {
    static_assert(many < passfactors, "room for the level's factor");
    // The level's dB, where it attenuates, comes first in every piece.
    passdbs dbs{leveldb};
    const std::size_t levels = leveldb != 0 ? 1 : 0;
    for (std::uint32_t at = 0; at < count;) {
        std::uint32_t n = count - at;
        std::size_t factors = levels;
        bool moving = false;
        for (std::size_t k = 0; k < many; ++k) {
            modulator& m = *pass[k];
            if (m.runleft == 0)
                m.startrun();
            // With 64 samples to go and runs of 40 and 100 left, the piece is 40 long; the first
            // modulator then starts a new run while the second goes on with its remaining 60.
            n = std::min(n, m.runleft);
            moving = moving || m.rundb == modulator::movingdb;
            if (m.rundb != 0)
                dbs[factors++] = m.rundb;
        }
        const auto length = static_cast<std::uint16_t>(n);
        if (moving)
            shapemoving(out + at, in + at, length, leveldb, pass, many);
        else
            attenuatechunks(out + at, in + at, length, dbs.data(), factors);
        // Lowered only after the shaping, because attenuateeach finds its place in the ramp from
        // runleft.
        for (std::size_t k = 0; k < many; ++k)
            pass[k]->runleft -= n;
        at += n;
    }
}

void modchain::shapemoving(std::int16_t* out, const std::int16_t* in, std::uint16_t count, std::uint16_t leveldb,
                           modulator* const* pass, std::size_t many) {
    // The attenuations before a moving run go first, from the source; the
    // moving run and all after it work in place on what they wrote.
    const std::int16_t* from = in;
    passdbs dbs{leveldb};
    std::size_t factors = leveldb != 0 ? 1 : 0;
    for (std::size_t k = 0; k < many; ++k) {
        const std::uint16_t db = pass[k]->rundb;
        if (db == modulator::movingdb) {
            // Needed before the first moving run even when no factors are collected, as
            // attenuateeach works in place and the samples must already be in out.
            attenuatechunks(out, from, count, dbs.data(), factors);
            pass[k]->attenuateeach(out, count);
            factors = 0;
            from = out;
        } else if (db != 0) {
            dbs[factors++] = db;
        }
    }
    attenuatechunks(out, from, count, dbs.data(), factors);
}

void modchain::skip(std::uint16_t count) {
    for (modulator* m = members.first; m != nullptr; m = m->links.next)
        m->skip(count);
}

void modchain::clear() {
    // The modulator's destructor unlinks it, which moves members.first on and so ends the loop.
    while (members.first != nullptr)
        delete members.first;
}

}  // namespace tonwerk
