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

private:
    // Room for the runs of one whole dB in a period of the instruments'
    // swings: 7 Hz repeats after 7 swings, each of 8 runs at a depth of 20.
    // A swing whose period has more runs finds each sample's dB as it plays.
    static constexpr std::uint16_t runcapacity = 64;

    // The samples of a period of the swing, offset 0 at a phase of 0, as
    // runs of one whole dB in order.
    struct swingrun {
        std::uint16_t end;  // the offset after the run's last sample
        std::uint16_t db;
    };
    struct swingtable {
        std::uint16_t period = 0;  // samples after which the phase repeats
        std::uint16_t count = 0;   // runs listed; 0 when they do not fit
        bool joined = false;       // the last run goes on into the first
        std::array<swingrun, runcapacity> runs{};
    };

    // The runs of a swing's period, from a list of the swings that started
    // last or found anew.
    static const swingtable& tablefor(std::uint16_t rate, std::uint16_t depth);
    // The table of a swing, its samples walked through one period.
    static swingtable listruns(std::uint16_t rate, std::uint16_t depth);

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
