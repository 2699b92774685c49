#include "core/Moving.h"

namespace core {

namespace {

// Whether n is root or lies inside root's subtree.
bool InSubtree(const ItemTree& tree, Node n, Node root) {
    for (; n; n = tree.Parent(n))
        if (n == root) return true;
    return false;
}

// Moves s directly after t's subtree, at t's level: before t's next sibling, or last after it.
void MoveAfterSubtree(ItemTree& tree, Node s, Node t) {
    if (Node next = tree.NextSibling(t))
        tree.Move(s, next, AttachMode::Insert);
    else
        tree.Move(s, t, AttachMode::Add);
}

} // namespace

bool MoveUp(ItemTree& tree) {
    Node s = tree.Selected();
    if (!s) return false;
    if (Node prev = tree.PrevSibling(s)) {
        tree.Move(s, prev, AttachMode::Insert);
        return true;
    }
    if (Node parent = tree.Parent(s)) {
        tree.Move(s, parent, AttachMode::Insert);
        return true;
    }
    return false;
}

bool MoveDown(ItemTree& tree) {
    Node s = tree.Selected();
    if (!s) return false;
    if (Node next = tree.NextSibling(s)) {
        tree.Move(next, s, AttachMode::Insert);
        return true;
    }
    Node parent = tree.Parent(s);
    if (!parent) return false;
    if (!tree.HasChildren(s)) {
        // The item that follows s in tree order: the next sibling of its nearest ancestor that
        // has one. s lands directly before it.
        for (Node a = parent; a; a = tree.Parent(a)) {
            if (Node after = tree.NextSibling(a)) {
                tree.Move(s, after, AttachMode::Insert);
                return true;
            }
        }
    }
    // s is followed by its own sub-items, or by nothing: it leaves its parent, as Move up takes a
    // first sub-item out of its parent.
    MoveAfterSubtree(tree, s, parent);
    return true;
}

bool LevelIn(ItemTree& tree) {
    Node s = tree.Selected();
    Node prev = s ? tree.PrevSibling(s) : nullptr;
    if (!prev) return false;
    tree.Move(s, prev, AttachMode::AddChild);
    return true;
}

bool LevelOut(ItemTree& tree) {
    Node s = tree.Selected();
    Node parent = s ? tree.Parent(s) : nullptr;
    if (!parent) return false;
    MoveAfterSubtree(tree, s, parent);
    return true;
}

void ExpandAll(ItemTree& tree) {
    UpdateGuard update(tree);
    for (Node n = tree.First(); n; n = tree.Next(n))
        if (tree.HasChildren(n)) tree.SetExpanded(n, true);
}

void CollapseAll(ItemTree& tree) {
    UpdateGuard update(tree);
    for (Node n = tree.First(); n; n = tree.Next(n))
        if (tree.HasChildren(n)) tree.SetExpanded(n, false);
}

std::optional<Destination> AfterSubtree(const ItemTree& tree, Node item, Node target) {
    if (!target) {
        // Last at the top level: the last sibling of a top-level node other than the item.
        Node top = item;
        while (Node p = tree.Parent(top))
            top = p;
        if (top != item) return Destination{top, AttachMode::Add};
        if (Node next = tree.NextSibling(item)) return Destination{next, AttachMode::Add};
        return std::nullopt; // already the last top-level node
    }
    if (InSubtree(tree, target, item)) return std::nullopt;
    Node next = tree.NextSibling(target);
    if (next == item) return std::nullopt; // directly after target already
    if (next) return Destination{next, AttachMode::Insert};
    return Destination{target, AttachMode::Add};
}

std::optional<Destination> DropDestination(const ItemTree& tree, DropTarget at) {
    Node s = tree.Selected();
    if (!s) return std::nullopt;
    switch (at.area) {
    case DropArea::Item:
        if (!at.item) return std::nullopt;
        return AfterSubtree(tree, s, at.item);
    case DropArea::BelowLast:
        return AfterSubtree(tree, s, nullptr);
    case DropArea::Nowhere:
        break;
    }
    return std::nullopt;
}

bool Drop(ItemTree& tree, DropTarget at) {
    std::optional<Destination> d = DropDestination(tree, at);
    if (!d) return false;
    tree.Move(tree.Selected(), d->target, d->mode);
    return true;
}

bool PasteCut(ItemTree& tree, Node cut, Node target) {
    // Onto the cut item itself or one of its sub-items: nothing moves and the selection stays.
    if (target && InSubtree(tree, target, cut)) return false;
    std::optional<Destination> d = AfterSubtree(tree, cut, target);
    if (d) tree.Move(cut, d->target, d->mode);
    // The item now directly after the target (the tree view re-creates a moved node), or the
    // last top-level node.
    Node landed = target ? tree.NextSibling(target) : tree.First();
    if (!target)
        while (Node next = tree.NextSibling(landed))
            landed = next;
    tree.Select(landed);
    return d.has_value();
}

void SetSubtreeCutMarks(ItemTree& tree, Node root, bool cut) {
    UpdateGuard update(tree);
    tree.SetCutMark(root, cut);
    // Pre-order through root's subtree, never above it.
    Node n = tree.FirstChild(root);
    while (n) {
        tree.SetCutMark(n, cut);
        if (Node child = tree.FirstChild(n)) {
            n = child;
            continue;
        }
        while (n != root && !tree.NextSibling(n))
            n = tree.Parent(n);
        n = n == root ? nullptr : tree.NextSibling(n);
    }
}

} // namespace core
