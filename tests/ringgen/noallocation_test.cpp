// The ring tone generator allocates nothing once it has been constructed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "renderblocks.h"
#include "ringgen/ringgen.h"

namespace {

// Counts the calls of the replaced operator new, renders 100 rounds with a tone list generator and
// a text generator, resets both and expects the count unchanged.
long allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would pass for a failure here, so an empty request takes
    // one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tonwerk {
namespace {

TEST(ringgen, rendersNothingOnTheHeap) {
    const tonerec tones[] = {{0, 15, 4400, 100, 4000}, {2, 9, 6000, 0, 300}};
    ringgen list(tones, 2, 256, 500);
    ringgen text("x:d=8,b=160:c,8d#5.,p,16h7", 300, 120, 180, 3, 600, 20);
    std::uint8_t bytes[blocksamples] = {};
    // The list generator mixes into these samples on every other block.
    std::int16_t samples[blocksamples] = {};
    const long before = allocations;
    ASSERT_GT(before, 0) << "the counting allocator is not in use";
    for (int block = 0; block < 100; ++block) {
        list.ringrender(4, bytes, samples, blocksamples, block % 2 == 0);
        text.ringrender(4, bytes, samples, blocksamples, false);
    }
    list.ringreset();
    text.ringreset();
    EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace tonwerk
