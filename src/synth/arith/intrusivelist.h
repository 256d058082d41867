// Doubly linked list whose links live in the members themselves, so that a
// member can unlink itself without a search.
#pragma once

namespace tonwerk {

// The links a member carries; owner is null while it is in no list.
template <class Node, class Owner>
struct listlinks {
    Node* next = nullptr;
    Node* previous = nullptr;
    Owner* owner = nullptr;
};

// Node must give the list access to its member `links` of type listlinks<Node, Owner>.
template <class Node, class Owner>
struct intrusivelist {
    Node* first = nullptr;
    Node* last = nullptr;

    // Links a node without an owner at the end; a node with an owner is left alone.
    void append(Node& node, Owner& owner) {
        if (node.links.owner != nullptr)
            return;
        node.links.previous = last;
        node.links.next = nullptr;
        if (last != nullptr)
            last->links.next = &node;
        else
            first = &node;
        last = &node;
        node.links.owner = &owner;
    }

    // Unlinks a node of the given owner; a node of another owner is left alone.
    void remove(Node& node, const Owner& owner) {
        if (node.links.owner != &owner)
            return;
        if (node.links.previous != nullptr)
            node.links.previous->links.next = node.links.next;
        else
            first = node.links.next;
        if (node.links.next != nullptr)
            node.links.next->links.previous = node.links.previous;
        else
            last = node.links.previous;
        node.links = {};
    }
};

}  // namespace tonwerk
