/*
 * Keeps one attenuated copy of the sine period per whole dB, filled on demand by preparelevelsine
 * at an index from leveldb and read by levelsine, so the preparation has to come before the read.
 */
#include "synth/levelsine.h"

#include <array>
#include <memory>
#include <new>

#include "audio/decibel.h"
#include "synth/samplearith.h"
#include "synth/sinetable.h"

namespace tonwerk {

namespace {

// The periods built so far, by whole dB; they last as long as the program.
std::array<std::unique_ptr<std::int16_t[]>, dbsteps> periods;

}  // namespace

std::uint16_t leveldb(std::uint16_t level) {
    // Level 656 gives 65600, cut to 64, and so 1 dB.
    const auto hundredths = static_cast<std::uint16_t>(level * 100);
    if (hundredths < 50)
        return 0;
    const std::uint32_t db = (hundredths + 50u) / 100;
    return static_cast<std::uint16_t>(db < dbsteps ? db : dbsteps - 1);
}

void preparelevelsine(std::uint16_t db) {
    if (db == 0 || db >= dbsteps || periods[db] != nullptr)
        return;
    // A failed allocation leaves the slot null, so a later call tries again.
    std::unique_ptr<std::int16_t[]> table(new (std::nothrow) std::int16_t[sineperiod]);
    if (table == nullptr)
        return;
    const dbscale f = scalefor(static_cast<std::uint16_t>(db * 100));
    for (std::uint32_t p = 0; p < sineperiod; ++p)
        table[p] = scalesample(sineperiodtable[p], f);
    periods[db] = std::move(table);
}

const std::int16_t* levelsine(std::uint16_t db) {
    if (db == 0)
        return sineperiodtable.data();
    return db < dbsteps ? periods[db].get() : nullptr;
}

}  // namespace tonwerk
