// The timeline: time base, tempo and note events of all tracks merged into one
// delta list, each track inserted in one forward walk from the cursor.
#include "midi/midifread.h"

namespace tonwerk {

namespace {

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
    if (first_ == nullptr) {
        node->next = nullptr;
        first_ = cursor_ = node;
        return;
    }
    std::uint32_t remaining = node->distance;
    // Pass every node at or before the new node's time, so ties keep insertion order.
    while (cursor_->next != nullptr && cursor_->next->distance <= remaining) {
        remaining -= cursor_->next->distance;
        cursor_ = cursor_->next;
    }
    eventnode* after = cursor_->next;
    if (after != nullptr)
        after->distance -= remaining;
    node->distance = remaining;
    node->next = after;
    cursor_->next = node;
    cursor_ = node;
}

void midifread::midifrewind() {
    cursor_ = first_;
}

eventnode* midifread::midiftake() {
    eventnode* node = first_;
    if (node == nullptr)
        return nullptr;
    first_ = node->next;
    if (cursor_ == node)
        cursor_ = first_;
    node->next = nullptr;
    return node;
}

}  // namespace tonwerk
