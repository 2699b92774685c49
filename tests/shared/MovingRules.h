// One table of moves for every core::ItemTree: the commands that rearrange the list (and the paste
// of a cut item) must give the same tree, expanded states and selection on the in-memory tree and
// on the tree view.
//
// Use: include this header (after specialising TreeFactory if needed, as for the conformance
// suite), then
//     INSTANTIATE_TYPED_TEST_SUITE_P(Name, MovingRules, ::testing::Types<Tree>);
#pragma once

#include "ItemTreeConformance.h"
#include "core/Moving.h"

#include <functional>
#include <iterator>
#include <string>

// This fixture works like the conformance fixture but uses a deeper sample. Its absolute indexes
// are A 0, A1 1, A11 2, A12 3, A2 4, B 5, B1 6, B11 7, C 8, C1 9, C11 10.
template <class Tree> class MovingRules : public ::testing::Test {
public:
    MovingRules() : tree_(TreeFactory<Tree>::Make()) {}

    core::ItemTree& T() { return *tree_; }

    // Three branches, one of each depth: absolute indexes 0 to 10.
    void BuildSample() {
        tyvo_test::Build(
            T(), {"A", ".A1", "..A11", "..A12", ".A2", "B", ".B1", "..B11", "C", ".C1", "..C11"});
    }
    static constexpr const char* kSampleShape = "A(A1(A11 A12) A2) B(B1(B11)) C(C1(C11))";

    // The lookup follows the links. On a miss a non-fatal failure is recorded and nullptr is
    // returned, so the case goes on.
    core::Node N(const std::string& text) {
        core::Node n = tyvo_test::Find(T(), text);
        EXPECT_NE(n, nullptr) << "no node " << text;
        return n;
    }

    std::unique_ptr<core::ItemTree> tree_;
};

TYPED_TEST_SUITE_P(MovingRules);

