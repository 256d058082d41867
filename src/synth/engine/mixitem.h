// One sound source in a mixgroup's intrusive list: a voice, or an instrument
// within the engine.
#pragma once

#include <cstdint>

#include "synth/engine/intrusivelist.h"

namespace tonwerk {

class mixgroup;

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

}  // namespace tonwerk
