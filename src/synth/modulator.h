// An in-place modifier of a voice's blocks, linked into the voice's modchain.
#pragma once

#include <cstdint>

#include "synth/intrusivelist.h"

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
    // Modifies count samples of the block in place.
    virtual void apply(std::int16_t* block, std::uint16_t count) = 0;

    // Modifies count samples of the block, then mixes them into the output as
    // mixadd does; returns the number of clips.
    virtual std::uint16_t applymix(std::int16_t* output, std::int16_t* block, std::uint16_t count);

    // Identifies the kind ("attackdecay" or "tremolo").
    const char* const name;

private:
    friend class modchain;
    friend struct intrusivelist<modulator, modchain>;
    listlinks<modulator, modchain> links;
};

}  // namespace tonwerk
