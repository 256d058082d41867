// A periodic loudness swing of a voice around a mean attenuation.
#pragma once

#include <array>
#include <cstdint>

#include "synth/shaping/modulator.h"

namespace tonwerk {

class tremolo final : public modulator {
public:
    // A swing of rate hertz between 0 and 2 * depth tenths of a dB; beyond a
    // depth of 3276 the swing's hundredths wrap 16 bits as they are formed.
    tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth);

    // The swing's stretches of one whole dB; sample by sample where the dB
    // does not follow the sine one way.
    std::uint16_t stretches(std::uint16_t count, dbrun* runs) override;
    void skip(std::uint16_t count) override;

private:
    // Room for the dB changes of a sine period of swings up to 15 dB (depth
    // 77); deeper swings search for each change as they play.
    static constexpr std::uint16_t changecapacity = 32;

    // Lists the phases of a sine period at which the whole dB changes.
    void listchanges();
    // Takes the list of an earlier tremolo of the same depth, or lists it.
    void takechanges();
    // The first phase after phase, at most a period later, whose dB differs
    // from db, the dB at phase.
    std::uint32_t nextchange(std::uint32_t phase, std::uint16_t db, std::int32_t mean);
    // Finds the stretch that starts at the present sample.
    void startrun();

    std::uint32_t counter = 0;
    std::uint16_t rate;
    std::uint16_t depth;
    // ceil(2^32 / advance), the phase's advance per sample within a period.
    std::uint64_t peradvance = 0;
    // Samples left in the present stretch, and its attenuation.
    std::uint32_t runleft = 0;
    std::uint16_t runhundredths = 0;
    // The phases at which the dB changes, in order, when they fit.
    std::array<std::uint16_t, changecapacity> changes{};
    std::uint16_t changecount = 0;
    std::uint16_t changehint = 0;  // the index nextchange found last
    bool listed = false;
};

}  // namespace tonwerk
