// A container of mixitems that renders all of them into one buffer and then
// attenuates the sum; it owns its items.
#pragma once

#include <cstdint>

#include "synth/engine/intrusivelist.h"

namespace tonwerk {

class mixitem;

class mixgroup {
public:
    // An empty group whose renders end with the given whole-dB attenuation.
    explicit mixgroup(std::uint16_t attenuation);
    mixgroup(const mixgroup&) = delete;
    mixgroup& operator=(const mixgroup&) = delete;
    // Deletes every item still in the list.
    virtual ~mixgroup();

    // Appends an item that has no parent yet; an item with a parent is left alone.
    void add(mixitem& item);
    // Unlinks an item of this group; an item of another group is left alone.
    void remove(mixitem& item);
    // Deletes the finished items, lets the others add count samples into the
    // buffer, then attenuates the whole buffer by the group attenuation.
    void render(std::int16_t* buffer, std::uint16_t count);

    // Whole dB applied after the items have rendered.
    std::uint16_t attenuation;

private:
    intrusivelist<mixitem, mixgroup> items;
};

}  // namespace tonwerk
