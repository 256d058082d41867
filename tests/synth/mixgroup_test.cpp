/*
 * Checks the containers that voices are built from: the mixgroup, which renders and owns its
 * items, and the modchain, which passes samples through its modulators. Two probes write each call
 * into a shared string, so one comparison shows the order of calls as well as which objects were
 * called or deleted. The string is declared before the containers so that it outlives the probes
 * that write to it on destruction.
 */
#include "synth/voices/mixgroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/shaping/modchain.h"
#include "synth/shaping/modulator.h"

namespace tonwerk {
namespace {

// An item that adds a constant and logs what happens to it.
class probeitem final : public mixitem {
public:
    // In the initialisers the name in brackets is the parameter and the one before it the member.
    // The base constructor adds the item to its parent, so the tests need no add call.
    probeitem(mixgroup& parent, std::int16_t value, std::string& log) : mixitem(parent), value(value), log(log) {}
    ~probeitem() override { log += "d" + std::to_string(value); }
    void render(std::int16_t* buffer, std::uint16_t count) override {
        log += "r" + std::to_string(value);
        for (std::uint16_t i = 0; i < count; ++i)
            buffer[i] = static_cast<std::int16_t>(buffer[i] + value);
    }

private:
    std::int16_t value;
    std::string& log;
};

TEST(mixgroup, rendersItemsInOrderAndDeletesFinishedOnes) {
    std::string log;
    mixgroup group(0);
    new probeitem(group, 1, log);
    auto* second = new probeitem(group, 2, log);
    new probeitem(group, 4, log);
    std::int16_t buffer[2] = {10, 10};
    group.render(buffer, 2);
    EXPECT_EQ(log, "r1r2r4");
    EXPECT_EQ(buffer[0], 17);
    // The group notices the flag at its next render and deletes the item in its turn without
    // rendering it, hence d2 between r1 and r4. The pointer must not be used after that.
    second->finished = true;
    log.clear();
    group.render(buffer, 2);
    EXPECT_EQ(log, "r1d2r4");
    // 17 from the first call, plus 1 and 4 from the two items left.
    EXPECT_EQ(buffer[1], 22);
}

TEST(mixgroup, allFinishedAddsNothingButStillAttenuates) {
    std::string log;
    mixgroup group(6);
    (new probeitem(group, 5, log))->finished = true;
    (new probeitem(group, 7, log))->finished = true;
    std::int16_t buffer[2] = {20000, -20000};
    group.render(buffer, 2);
    EXPECT_EQ(log, "d5d7");
    // The level works on the whole buffer, including what was there before: 20000 less 6 dB is
    // 10023, cut towards zero for both signs.
    EXPECT_EQ(buffer[0], 10023);
    EXPECT_EQ(buffer[1], -10023);
    log.clear();
    group.render(buffer, 2);
    EXPECT_EQ(log, "");
}

TEST(mixgroup, addsAnItemOnceAndRemovesOnlyItsOwn) {
    std::string log;
    {
        mixgroup group(0);
        mixgroup other(0);
        auto* item = new probeitem(group, 3, log);
        other.add(*item);     // already has a parent: ignored
        other.remove(*item);  // not other's: ignored
        std::int16_t sample = 0;
        other.render(&sample, 1);
        group.render(&sample, 1);
        EXPECT_EQ(sample, 3);
        // From here until other.add the item has no owner, and nothing would delete it.
        group.remove(*item);
        group.render(&sample, 1);
        EXPECT_EQ(sample, 3);
        other.add(*item);
        other.render(&sample, 1);
        EXPECT_EQ(sample, 6);
    }
    // The inner block ends both groups before this check. A single d3 shows that the item was not
    // left in its first group and deleted twice.
    EXPECT_EQ(log, "r3r3d3");  // the owning group deletes it
}

// A modulator that adds a constant and logs its calls.
class probemodulator final : public modulator {
public:
    probemodulator(modchain* chain, char tag, std::string& log, bool done = false)
        : modulator(chain, "probe"), tag(tag), log(log), done(done) {}
    void release() override {
        log += std::string("x") + tag;
        modulator::release();
    }
    bool finished() const override { return done || modulator::finished(); }
    // Each pass doubles the samples, so two probes turn 3 into 12. Doubling gives the same result
    // in either order, which is why the order is read from the log.
    void apply(std::int16_t* block, std::uint16_t count) override {
        log += std::string("a") + tag;
        for (std::uint16_t i = 0; i < count; ++i)
            block[i] = static_cast<std::int16_t>(block[i] * 2);
    }
    // An endless run at 0 dB is a level that does not move, so movinglevels has nothing to fill
    // in.
    void startrun() override {
        runleft = endless;
        rundb = 0;
    }
    void movinglevels(std::uint32_t, std::uint16_t, std::uint16_t*) const override {}
    void moveon(std::uint16_t) override { log += std::string("s") + tag; }

private:
    char tag;
    std::string& log;
    bool done;
};

TEST(modchain, appliesFirstToLastAndReleasesLastToFirst) {
    std::string log;
    modchain chain;
    EXPECT_TRUE(chain.finished());
    new probemodulator(&chain, 'a', log);
    new probemodulator(&chain, 'b', log);
    std::int16_t sample = 3;
    chain.apply(&sample, 1);
    EXPECT_EQ(sample, 12);
    chain.release();
    chain.skip(5);
    // In pairs: aa ab for apply, xb xa for release in reverse, sa sb for skip.
    EXPECT_EQ(log, "aaabxbxasasb");
    // Release alone does not end a chain; a modulator has to report that it is finished.
    EXPECT_FALSE(chain.finished());
}

TEST(modchain, isFinishedWhenAnyModulatorIs) {
    std::string log;
    modchain chain;
    new probemodulator(&chain, 'a', log, true);
    new probemodulator(&chain, 'b', log);
    EXPECT_TRUE(chain.finished());
    chain.clear();
    // An empty chain counts as finished, so a voice without modulators has nothing to wait for
    // after its hold.
    EXPECT_TRUE(chain.finished());
}

TEST(modchain, leavesAModulatorWithoutChainUnlinked) {
    std::string log;
    modchain chain;
    // A local variable instead of new: with a null chain nothing else takes it over.
    probemodulator loose(nullptr, 'z', log);
    std::int16_t sample = 1;
    chain.apply(&sample, 1);
    EXPECT_EQ(sample, 1);
    EXPECT_EQ(log, "");
    EXPECT_STREQ(loose.name, "probe");
}

}  // namespace
}  // namespace tonwerk
