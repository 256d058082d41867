/*
 * Ties the list of sources to their lifetimes: constructing an item links it, destroying it
 * unlinks it, and a group deletes the items it still holds.
 */
#include "synth/voices/mixgroup.h"

#include "synth/arith/samplearith.h"

namespace tonwerk {

mixitem::mixitem(mixgroup& parent) {
    parent.add(*this);
}

mixitem::~mixitem() {
    if (links.owner != nullptr)
        links.owner->remove(*this);
}

mixgroup::mixgroup(std::uint16_t attenuation) : attenuation(attenuation) {}

mixgroup::~mixgroup() {
    clear();
}

void mixgroup::clear() {
    // The delete unlinks the item through its destructor, which moves first on and so ends the
    // loop.
    while (items.first != nullptr)
        delete items.first;
}

void mixgroup::add(mixitem& item) {
    items.append(item, *this);
}

void mixgroup::remove(mixitem& item) {
    items.remove(item, *this);
}

void mixgroup::render(std::int16_t* buffer, std::uint16_t count) {
    for (mixitem* item = items.first; item != nullptr;) {
        // Read before the delete, which frees the item that holds the link.
        mixitem* const following = item->links.next;
        if (item->finished)
            delete item;
        else
            item->render(buffer, count);
        item = following;
    }
    if (attenuation != 0)
        attenuateblock(buffer, count, static_cast<std::uint16_t>(attenuation * 100));
}

}  // namespace tonwerk
