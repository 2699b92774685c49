/*
 * Walks the item tree in pre-order and maps absolute indexes to nodes and back. NodeAt remembers
 * the last node it returned and that node's index, so stepping one item forward or back costs a
 * single Next or Prev; any other index walks from the first node. AddChild, InsertBefore, Move,
 * Remove and Clear each call InvalidateLookup before doing their work, because after a change the
 * remembered index could name another node.
 */
#include "core/ItemTree.h"

#include "core/Error.h"

namespace core {

Node ItemTree::Next(Node n) const {
    if (Node child = FirstChild(n)) return child;
    // With no child, climb until some ancestor has a next sibling; past the last item the walk
    // ends with nullptr.
    while (n) {
        if (Node sib = NextSibling(n)) return sib;
        n = Parent(n);
    }
    return nullptr;
}

Node ItemTree::Prev(Node n) const {
    Node p = PrevSibling(n);
    if (!p) return Parent(n);
    // The last node of the previous sibling's subtree.
    for (Node c = FirstChild(p); c; c = FirstChild(p)) {
        p = c;
        while (Node s = NextSibling(p))
            p = s;
    }
    return p;
}

Node ItemTree::NodeAt(int index) const {
    if (index < 0 || index >= Count()) throw Error("Invalid index");
    Node n = nullptr;
    if (lastNode_) {
        if (index == lastIndex_) return lastNode_;
        if (index == lastIndex_ + 1)
            n = Next(lastNode_);
        else if (index == lastIndex_ - 1)
            n = Prev(lastNode_);
    }
    if (!n) {
        n = First();
        for (int i = 0; i < index && n; ++i)
            n = Next(n);
    }
    if (!n) throw Error("Invalid index");
    lastNode_ = n;
    lastIndex_ = index;
    return n;
}

int ItemTree::IndexOf(Node n) const {
    if (!n) return -1;
    // Only the remembered node is answered without a walk from the first node; a node that is not
    // found gives -1.
    if (n == lastNode_) return lastIndex_;
    int i = 0;
    for (Node m = First(); m; m = Next(m), ++i)
        if (m == n) return i;
    return -1;
}

Node ItemTree::AddChild(Node parent, const std::string& text) {
    InvalidateLookup();
    return DoAddChild(parent, text);
}

Node ItemTree::InsertBefore(Node sibling, const std::string& text) {
    InvalidateLookup();
    return DoInsertBefore(sibling, text);
}

void ItemTree::Move(Node n, Node target, AttachMode mode) {
    InvalidateLookup();
    DoMove(n, target, mode);
}

void ItemTree::Remove(Node n) {
    InvalidateLookup();
    DoRemove(n);
}

void ItemTree::Clear() {
    InvalidateLookup();
    DoClear();
}

int32_t CategoryOf(const ItemTree& tree, Node n, int32_t newItemPriority) {
    const TItemRec* rec = tree.Record(n);
    return rec ? rec->Category : newItemPriority;
}

} // namespace core
