/*
 * An in-memory ItemTree: each node is a heap Item linked to its parent, its first and last child
 * and its neighbouring siblings, and the forest helpers do the linking, unlinking, subtree
 * deletion and ancestry checks against the firstTop_/lastTop_ top-level list. A Node handle is the
 * Item pointer cast, so no lookup is needed to reach a node's data. count_ is raised once per
 * added item and lowered by what DeleteSubtree returns. The selection is a single Item pointer
 * that collapsing, moving and removing shift onto a node that stays visible.
 */
#include "core/MemoryTree.h"

#include "core/Forest.h"

namespace core {

// The stored expanded flag can be true on a childless item; Expanded reads it as false unless a
// first child exists.
struct MemoryTree::Item {
    std::string text;
    std::unique_ptr<TItemRec> record;
    Item* parent = nullptr;
    Item* first = nullptr;
    Item* last = nullptr;
    Item* prev = nullptr;
    Item* next = nullptr;
    bool expanded = false;
    bool cut = false;
};

// Frees every item, and with it every record its unique_ptr owns.
MemoryTree::~MemoryTree() {
    DoClear();
}

MemoryTree::Item* MemoryTree::ItemOf(Node n) {
    return reinterpret_cast<Item*>(n);
}
Node MemoryTree::NodeOf(Item* item) {
    return reinterpret_cast<Node>(item);
}

Node MemoryTree::First() const {
    return NodeOf(firstTop_);
}

Node MemoryTree::Parent(Node n) const {
    return n ? NodeOf(ItemOf(n)->parent) : nullptr;
}

Node MemoryTree::FirstChild(Node n) const {
    return n ? NodeOf(ItemOf(n)->first) : nullptr;
}

Node MemoryTree::NextSibling(Node n) const {
    return n ? NodeOf(ItemOf(n)->next) : nullptr;
}

Node MemoryTree::PrevSibling(Node n) const {
    return n ? NodeOf(ItemOf(n)->prev) : nullptr;
}

// Counts the steps to the root starting from -1: a top-level node gives 0, a grandchild 2, and
// nullptr gives -1.
int MemoryTree::Level(Node n) const {
    int level = -1;
    for (Item* i = ItemOf(n); i; i = i->parent)
        ++level;
    return level;
}

std::string MemoryTree::Text(Node n) const {
    return n ? ItemOf(n)->text : std::string();
}

void MemoryTree::SetText(Node n, const std::string& text) {
    if (n) ItemOf(n)->text = text;
}

void MemoryTree::AppendText(Node n, std::string& out) const {
    if (n) out += ItemOf(n)->text;
}

// With nullptr, only an empty text matches, as Text(nullptr) would compare.
bool MemoryTree::TextEquals(Node n, std::string_view text) const {
    return n ? ItemOf(n)->text == text : text.empty();
}

TItemRec* MemoryTree::Record(Node n) const {
    return n ? ItemOf(n)->record.get() : nullptr;
}

void MemoryTree::SetRecord(Node n, std::unique_ptr<TItemRec> rec) {
    if (n) ItemOf(n)->record = std::move(rec);
}

bool MemoryTree::Expanded(Node n) const {
    // A node whose children were all removed reads as collapsed even though its flag was never
    // cleared.
    return n && ItemOf(n)->expanded && ItemOf(n)->first != nullptr;
}

void MemoryTree::SetExpanded(Node n, bool expanded) {
    Item* item = ItemOf(n);
    if (!item) return;
    if (expanded) {
        if (item->first) item->expanded = true;
        return;
    }
    item->expanded = false;
    // A collapsed node hides its descendants; the selection does not stay hidden.
    if (selected_ && selected_ != item && IsInSubtree(selected_, item)) selected_ = item;
}

Node MemoryTree::Selected() const {
    return NodeOf(selected_);
}

// Each ancestor has at least this child, so setting their flags directly leaves them all reading
// as expanded; nullptr only clears the selection.
void MemoryTree::Select(Node n) {
    selected_ = ItemOf(n);
    if (!selected_) return;
    for (Item* a = selected_->parent; a; a = a->parent)
        a->expanded = true;
}

bool MemoryTree::CutMark(Node n) const {
    return n && ItemOf(n)->cut;
}

void MemoryTree::SetCutMark(Node n, bool cut) {
    if (n) ItemOf(n)->cut = cut;
}

Node MemoryTree::DoAddChild(Node parent, const std::string& text) {
    auto* item = new Item;
    item->text = text;
    Link(item, ItemOf(parent), nullptr);
    ++count_;
    return NodeOf(item);
}

Node MemoryTree::DoInsertBefore(Node sibling, const std::string& text) {
    Item* before = ItemOf(sibling);
    auto* item = new Item;
    item->text = text;
    Link(item, before ? before->parent : nullptr, before);
    ++count_;
    return NodeOf(item);
}

void MemoryTree::DoMove(Node n, Node target, AttachMode mode) {
    Item* x = ItemOf(n);
    Item* d = ItemOf(target);
    if (!x) return;
    // IsInSubtree also holds when target is n itself, which this check relies on.
    if (d && IsInSubtree(d, x)) return; // onto itself or into its own subtree

    Item* parent = nullptr;
    Item* before = nullptr;
    switch (mode) {
    case AttachMode::Add:
        parent = d ? d->parent : nullptr;
        break;
    case AttachMode::AddFirst:
        parent = d ? d->parent : nullptr;
        // With no parent, the first top-level node is the target's first sibling.
        before = parent ? parent->first : firstTop_;
        break;
    case AttachMode::AddChild:
        parent = d;
        break;
    case AttachMode::AddChildFirst:
        parent = d;
        before = parent ? parent->first : firstTop_;
        break;
    case AttachMode::Insert:
        parent = d ? d->parent : nullptr;
        before = d;
        break;
    }
    // For example, Insert before x or before x's next sibling, or Add when x is already last
    // (before and x->next both null), changes nothing.
    if (x->parent == parent && (before == x || x->next == before)) return; // already there

    Unlink(x);
    Link(x, parent, before);

    // The moved subtree comes out collapsed, as freshly inserted nodes do; a selection inside it
    // moves up to the moved node so that it does not stay hidden.
    for (Item* i = x;;) {
        i->expanded = false;
        if (i->first) {
            i = i->first;
            continue;
        }
        while (i != x && !i->next)
            i = i->parent;
        if (i == x) break;
        i = i->next;
    }
    if (selected_ && selected_ != x && IsInSubtree(selected_, x)) selected_ = x;
    // The parent now holds x as a child, so the flag makes it read as expanded.
    if (parent) parent->expanded = true;
}

void MemoryTree::DoRemove(Node n) {
    Item* item = ItemOf(n);
    if (!item) return;
    if (selected_ && IsInSubtree(selected_, item)) {
        // The next sibling, previous sibling or parent all survive the removal; a lone top-level
        // node leaves no selection.
        selected_ = item->next ? item->next : item->prev ? item->prev : item->parent;
    }
    Unlink(item);
    count_ -= DeleteSubtree(item);
}

void MemoryTree::DoClear() {
    selected_ = nullptr;
    // Removes top-level subtrees one at a time until none is left, bringing count_ back down by
    // each subtree's size.
    while (Item* top = firstTop_) {
        Unlink(top);
        count_ -= DeleteSubtree(top);
    }
}

void MemoryTree::Link(Item* item, Item* parent, Item* before) {
    core::forest::Link(firstTop_, lastTop_, item, parent, before);
}

void MemoryTree::Unlink(Item* item) {
    core::forest::Unlink(firstTop_, lastTop_, item);
}

int MemoryTree::DeleteSubtree(Item* root) {
    return core::forest::DeleteSubtree(root);
}

bool MemoryTree::IsInSubtree(const Item* item, const Item* root) {
    return core::forest::IsInSubtree(item, root);
}

} // namespace core
