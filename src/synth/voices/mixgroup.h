// A container of mixitems, the voices or instruments that it renders into one
// buffer before it attenuates the sum; it owns its items.
#pragma once

#include <cstdint>

#include "synth/arith/intrusivelist.h"

namespace tonwerk {

class mixgroup;

// One sound source in a mixgroup's intrusive list: a voice, or an instrument
// within the engine.
class mixitem {
public:
    // Appends the item to the parent's list; the parent then owns it.
    explicit mixitem(mixgroup& parent);
    mixitem(const mixitem&) = delete;
    mixitem& operator=(const mixitem&) = delete;
    // Unlinks the item from its parent.
    virtual ~mixitem();

    // Adds the item's next count samples into the buffer.
    virtual void render(std::int16_t* buffer, std::uint16_t count) = 0;

    // Set by the item once it has nothing more to play; the parent deletes it
    // at its next render.
    bool finished = false;

private:
    friend class mixgroup;
    friend struct intrusivelist<mixitem, mixgroup>;
    listlinks<mixitem, mixgroup> links;
};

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

protected:
    // Deletes every item, first to last.
    void clear();

private:
    intrusivelist<mixitem, mixgroup> items;
};

}  // namespace tonwerk
