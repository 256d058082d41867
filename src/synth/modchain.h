// A voice's modulators, applied first to last to every block; the chain owns them.
#pragma once

#include <cstddef>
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

    // Modulators of a chain shaped stretch by stretch; longer chains, which
    // no instrument makes, are applied block by block.
    static constexpr std::size_t shapecapacity = 4;

    // Writes count samples of the source to the block attenuated by level
    // hundredths of a dB and then applies every modulator, first to last.
    // When every modulator works in whole-dB stretches, each stretch is
    // shaped in one go from the source, which must then be readable, and
    // the block writable, chunkpad samples past count.
    void shape(std::int16_t* block, const std::int16_t* source, std::uint16_t count, std::uint16_t level);
    // Deletes every modulator.
    void clear();

private:
    intrusivelist<modulator, modchain> members;
};

}  // namespace tonwerk
