// A voice's modulators, applied first to last to every block; the chain owns them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/arith/intrusivelist.h"
#include "synth/arith/kernels.h"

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
    // Releases the last modulator, which passes the release on to the one
    // before it, and so on to the first.
    void release();
    // True when the chain is empty or any of its modulators has finished.
    bool finished() const;
    // Applies every modulator, first to last, to count samples of the block.
    void apply(std::int16_t* block, std::uint16_t count);

    // Attenuates count samples of the source by level hundredths of a dB and
    // then shapes them by every modulator, first to last, into the block or
    // the spare buffer, and returns the one that holds the result. The
    // source (which may be the spare) must be readable, and both buffers
    // writable, chunkpad samples past count.
    std::int16_t* shape(std::int16_t* block, std::int16_t* spare, const std::int16_t* source, std::uint16_t count,
                        std::uint16_t level);
    // Moves every modulator past count samples as if it had shaped them.
    void skip(std::uint16_t count);
    // Deletes every modulator.
    void clear();

private:
    // Most modulators whose runs one pass takes: a factor each, after the level's.
    static constexpr std::size_t passmodulators = passfactors - 1;

    // Writes count samples of in to out attenuated by leveldb whole dB and
    // then by the many modulators of the pass in turn, piece by piece: each
    // piece lies within one run of every modulator and goes in one pass of
    // whole chunks, the next piece writing over the chunk's rest. in is not
    // out.
    template <std::size_t many>
    [[gnu::always_inline]] static inline void shapepass(std::int16_t* out, const std::int16_t* in,
                                                        std::uint16_t count, std::uint16_t leveldb,
                                                        modulator* const* pass);
    // A piece of count samples as shapepass writes it, where some of the
    // many modulators of the pass are in a moving run.
    static void shapemoving(std::int16_t* out, const std::int16_t* in, std::uint16_t count, std::uint16_t leveldb,
                            modulator* const* pass, std::size_t many);

    intrusivelist<modulator, modchain> members;
};

}  // namespace tonwerk
