// The rules of the commands that rearrange the list: move up and down, a level in and out, drag
// and drop, expand and collapse all, and the paste of a cut item. Each acts on the selected node,
// which moves with its sub-items through ItemTree::Move (so a moved subtree comes out collapsed
// under an open parent).
#pragma once

#include "core/ItemTree.h"

#include <optional>

namespace core {

// Each of the four returns whether anything moved; without a selected node nothing does. The
// selection stays on the node it was on (the tree view re-creates a moved node: read the
// selection again afterwards).

// Before its previous sibling; a first sub-item goes directly above its parent.
bool MoveUp(ItemTree& tree);
// Swaps with its next sibling, which is the node moved (so the sibling, not the selected node,
// comes out collapsed). A last sub-item without sub-items of its own goes directly after the
// subtree of its nearest ancestor that has a next sibling; any other last sub-item goes directly
// after its parent's subtree. The last top-level node stays where it is.
bool MoveDown(ItemTree& tree);
// Becomes the last child of its previous sibling, which opens.
bool LevelIn(ItemTree& tree);
// Goes directly after its parent's subtree, at the parent's level; the siblings that followed it
// stay under the parent.
bool LevelOut(ItemTree& tree);

// Every node at every level.
void ExpandAll(ItemTree& tree);
void CollapseAll(ItemTree& tree);

// Where a drop point lies, as the drop rules tell places apart.
enum class DropArea {
    Item,      // on an item's label or in its indent area
    BelowLast, // the empty area below the last item
    Nowhere,   // on an expand button, right of a label, outside the tree
};

struct DropTarget {
    DropArea area = DropArea::Nowhere;
    Node item = nullptr; // the item on that line (DropArea::Item)
};

// A move's arguments: ItemTree::Move(selected, target, mode).
struct Destination {
    Node target = nullptr;
    AttachMode mode = AttachMode::Insert;
};

// Where `item` lands when it goes directly after target's subtree, at target's level (a drop or a
// paste onto target); with no target, last at the top level. nullopt when nothing moves: target is
// the item itself or lies in its subtree, or the item stands there already.
std::optional<Destination> AfterSubtree(const ItemTree& tree, Node item, Node target);

// Where a drop puts the selected node: directly after the subtree of the item dropped on, at its
// level, or last at the top level for a drop below the last item. nullopt when the drop moves
// nothing (no selection, a drop on the node itself, one of its sub-items or its previous sibling,
// or at a point that takes no drops).
std::optional<Destination> DropDestination(const ItemTree& tree, DropTarget at);
// Makes that move; returns whether anything moved.
bool Drop(ItemTree& tree, DropTarget at);

// Paste of a cut item: `cut` with its sub-items goes directly after target's subtree, at target's
// level (last at the top level without a target), and is selected. Onto the cut item itself or
// one of its sub-items nothing moves and the selection stays. Returns whether anything moved.
bool PasteCut(ItemTree& tree, Node cut, Node target);

// Sets or clears the cut mark of root and of every node in its subtree, and no other.
void SetSubtreeCutMarks(ItemTree& tree, Node root, bool cut);

} // namespace core
