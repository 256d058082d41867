// An in-place modifier of a voice's blocks, linked into the voice's modchain.
#pragma once

#include <cstdint>

#include "synth/intrusivelist.h"

namespace tonwerk {

class modchain;

// A stretch of samples that a modulator attenuates by one whole dB.
struct dbrun {
    std::uint16_t length;
    std::uint16_t hundredths;  // any attenuation that rounds to that dB
    bool ramp = false;         // the dB changes every few samples: applyrun goes sample by sample
};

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
    // Modifies count samples of the block in place.
    virtual void apply(std::int16_t* block, std::uint16_t count) = 0;

    // For a modulator that only attenuates by whole dB: the stretch the next
    // samples start, 1 to limit samples long (limit at least 1), the state
    // unchanged. Length 0 for any other modulator, which is only applied.
    virtual dbrun nextrun(std::uint16_t limit);
    // Moves past count samples, at most the stretch nextrun gave.
    virtual void advance(std::uint16_t count);
    // Attenuates count samples of the block, at most the stretch nextrun
    // gave, and moves past them.
    virtual void applyrun(std::int16_t* block, std::uint16_t count);

    // Identifies the kind ("attackdecay" or "tremolo").
    const char* const name;

protected:
    // apply for a modulator with stretches: each attenuated in one go.
    void applyruns(std::int16_t* block, std::uint16_t count);

private:
    friend class modchain;
    friend struct intrusivelist<modulator, modchain>;
    listlinks<modulator, modchain> links;
};

}  // namespace tonwerk
