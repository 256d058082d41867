/*
 * Ties membership to lifetime: construction joins the parent's list, destruction leaves it.
 */
#include "synth/engine/mixitem.h"

#include "synth/engine/mixgroup.h"

namespace tonwerk {

mixitem::mixitem(mixgroup& parent) {
    parent.add(*this);
}

mixitem::~mixitem() {
    if (links.owner != nullptr)
        links.owner->remove(*this);
}

}  // namespace tonwerk
