// The timeline: time base, tempo and note events of all tracks merged into one
// delta list. Each track's events come in time order and make one run; the
// runs are merged stably, so that events of equal time keep the order of
// their tracks and, within a track, of the file.
#include <algorithm>

#include "midi/midifread.h"

namespace tonwerk {

namespace {

// A stored event takes at least three bytes of a file (delta, key and
// velocity under running status), so the file's size bounds their number.
constexpr std::uint32_t smallestevent = 3;

// A zeroed node.
eventnode* newnode(std::uint32_t distance, std::uint8_t kind) {
    auto* node = new eventnode;
    node->distance = distance;
    node->kind = kind;
    return node;
}

}  // namespace

void midifread::midifaddtimebase(std::uint16_t ticksperquarter) {
    eventnode* node = newnode(0, kindtimebase);
    node->value = ticksperquarter;
    midifinsert(node);
}

void midifread::midifaddtempo(std::uint32_t time, std::uint32_t microsperquarter) {
    eventnode* node = newnode(time, kindtempo);
    node->value = microsperquarter;
    midifinsert(node);
}

void midifread::midifaddnote(const trackevent& event) {
    constexpr std::uint16_t noteoffnibble = 0x8;
    const std::uint8_t channel = static_cast<std::uint8_t>(event.status & 0x0F);
    eventnode* node = newnode(event.delta, channel);
    node->velocity = (event.status >> 4) == noteoffnibble ? 0 : event.data[1];
    node->key = event.data[0];
    node->program = program_[channel];
    midifinsert(node);
}

void midifread::midifinsert(eventnode* node) {
    // The first node of all stands at its own distance from the start.
    const bool empty = first_ == nullptr && placed_.empty();
    cursortick_ = empty ? node->distance : cursortick_ + node->distance;
    node->next = nullptr;
    if (placed_.capacity() == 0)
        placed_.reserve(dataend_ / smallestevent);
    // Linking ends the runs before it: what follows starts one.
    if (newrun_ || runstarts_.empty())
        runstarts_.push_back(placed_.size());
    newrun_ = false;
    placed_.push_back(placednode{cursortick_, node});
    cursor_ = node;
}

void midifread::midifrewind() {
    cursor_ = first_ != nullptr ? first_ : placed_.empty() ? nullptr : placed_.front().node;
    cursortick_ = first_ != nullptr ? first_->distance : placed_.empty() ? 0 : placed_.front().tick;
    newrun_ = true;
}

void midifread::midiflink() const {
    if (placed_.empty())
        return;
    // Nodes already linked are the first run, at the ticks their distances give.
    std::vector<placednode> linked;
    std::uint64_t tick = 0;
    for (eventnode* node = first_; node != nullptr; node = node->next) {
        tick += node->distance;
        linked.push_back(placednode{tick, node});
    }
    if (!linked.empty()) {
        for (std::size_t& start : runstarts_)
            start += linked.size();
        runstarts_.insert(runstarts_.begin(), 0);
        placed_.insert(placed_.begin(), linked.begin(), linked.end());
    }
    // Neighbouring runs merge pairwise, each round halving their number.
    const auto earlier = [](const placednode& a, const placednode& b) { return a.tick < b.tick; };
    while (runstarts_.size() > 1) {
        std::vector<std::size_t> merged;
        for (std::size_t run = 0; run < runstarts_.size(); run += 2) {
            merged.push_back(runstarts_[run]);
            if (run + 1 == runstarts_.size())
                break;
            const std::size_t end = run + 2 < runstarts_.size() ? runstarts_[run + 2] : placed_.size();
            std::inplace_merge(placed_.begin() + static_cast<std::ptrdiff_t>(runstarts_[run]),
                               placed_.begin() + static_cast<std::ptrdiff_t>(runstarts_[run + 1]),
                               placed_.begin() + static_cast<std::ptrdiff_t>(end), earlier);
        }
        runstarts_.swap(merged);
    }
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        eventnode* node = placed_[i].node;
        // Each run's first node lies at or after the cursor it was inserted
        // from, and every run lies within the 32-bit distances of its
        // track, so the distances between merged neighbours fit 32 bits.
        node->distance = static_cast<std::uint32_t>(placed_[i].tick - previous);
        node->next = i + 1 < placed_.size() ? placed_[i + 1].node : nullptr;
        previous = placed_[i].tick;
    }
    first_ = placed_.front().node;
    placed_.clear();
    placed_.shrink_to_fit();
    runstarts_.clear();
}

const eventnode* midifread::timelinefirst() const {
    midiflink();
    return first_;
}

eventnode* midifread::midiftake() {
    midiflink();
    eventnode* node = first_;
    if (node == nullptr)
        return nullptr;
    first_ = node->next;
    // The ticks count from the node now first, as its distance still
    // counts from the one taken.
    if (cursor_ == node) {
        cursor_ = first_;
        cursortick_ = first_ != nullptr ? first_->distance : 0;
    } else {
        cursortick_ -= node->distance;
    }
    node->next = nullptr;
    return node;
}

}  // namespace tonwerk