TYPED_TEST_P(MovingRules, EachCommandGivesItsTreeStatesAndSelection) {
    using core::DropArea;
    using Fixture = MovingRules<TypeParam>;
    using Command = std::function<bool(core::ItemTree&, Fixture&)>;
    const Command up = [](auto& t, auto&) { return core::MoveUp(t); };
    const Command down = [](auto& t, auto&) { return core::MoveDown(t); };
    const Command in = [](auto& t, auto&) { return core::LevelIn(t); };
    const Command out = [](auto& t, auto&) { return core::LevelOut(t); };
    // ExpandAll and CollapseAll return nothing. They report false here because they leave the
    // shape unchanged, which is what the check on the moved flag requires.
    const Command expandAll = [](auto& t, auto&) {
        core::ExpandAll(t);
        return false;
    };
    const Command collapseAll = [](auto& t, auto&) {
        core::CollapseAll(t);
        return false;
    };
    // The target text is kept and looked up only when the command runs, because each case rebuilds
    // the tree and the nodes of earlier cases are gone.
    auto dropOn = [](const char* text) -> Command {
        return [text](auto& t, auto& f) { return core::Drop(t, {DropArea::Item, f.N(text)}); };
    };
    const Command dropBelow = [](auto& t, auto&) {
        return core::Drop(t, {DropArea::BelowLast, nullptr});
    };
    // With DropArea::Nowhere the node given must be ignored: B is passed, yet nothing may land.
    const Command dropNowhere = [](auto& t, auto& f) {
        return core::Drop(t, {DropArea::Nowhere, f.N("B")});
    };

    const char* sample = Fixture::kSampleShape;
    const char* all = "A A1 B B1 C C1"; // every node with sub-items
    struct Case {
        const char* name;
        const char* selected;
        bool open; // everything expanded before the command (else only the selection's parents)
        Command command;
        const char* shape;
        const char* expanded; // after the command
    };
    // The expected results follow the case names. For example, in "down takes a last sub-item two
    // levels out", B11 is the last child of B1, which is the last child of B, so it lands right
    // after B at the top level. B1 is then childless and leaves the expanded list, giving "A A1 B
    // C C1".
    const Case cases[] = {
        {"up swaps with the previous sibling, which stays open", "B", true, up,
         "B(B1(B11)) A(A1(A11 A12) A2) C(C1(C11))", "A A1 C C1"},
        {"up takes a first sub-item above its parent", "A11", true, up,
         "A(A11 A1(A12) A2) B(B1(B11)) C(C1(C11))", all},
        {"up on the first top-level item", "A", true, up, sample, all},

        {"down swaps with the next sibling, which comes out collapsed", "A", true, down,
         "B(B1(B11)) A(A1(A11 A12) A2) C(C1(C11))", "A A1 C C1"},
        {"down takes a last sub-item one level out", "A2", true, down,
         "A(A1(A11 A12)) A2 B(B1(B11)) C(C1(C11))", all},
        {"down takes a last sub-item two levels out", "B11", true, down,
         "A(A1(A11 A12) A2) B(B1) B11 C(C1(C11))", "A A1 B C C1"},
        {"down takes a last sub-item with sub-items after its parent", "B1", true, down,
         "A(A1(A11 A12) A2) B B1(B11) C(C1(C11))", "A A1 C C1"},
        {"down takes a sub-item of the last branch after its parent", "C11", true, down,
         "A(A1(A11 A12) A2) B(B1(B11)) C(C1 C11)", "A A1 B B1 C"},
        {"down on the last top-level item", "C", true, down, sample, all},

        {"in makes the last sub-item of the previous sibling, which opens", "B", false, in,
         "A(A1(A11 A12) A2 B(B1(B11))) C(C1(C11))", "A"},
        {"in on the first of its siblings", "A1", true, in, sample, all},

        {"out puts a middle sub-item after its parent; the rest stay", "A11", true, out,
         "A(A1(A12) A11 A2) B(B1(B11)) C(C1(C11))", all},
        {"out of a parent without a next sibling", "B11", true, out,
         "A(A1(A11 A12) A2) B(B1 B11) C(C1(C11))", "A A1 B C C1"},
        {"out on a top-level item", "C", true, out, sample, all},

        {"expand all", "B", false, expandAll, sample, all},
        {"collapse all", "A", true, collapseAll, sample, ""},

        {"drop on an item lands after its subtree", "A11", true, dropOn("B"),
         "A(A1(A12) A2) B(B1(B11)) A11 C(C1(C11))", all},
        {"drop on a last sub-item lands after it, never under it", "C", true, dropOn("A2"),
         "A(A1(A11 A12) A2 C(C1(C11))) B(B1(B11))", "A A1 B B1"},
        {"drop below the last item makes it the last top-level item", "A1", true, dropBelow,
         "A(A2) B(B1(B11)) C(C1(C11)) A1(A11 A12)", "A B B1 C C1"},
        {"drop below the last item, of a top-level item", "B", true, dropBelow,
         "A(A1(A11 A12) A2) C(C1(C11)) B(B1(B11))", "A A1 C C1"},
        {"drop below the last item, of the last top-level item", "C", true, dropBelow, sample, all},
        {"drop on itself", "A1", true, dropOn("A1"), sample, all},
        {"drop on one of its sub-items", "A1", true, dropOn("A12"), sample, all},
        {"drop on its previous sibling", "A2", true, dropOn("A1"), sample, all},
        {"drop where nothing lands", "A1", true, dropNowhere, sample, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = this->T();
        t.Clear();
        this->BuildSample();
        // With open false, ExpandAll is skipped, so only the ancestors that Select opens are
        // expanded. In the "in" case, B is top-level and opens nothing, and the "A" that is
        // expected afterwards comes from the command itself.
        if (c.open) core::ExpandAll(t);
        t.Select(this->N(c.selected));

        bool moved = c.command(t, *this);

        EXPECT_EQ(tyvo_test::Shape(t), c.shape);
        // A command must return true exactly when the shape changed, so each case whose shape is
        // the sample expects false.
        EXPECT_EQ(moved, std::string(c.shape) != sample);
        EXPECT_EQ(tyvo_test::ExpandedNodes(t), c.expanded);
        // In every case the selection stays on the item that was selected, wherever that item ends
        // up.
        EXPECT_EQ(t.Text(t.Selected()), c.selected);
    }
}

TYPED_TEST_P(MovingRules, WithoutASelectionNothingMoves) {
    using core::DropArea;
    using Command = std::function<bool(core::ItemTree&)>;
    // The position of each command matters: the loop below skips index 5 on an empty list, because
    // that command needs a node at index 0.
    const Command commands[] = {
        [](auto& t) { return core::MoveUp(t); },
        [](auto& t) { return core::MoveDown(t); },
        [](auto& t) { return core::LevelIn(t); },
        [](auto& t) { return core::LevelOut(t); },
        [](auto& t) {
            return core::Drop(t, {DropArea::BelowLast, nullptr});
        },
        [](auto& t) {
            return core::Drop(t, {DropArea::Item, t.NodeAt(0)});
        },
    };
    auto& t = this->T();
    for (bool empty : {true, false}) {
        for (size_t i = 0; i < std::size(commands); ++i) {
            SCOPED_TRACE((empty ? "empty list, command " : "no selection, command ") +
                         std::to_string(i));
            t.Clear();
            if (!empty) this->BuildSample();
            // The skip comes after Clear, so the empty list is still set up for that case and only
            // the command is left out.
            if (empty && i == 5) continue; // no item to drop on
            EXPECT_FALSE(commands[i](t));
            EXPECT_EQ(tyvo_test::Shape(t), empty ? "" : this->kSampleShape);
            EXPECT_EQ(t.Selected(), nullptr);
        }
    }
    // The last loop pass is the non-empty one, so the sample is in place and unselected when
    // ExpandAll and CollapseAll run.
    core::ExpandAll(t); // a list without a selection opens and closes all the same
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "A A1 B B1 C C1");
    core::CollapseAll(t);
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "");
}

