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

std::optional<Destination> DropDestination(const ItemTree& tree, DropTarget at) {
    Node s = tree.Selected();
    if (!s) return std::nullopt;
    switch (at.area) {
    case DropArea::Item: {
        Node t = at.item;
        if (!t || InSubtree(tree, t, s)) return std::nullopt;
        Node next = tree.NextSibling(t);
        if (next == s) return std::nullopt; // dropped on its previous sibling: already there
        if (next) return Destination{next, AttachMode::Insert};
        return Destination{t, AttachMode::Add};
    }
    case DropArea::BelowLast: {
        // Last at the top level: the last sibling of a top-level node other than s itself.
        Node top = s;
        while (Node p = tree.Parent(top))
            top = p;
        if (top != s) return Destination{top, AttachMode::Add};
        if (Node next = tree.NextSibling(s)) return Destination{next, AttachMode::Add};
        return std::nullopt; // already the last top-level node
    }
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

} // namespace core
