// A voice's modulators, applied first to last to every block; the chain owns them.
#pragma once

#include <cstdint>

#include "synth/intrusivelist.h"

namespace tonwerk {

class modulator;

class modchain {
public:
    modchain() = default;
    modchain(const modchain&) = delete;
    modchain& operator=(const modchain&) = delete;
    // Deletes the modulators still linked.
    ~modchain();

    // Links a modulator without an owner at the end; one with an owner is left alone.
    void append(modulator& m);
    // Unlinks a modulator of this chain; one of another chain is left alone.
    void remove(modulator& m);
    // Releases every modulator, last to first.
    void release();
    // True when the chain is empty or any of its modulators has finished.
    bool finished() const;
    // Applies every modulator, first to last, to count samples of the block.
    void apply(std::int16_t* block, std::uint16_t count);

    // Applies every modulator to count samples of the block and mixes them into
    // the output as mixadd does, the last modulator with the mix; returns the
    // number of clips.
    std::uint16_t applymix(std::int16_t* output, std::int16_t* block, std::uint16_t count);
    // Deletes every modulator.
    void clear();

private:
    intrusivelist<modulator, modchain> members;
};

}  // namespace tonwerk
