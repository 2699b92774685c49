// The item tree: the node operations the document needs, shared by the tree view and MemoryTree.
#pragma once

#include "core/Records.h"

#include <memory>
#include <string>
#include <string_view>

namespace core {

// An opaque node handle; nullptr means "no node".
struct NodeTag;
using Node = NodeTag*;

// Where Move puts a node relative to its target (the tree view's attach modes).
enum class AttachMode {
    Add,           // as the last sibling of the target
    AddFirst,      // as the first sibling of the target
    AddChild,      // as the last child of the target
    AddChildFirst, // as the first child of the target
    Insert,        // directly before the target
};

// Nodes are numbered by absolute index: their 0-based position in depth-first pre-order.
// The public operations are non-virtual and keep the index-lookup cache valid; an implementation
// provides the Do* operations.
class ItemTree {
public:
    virtual ~ItemTree() = default;
    ItemTree() = default;
    ItemTree(const ItemTree&) = delete;
    ItemTree& operator=(const ItemTree&) = delete;

    // --- navigation ---
    virtual int Count() const = 0;
    virtual Node First() const = 0;        // absolute index 0, or nullptr
    Node Next(Node n) const;               // next in pre-order, or nullptr
    Node Prev(Node n) const;               // previous in pre-order, or nullptr
    virtual Node Parent(Node n) const = 0; // nullptr for a top-level node
    virtual Node FirstChild(Node n) const = 0;
    virtual Node NextSibling(Node n) const = 0;
    virtual Node PrevSibling(Node n) const = 0;
    virtual int Level(Node n) const = 0; // 0 for a top-level node
    bool HasChildren(Node n) const { return FirstChild(n) != nullptr; }

    // The node at absolute index i; throws Error("Invalid index") outside 0..Count()-1.
    // Keeps the last node looked up: an index one away from the last is reached in one step.
    Node NodeAt(int index) const;
    // The absolute index of a node (-1 for nullptr).
    int IndexOf(Node n) const;

    // --- structure (each of these keeps the lookup cache sound) ---
    // Adds a node as the last child of parent, or as the last top-level node when parent is null.
    Node AddChild(Node parent, const std::string& text);
    // Adds a node directly before sibling, at sibling's level.
    Node InsertBefore(Node sibling, const std::string& text);
    // Adds a node as the last sibling of sibling.
    Node AddLastSibling(Node sibling, const std::string& text) {
        return AddChild(Parent(sibling), text);
    }
    // Moves a node with its subtree, texts and records; the node keeps its selected state. A move
    // onto the node itself or into its own subtree, or onto its present place, does nothing.
    // Otherwise the moved subtree comes out collapsed (it is re-inserted) and its new parent is
    // expanded.
    void Move(Node n, Node target, AttachMode mode);
    // Removes a node with its subtree, releasing their records.
    void Remove(Node n);
    // Releases every record, then removes all nodes.
    void Clear();

    // --- per-node values ---
    virtual std::string Text(Node n) const = 0;
    virtual void SetText(Node n, const std::string& text) = 0;
    // Text(n) appended to out, and compared with text: a tree holding its texts does both without
    // a copy (whole lists are written and compared this way).
    virtual void AppendText(Node n, std::string& out) const { out += Text(n); }
    virtual bool TextEquals(Node n, std::string_view text) const { return Text(n) == text; }
    // The node's record, or nullptr when it has none. The tree owns the records.
    virtual TItemRec* Record(Node n) const = 0;
    virtual void SetRecord(Node n, std::unique_ptr<TItemRec> rec) = 0;
    virtual bool Expanded(Node n) const = 0;
    // Expanding a node without children leaves it unexpanded, as the tree view does.
    virtual void SetExpanded(Node n, bool expanded) = 0;
    // Single selection. Selecting a node expands its collapsed ancestors; nullptr clears it.
    virtual Node Selected() const = 0;
    virtual void Select(Node n) = 0;
    bool IsSelected(Node n) const { return n != nullptr && Selected() == n; }
    virtual bool CutMark(Node n) const = 0;
    virtual void SetCutMark(Node n, bool cut) = 0;

    // Suspend and resume screen updates (no-ops for a tree without a screen).
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // A restore that keeps the nodes that did not change ends with this, so that a screen shows
    // the tree as it shows a tree built afresh: scrolled to the first node and from there to the
    // selected one, the selection reported as new. No-op for a tree without a screen.
    virtual void ViewAsRebuilt() {}

protected:
    virtual Node DoAddChild(Node parent, const std::string& text) = 0;
    virtual Node DoInsertBefore(Node sibling, const std::string& text) = 0;
    virtual void DoMove(Node n, Node target, AttachMode mode) = 0;
    virtual void DoRemove(Node n) = 0;
    virtual void DoClear() = 0;
    // Drops the lookup cache; an implementation calls it if its nodes change behind the operations
    // above (the tree view's own drag and drop, say).
    void InvalidateLookup() const {
        lastNode_ = nullptr;
        lastIndex_ = -1;
    }

private:
    mutable Node lastNode_ = nullptr;
    mutable int lastIndex_ = -1;
};

// Keeps Begin/EndUpdate paired, also when the work in between throws.
class UpdateGuard {
public:
    explicit UpdateGuard(ItemTree& tree) : tree_(tree) { tree_.BeginUpdate(); }
    ~UpdateGuard() { tree_.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    ItemTree& tree_;
};

// The category of a node: its record's, or newItemPriority for a node without a record.
int32_t CategoryOf(const ItemTree& tree, Node n, int32_t newItemPriority);

// Releases every node's record, in absolute order, then removes all nodes.
inline void ClearItems(ItemTree& tree) {
    tree.Clear();
}

} // namespace core
