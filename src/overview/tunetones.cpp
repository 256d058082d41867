/*
 * Collects the facts and tones of one tune for later queries. readfile copies what the reader
 * knows and walks its timeline; tone and dropped then file each tone as it arrives, so the order
 * of these calls fixes the placement. Two running sums give the start times, one for the part and
 * one for the whole tune.
 */
#include "overview/tunetones.h"

#include <algorithm>
#include <utility>

namespace tonwerk {

tunetones::tunetones(std::string filename, std::uint32_t tonelimit, const tunepart& part)
    : filename_(std::move(filename)), tonelimit_(tonelimit), part_(part) {}

void tunetones::readfile(const midifread& reader) {
    format_ = reader.format();
    trackcount_ = reader.trackcount();
    tracksread_ = reader.tracksread();
    cuttrack_ = reader.cuttrack();
    tracknames_ = reader.tracknames();
    transposedout_ = reader.transposedout();
    std::uint64_t tick = 0;
    for (const eventnode* node = reader.timelinefirst(); node != nullptr; node = node->next) {
        // Distances are relative to the previous event, so every event must be added, including
        // kinds that are not kept.
        tick += node->distance;
        if (node->kind == kindtimebase)
            timebase_ = static_cast<std::uint16_t>(node->value);
        else if (node->kind == kindtempo)
            tempochanges_.push_back(tempochange{tick, node->value});
    }
}

void tunetones::tone(const tonedetail& detail) {
    // The tune's clock moves for tones outside the part too, while nextstart_ moves only for kept
    // ones.
    const std::uint64_t tunestart = nexttunestart_;
    nexttunestart_ += detail.whole.delay;
    stuckcount_ += detail.stuck ? 1 : 0;
    if (!detail.inpart) {
        outside_.push_back(placedtone{detail, 0, tunestart});
        return;
    }
    // A kept tone sounds in the part from the part's start at the latest.
    tones_.push_back(placedtone{detail, nextstart_, std::max<std::uint64_t>(tunestart, part_.from)});
    nextstart_ += detail.line.delay;
    storedcount_ += detail.stored ? 1 : 0;
}

// Moves neither clock, so a dropped tone shifts no later one.
void tunetones::dropped(const tonedetail& detail) {
    dropped_.push_back(detail);
    stuckcount_ += detail.stuck ? 1 : 0;
}

// Looks at every tone because an early long one can outlast the last; without tones the result is
// 0.
std::uint64_t tunetones::length(bool storedonly) const {
    std::uint64_t end = 0;
    for (const placedtone& tone : tones_)
        if (tone.detail.stored || !storedonly)
            end = std::max(end, tone.start + tone.detail.line.duration);
    return end;
}

std::uint64_t tunetones::tunelength() const {
    std::uint64_t end = 0;
    for (const std::vector<placedtone>* placed : {&tones_, &outside_})
        for (const placedtone& tone : *placed)
            end = std::max(end, tone.tunestart + tone.detail.line.duration);
    return end;
}

std::uint64_t tunetones::cutstart() const {
    // Stored tones come first, so their count is the index of the first one left out; cut()
    // ensures that it exists.
    return cut() ? tones_[storedcount_].start : length(false);
}

}  // namespace tonwerk
