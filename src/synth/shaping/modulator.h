// A shaper of a voice's blocks that attenuates them by whole dB, stretch by
// stretch, linked into the voice's modchain.
#pragma once

#include <cstdint>

#include "synth/engine/intrusivelist.h"

namespace tonwerk {

class modchain;

// A stretch of samples that a modulator attenuates by one whole dB.
struct dbrun {
    std::uint16_t length;
    std::uint16_t hundredths;  // any attenuation that rounds to that dB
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
    // Modifies count samples of the block in place: shape from the block
    // itself, the samples attenuated one stretch at a time.
    virtual void apply(std::int16_t* block, std::uint16_t count);

    // Writes the stretches of one whole dB that cover the next count samples
    // to runs, in order (at least one, at most count of them), moves past the
    // samples and returns how many stretches it wrote.
    virtual std::uint16_t stretches(std::uint16_t count, dbrun* runs) = 0;
    // Moves past the next count samples as if it had modified them.
    virtual void skip(std::uint16_t count) = 0;

    // Identifies the kind ("attackdecay" or "tremolo").
    const char* const name;

protected:
    // Writes count samples of from to the block attenuated stretch by
    // stretch, as attenuaterun does; from may be the block itself. With
    // level hundredths of 50 or more (from then not the block) each sample
    // is attenuated by the level first, in the same pass.
    virtual void shape(std::int16_t* block, const std::int16_t* from, std::uint16_t count, std::uint16_t level);

private:
    friend class modchain;
    friend struct intrusivelist<modulator, modchain>;
    listlinks<modulator, modchain> links;
};

}  // namespace tonwerk
