#include "midi/notefilter.h"

#include "midi/eventnode.h"

namespace tonwerk {

namespace {

// The highest MIDI key; key bytes above it occur only in damaged files.
constexpr int highestkey = 127;

}  // namespace

bool notefilter::keeps(std::uint8_t channel) const {
    return (channels >> channel & 1u) != 0;
}

bool notefilter::movekey(std::uint8_t channel, std::uint8_t& key) const {
    if (transpose == 0 || channel == percussionchannel)
        return true;
    const int moved = key + transpose;
    if (moved < 0 || moved > highestkey)
        return false;
    key = static_cast<std::uint8_t>(moved);
    return true;
}

}  // namespace tonwerk
