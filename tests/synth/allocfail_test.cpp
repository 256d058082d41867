// Notes started while memory runs out: the allocation that fails throws
// std::bad_alloc out of the note start, for the caller to report, and the
// voices made before it belong to their group as every voice does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "synth/instruments/melodic.h"
#include "synthhelp.h"

namespace {

// Allocations to let through before one fails; negative: none fails.
int allocationsleft = -1;

}  // namespace

// From malloc, and freed by the operator deletes below, which a memory
// checker must see paired with it.
void* operator new(std::size_t size) {
    if (allocationsleft == 0) {
        allocationsleft = -1;
        throw std::bad_alloc();
    }
    if (allocationsleft > 0)
        --allocationsleft;
    if (void* const p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Not inlined, so that the compiler does not take the free of a block from
// operator new for a mismatch.
__attribute__((noinline)) void operator delete(void* memory) noexcept {
    std::free(memory);
}

__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tonwerk {
namespace {

using test::voicespec;

TEST(instrument, aFailedAllocationEndsTheNoteStartAndKeepsTheGroupWhole) {
    const voicespec low = {voicekind::sine, 4400, 4, 0, 0, 0, {80, 0, 0, 0, 5}};
    const voicespec high = {voicekind::sine, 8800, 10, 0, 0, 0, {80, 0, 0, 0, 5}};
    test::voicegroup both;
    test::addvoice(both, low, 400);
    test::addvoice(both, high, 400);
    const std::vector<std::int16_t> whole = test::rendergroup(both, 3000);
    // Each allocation of the note fails in turn, until the note needs no more.
    int failures = 0;
    for (int allowed = 0;; ++allowed) {
        test::voicegroup engine;
        telephone& player = *new telephone(0, engine, engine.context);
        allocationsleft = allowed;
        bool failed = false;
        try {
            player.play(4400, 400, 0);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        allocationsleft = -1;
        // What was made renders and is freed with the group (the sanitizer
        // build checks that nothing is left behind).
        const std::vector<std::int16_t> rendered = test::rendergroup(engine, 3000);
        if (!failed) {
            EXPECT_EQ(rendered, whole);
            break;
        }
        ++failures;
        ASSERT_LT(failures, 1000);
    }
    EXPECT_GE(failures, 4);  // two voices and two envelopes at least
}

}  // namespace
}  // namespace tonwerk
