// The linked structure both item trees keep: every item knows its parent, its first and last child
// and its two siblings; the top-level items hang off a first/last pair of the tree's own.
#pragma once

namespace core::forest {

// Links a detached item in: as a child of parent (nullptr: top level), before `before`
// (nullptr: as the last one).
template <class Item>
void Link(Item*& firstTop, Item*& lastTop, Item* item, Item* parent, Item* before) {
    Item*& first = parent ? parent->first : firstTop;
    Item*& last = parent ? parent->last : lastTop;
    item->parent = parent;
    item->next = before;
    item->prev = before ? before->prev : last;
    if (item->prev)
        item->prev->next = item;
    else
        first = item;
    if (before)
        before->prev = item;
    else
        last = item;
}

// Takes an item (with its subtree) out of its place. A parent that loses its last child loses its
// expand button and shows collapsed.
template <class Item> void Unlink(Item*& firstTop, Item*& lastTop, Item* item) {
    Item* parent = item->parent;
    Item*& first = parent ? parent->first : firstTop;
    Item*& last = parent ? parent->last : lastTop;
    if (item->prev)
        item->prev->next = item->next;
    else
        first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        last = item->prev;
    if (parent && !parent->first) parent->expanded = false;
    item->parent = item->prev = item->next = nullptr;
}

// Deletes a detached subtree without recursion (lists can be thousands of levels deep) and
// returns how many items it held.
template <class Item> int DeleteSubtree(Item* root) {
    // Always delete a leaf: down to the first leaf, delete it, and go on with its next sibling or,
    // when it was the last child, with its parent, which has become a leaf by then.
    int deleted = 0;
    Item* i = root;
    for (;;) {
        while (i->first)
            i = i->first;
        Item* next = nullptr;
        if (i != root) {
            i->parent->first = i->next;
            if (!i->next) i->parent->last = nullptr;
            next = i->next ? i->next : i->parent;
        }
        delete i;
        ++deleted;
        if (!next) return deleted;
        i = next;
    }
}

template <class Item> bool IsInSubtree(const Item* item, const Item* root) {
    for (const Item* i = item; i; i = i->parent)
        if (i == root) return true;
    return false;
}

} // namespace core::forest
