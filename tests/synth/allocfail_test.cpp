// Notes started while memory runs out: the allocation that fails leaves its
// partial, or its modulator, out.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "synth/instruments/melodic.h"
#include "synth/voices/nextrandom.h"
#include "synthhelp.h"

namespace {

// Nothrow allocations to let through before one fails; negative: none fails.
int allocationsleft = -1;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (allocationsleft == 0) {
        allocationsleft = -1;
        return nullptr;
    }
    if (allocationsleft > 0)
        --allocationsleft;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace tonwerk {
namespace {

using test::voicespec;

std::vector<std::int16_t> failingnote(int allocations) {
    mixgroup engine(0);
    telephone player(0, engine);
    allocationsleft = allocations;
    player.play(4400, 400, 0);
    allocationsleft = -1;
    return test::rendergroup(engine, 3000);
}

TEST(instrument, leavesOutWhatCannotBeAllocated) {
    const voicespec low = {voicekind::sine, 4400, 4, 0, 0, 0, {80, 0, 0, 0, 5}};
    const voicespec high = {voicekind::sine, 8800, 10, 0, 0, 0, {80, 0, 0, 0, 5}};
    mixgroup second(0);
    test::addvoice(second, high, 400);
    EXPECT_EQ(failingnote(0), test::rendergroup(second, 3000));  // the first voice

    mixgroup bare(0);
    new sinegen(bare, 4400, 400, 4);  // its envelope
    test::addvoice(bare, high, 400);
    EXPECT_EQ(failingnote(1), test::rendergroup(bare, 3000));

    mixgroup both(0);
    test::addvoice(both, low, 400);
    test::addvoice(both, high, 400);
    EXPECT_EQ(failingnote(-1), test::rendergroup(both, 3000));
}

}  // namespace
}  // namespace tonwerk
