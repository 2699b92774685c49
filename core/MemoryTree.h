// An item tree held in memory that behaves like the tree view: for tests, benchmarks and fuzzing.
#pragma once

#include "core/ItemTree.h"

namespace core {

// Nodes are kept as an intrusive tree (parent, first and last child, previous and next sibling),
// so adding, inserting, moving and removing are O(1) apart from the nodes removed, and Count() is
// O(1). It follows the tree view where the two could differ:
// - a node without children is never expanded; a node that loses its last child collapses;
// - selecting a node expands its collapsed ancestors;
// - collapsing a node whose descendant is selected selects the collapsed node;
// - removing the selected node (or an ancestor of it) selects the removed node's next sibling,
//   else its previous sibling, else its parent, else nothing;
// - Move follows the move rules of the list window: a move into the node's own subtree or onto
//   its present place does nothing; otherwise the new parent is expanded and the moved subtree
//   comes out collapsed, and the moved node keeps its selected state.
class MemoryTree final : public ItemTree {
public:
    MemoryTree() = default;
    ~MemoryTree() override;

    int Count() const override { return count_; }
    Node First() const override;
    Node Parent(Node n) const override;
    Node FirstChild(Node n) const override;
    Node NextSibling(Node n) const override;
    Node PrevSibling(Node n) const override;
    int Level(Node n) const override;

    std::string Text(Node n) const override;
    void SetText(Node n, const std::string& text) override;
    void AppendText(Node n, std::string& out) const override;
    bool TextEquals(Node n, std::string_view text) const override;
    TItemRec* Record(Node n) const override;
    void SetRecord(Node n, std::unique_ptr<TItemRec> rec) override;
    bool Expanded(Node n) const override;
    void SetExpanded(Node n, bool expanded) override;
    Node Selected() const override;
    void Select(Node n) override;
    bool CutMark(Node n) const override;
    void SetCutMark(Node n, bool cut) override;

    // How often BeginUpdate and EndUpdate were called (tests check that they stay paired).
    int UpdateDepth() const { return updateDepth_; }
    void BeginUpdate() override { ++updateDepth_; }
    void EndUpdate() override { --updateDepth_; }

protected:
    Node DoAddChild(Node parent, const std::string& text) override;
    Node DoInsertBefore(Node sibling, const std::string& text) override;
    void DoMove(Node n, Node target, AttachMode mode) override;
    void DoRemove(Node n) override;
    void DoClear() override;

private:
    struct Item;

    static Item* ItemOf(Node n);
    static Node NodeOf(Item* item);
    // Links a detached item in: as a child of parent (nullptr: top level), before `before`
    // (nullptr: as the last one).
    void Link(Item* item, Item* parent, Item* before);
    void Unlink(Item* item);
    // Deletes a detached subtree without recursion (trees can be deep) and returns its size.
    static int DeleteSubtree(Item* root);
    static bool IsInSubtree(const Item* item, const Item* root);

    Item* firstTop_ = nullptr;
    Item* lastTop_ = nullptr;
    Item* selected_ = nullptr;
    int count_ = 0;
    int updateDepth_ = 0;
};

} // namespace core