// The cut item lands directly after the target's subtree, at the target's level, and is selected.
TYPED_TEST_P(MovingRules, PasteOfACutItemLandsAfterTheTargetsSubtree) {
    using Fixture = MovingRules<TypeParam>;
    // In each case row, selected is the item expected to hold the selection after the paste. In
    // "onto one of its own sub-items" nothing moves and the selection stays on the target A12.
    const char* sample = Fixture::kSampleShape;
    struct Case {
        const char* name;
        const char* cut;
        const char* target; // nullptr: no selected item
        const char* shape;
        const char* selected;
    };
    const Case cases[] = {
        {"onto a top-level item", "A1", "B", "A(A2) B(B1(B11)) A1(A11 A12) C(C1(C11))", "A1"},
        {"onto a last sub-item, never under it", "C", "A2",
         "A(A1(A11 A12) A2 C(C1(C11))) B(B1(B11))", "C"},
        {"onto its own parent: after the parent's subtree", "A11", "A1",
         "A(A1(A12) A11 A2) B(B1(B11)) C(C1(C11))", "A11"},
        {"onto its previous sibling: where it stands", "A2", "A1", sample, "A2"},
        {"onto itself", "A1", "A1", sample, "A1"},
        {"onto one of its own sub-items", "A1", "A12", sample, "A12"},
        {"without a target: last at the top level", "B1", nullptr,
         "A(A1(A11 A12) A2) B C(C1(C11)) B1(B11)", "B1"},
        {"without a target, the last top-level item", "C", nullptr, sample, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = this->T();
        t.Clear();
        this->BuildSample();
        // Everything is expanded before the paste, so the check below on a moved item shows that
        // the paste itself collapses it.
        core::ExpandAll(t);
        // The target is also selected, or nothing is selected when the row has no target.
        t.Select(c.target ? this->N(c.target) : nullptr);

        // The return value must be true exactly when the shape changes, as for the move commands.
        bool moved = core::PasteCut(t, this->N(c.cut), c.target ? this->N(c.target) : nullptr);

        EXPECT_EQ(tyvo_test::Shape(t), c.shape);
        EXPECT_EQ(moved, std::string(c.shape) != sample);
        ASSERT_NE(t.Selected(), nullptr);
        EXPECT_EQ(t.Text(t.Selected()), c.selected);
        if (moved) {
            EXPECT_FALSE(t.Expanded(t.Selected())) << "a moved item shows collapsed";
        }
    }
}

TYPED_TEST_P(MovingRules, CutMarksCoverExactlyTheSubtree) {
    // The marked texts are listed in pre-order and joined by single spaces.
    auto marked = [](core::ItemTree& t) {
        std::string out;
        for (core::Node n : tyvo_test::PreOrder(t))
            if (t.CutMark(n)) out += (out.empty() ? "" : " ") + t.Text(n);
        return out;
    };
    const struct {
        const char* root;
        const char* marked;
    } cases[] = {
        {"A", "A A1 A11 A12 A2"}, {"A1", "A1 A11 A12"}, {"A12", "A12"},
        {"B1", "B1 B11"},         {"C", "C C1 C11"},
    };
    auto& t = this->T();
    this->BuildSample();
    // The tree is built only once. Each case clears its own marks again, so the next case starts
    // with no node marked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // A single call marks the root and every descendant and nothing else. For B1 that is B1
        // and B11, leaving B unmarked.
        core::SetSubtreeCutMarks(t, this->N(c.root), true);
        EXPECT_EQ(marked(t), c.marked);
        core::SetSubtreeCutMarks(t, this->N(c.root), false);
        EXPECT_EQ(marked(t), "");
    }
}

// Every TYPED_TEST_P of this suite must be named here before the suite can be instantiated for a
// tree type.
REGISTER_TYPED_TEST_SUITE_P(MovingRules, EachCommandGivesItsTreeStatesAndSelection,
                            WithoutASelectionNothingMoves,
                            PasteOfACutItemLandsAfterTheTargetsSubtree,
                            CutMarksCoverExactlyTheSubtree);
