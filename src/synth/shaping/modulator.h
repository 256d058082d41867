// A shaper of a voice's blocks that attenuates them by whole dB, run by run,
// linked into the voice's modchain.
#pragma once

#include <cstdint>

#include "synth/arith/intrusivelist.h"

namespace tonwerk {

class modchain;

class modulator {
public:
    // Appends the modulator to the chain, which then owns it; with a null
    // chain it is linked nowhere.
    modulator(modchain* chain, const char* name);
    modulator(const modulator&) = delete;
    modulator& operator=(const modulator&) = delete;
    // Unlinks the modulator from its chain.
    virtual ~modulator();

    // Passes the release on to the previous modulator of the chain.
    virtual void release();
    // The previous modulator's answer, or false at the head of the chain.
    virtual bool finished() const;
    // Modifies count samples of the block in place, each exactly as the
    // plain rule attenuates it, one run at a time.
    virtual void apply(std::int16_t* block, std::uint16_t count);

    // Moves past the next count samples as if it had modified them: the
    // present run goes on, and what lies beyond it is passed by moveon.
    void skip(std::uint16_t count);

    // Identifies the kind ("attackdecay" or "tremolo").
    const char* const name;

protected:
    // The dB of a run over which the attenuation moves from sample to
    // sample: its samples go through attenuateeach.
    static constexpr std::uint16_t movingdb = UINT16_MAX;
    // A run that lasts until the release, or for good.
    static constexpr std::uint32_t endless = UINT32_MAX;

    // Starts the run of the next sample (runleft is 0): sets runleft (at
    // least 1) and rundb, and moves the modulator's own state on to the
    // run's end, as if all of it were done.
    virtual void startrun() = 0;
    // Writes the attenuations of count samples of the present moving run to
    // hundredths, from the sample that lies before samples ahead of its end.
    virtual void movinglevels(std::uint32_t before, std::uint16_t count, std::uint16_t* hundredths) const = 0;
    // Moves past count samples that follow the end of the present run.
    virtual void moveon(std::uint16_t count) = 0;

    // Attenuates the next count samples of the present moving run in place,
    // count at most runleft, each by its own attenuation.
    void attenuateeach(std::int16_t* block, std::uint16_t count) const;

    // Samples left in the present run; 0 once it is done.
    std::uint32_t runleft = 0;
    // The whole dB (0 to 60) of every sample of the present run, or movingdb.
    std::uint16_t rundb = 0;

private:
    friend class modchain;
    friend struct intrusivelist<modulator, modchain>;
    listlinks<modulator, modchain> links;
};

}  // namespace tonwerk
