// A periodic loudness swing of a voice around a mean attenuation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "synth/shaping/modulator.h"

namespace tonwerk {

// Room for the runs of one whole dB in a period of the instruments' swings:
// 7 Hz repeats after 7 swings, each of 8 runs at a depth of 20. A swing
// whose period has more runs finds each sample's dB as it plays.
inline constexpr std::uint16_t swingruncapacity = 64;

// The samples of a period of a swing, offset 0 at a phase of 0, as runs of
// one whole dB in order.
struct swingrun {
    std::uint16_t end;  // the offset after the run's last sample
    std::uint16_t db;
};
struct swingtable {
    std::uint16_t period = 0;  // samples after which the phase repeats
    std::uint16_t count = 0;   // runs listed; 0 when they do not fit
    bool joined = false;       // the last run goes on into the first
    std::array<swingrun, swingruncapacity> runs{};
};

// The swing tables of one engine's tremolos: the instruments' partials share
// a few swings, and a table depends on the rate and the depth alone.
class swingtables {
public:
    // The table of the swing of rate hertz and depth tenths of a dB, from
    // those that started last or found anew.
    const swingtable& find(std::uint16_t rate, std::uint16_t depth);

private:
    struct kepttable {
        std::uint16_t rate = 0;
        std::uint16_t depth = 0;
        bool valid = false;
        swingtable table;
    };
    // Swings kept: those of the instruments' partials.
    static constexpr std::size_t keptswings = 8;

    std::array<kepttable, keptswings> kept;
    std::size_t next = 0;  // the entry the next new swing replaces
};

class tremolo final : public modulator {
public:
    // A swing of rate hertz between 0 and 2 * depth tenths of a dB, its
    // table from the engine's swings; beyond a depth of 3276 the swing's
    // hundredths wrap 16 bits as they are formed.
    tremolo(modchain* chain, swingtables& swings, std::uint16_t rate, std::uint16_t depth);

private:
    // The table's next run, up to where the phase products wrap 32 bits;
    // from there on, or without a table, one moving run.
    void startrun() override;
    // Each sample's attenuation from its phase.
    void movinglevels(std::uint32_t before, std::uint16_t count, std::uint16_t* hundredths) const override;
    // Moves the counter on; the next run is looked up in the table.
    void moveon(std::uint16_t count) override;

    // A table index that has to be looked up from the counter.
    static constexpr std::uint16_t unplaced = UINT16_MAX;

    std::uint32_t counter = 0;  // samples up to the present run's end
    std::uint16_t rate;
    std::uint16_t depth;
    // The counter from which the phase products wrap 32 bits, the table no
    // longer telling the phase; 0 without a table.
    std::uint32_t tableend = 0;
    // The present run's end as an offset into the period, and the next run.
    std::uint16_t offset = 0;
    std::uint16_t index = 0;
    swingtable table;
};

}  // namespace tonwerk
