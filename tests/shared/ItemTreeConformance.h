// One test suite for every core::ItemTree: the in-memory tree and the tree view must agree.
//
// Use: include this header, specialise TreeFactory for the tree type if it cannot be made by
// std::make_unique<Tree>() (a tree view needs a parent window: return an object that owns both,
// derived from the tree type), then
//     INSTANTIATE_TYPED_TEST_SUITE_P(Name, ItemTreeConformance, ::testing::Types<Tree>);
#pragma once

#include "core/Error.h"
#include "core/ItemTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Each fixture object calls Make once, and every test expects to start from an empty tree, so a
// specialisation must return a new, empty tree on each call. The returned pointer is dereferenced
// without a check, so it must not be null.
template <class Tree> struct TreeFactory {
    static std::unique_ptr<core::ItemTree> Make() { return std::make_unique<Tree>(); }
};

namespace tyvo_test {

// Adds nodes with AddChild only; each line's leading dots give its level: {"A", ".A1", "B"}.
inline void Build(core::ItemTree& tree, std::initializer_list<const char*> lines) {
    // path[k] holds the node most recently added at level k. Resizing to the line's level drops
    // the deeper entries, so path[level - 1] is the parent. For {"A", ".A1", "..A11", "..A12"}
    // path goes [A], [A A1], [A A1 A11], then is cut to [A A1] before A12 is pushed. Each line may
    // be at most one level deeper than the line before it.
    std::vector<core::Node> path;
    for (const char* line : lines) {
        std::string s(line);
        // find_first_not_of gives npos for a line made only of dots, and min caps that at the
        // line's length. So "..." becomes a level-2 node with empty text.
        size_t level = std::min(s.find_first_not_of('.'), s.size());
        path.resize(level);
        // A level-0 line passes nullptr, which makes the node the last one at the top level. The
        // new node then takes the last slot of path, ready to be the parent of a deeper line that
        // follows.
        path.push_back(tree.AddChild(level ? path[level - 1] : nullptr, s.substr(level)));
    }
}

// The forest as the sibling links show it: "A(A1(A11 A12) A2) B".
inline std::string Shape(const core::ItemTree& tree) {
    // The tree is read only through First, FirstChild, NextSibling and Text, so the string shows
    // the links and not the index numbering. An empty tree gives "".
    std::string out;
    // The lambda is held in a std::function so that it can call itself once for each nested chain
    // of children.
    std::function<void(core::Node)> siblings = [&](core::Node n) {
        // first is true only for the head of a chain, so a space separates siblings but none goes
        // before the first one or after a '(' .
        for (bool first = true; n; n = tree.NextSibling(n), first = false) {
            if (!first) out += ' ';
            out += tree.Text(n);
            if (core::Node c = tree.FirstChild(n)) {
                out += '(';
                siblings(c);
                out += ')';
            }
        }
    };
    siblings(tree.First());
    return out;
}

// The texts in absolute order as NodeAt gives them, with a dot per level: "A|.A1|..A11".
inline std::string ByIndex(const core::ItemTree& tree) {
    // Only Count, NodeAt, Level and Text are used here. Setting this string beside Shape therefore
    // checks that the absolute numbering agrees with the links. An empty tree gives "".
    std::string out;
    for (int i = 0; i < tree.Count(); ++i) {
        core::Node n = tree.NodeAt(i);
        if (i) out += '|';
        // The level becomes that many leading dots. A12 at level 2 prints "..A12", which mirrors
        // the input syntax of Build.
        out += std::string(static_cast<size_t>(tree.Level(n)), '.') + tree.Text(n);
    }
    return out;
}

// The nodes in pre-order, found by following the links (no index lookup).
inline std::vector<core::Node> PreOrder(const core::ItemTree& tree) {
    // A parent is pushed before its children, and its whole subtree comes before its next sibling.
    // The position of a node in this vector is therefore the absolute index that NodeAt and
    // IndexOf are expected to use.
    std::vector<core::Node> out;
    std::function<void(core::Node)> walk = [&](core::Node n) {
        for (; n; n = tree.NextSibling(n)) {
            out.push_back(n);
            walk(tree.FirstChild(n));
        }
    };
    walk(tree.First());
    return out;
}

// The first node with this text (by the links); nullptr if none.
inline core::Node Find(const core::ItemTree& tree, const std::string& text) {
    // This is a linear search in pre-order, so if two nodes share a text the one nearer the top
    // wins. The sample trees use distinct texts, so each lookup is unambiguous.
    for (core::Node n : PreOrder(tree))
        if (tree.Text(n) == text) return n;
    return nullptr;
}

// The texts of the expanded nodes, in pre-order: "A A1".
inline std::string ExpandedNodes(const core::ItemTree& tree) {
    std::string out;
    for (core::Node n : PreOrder(tree))
        if (tree.Expanded(n)) out += (out.empty() ? "" : " ") + tree.Text(n);
    return out;
}

// The check passes only when NodeAt throws core::Error with exactly the message "Invalid index".
// If a node is returned instead, a non-fatal failure is recorded. An exception of any other type
// is not caught here.
inline void ExpectInvalidIndex(const core::ItemTree& tree, int index) {
    try {
        tree.NodeAt(index);
        ADD_FAILURE() << "NodeAt(" << index << ") did not fail";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid index") << "index " << index;
    }
}

} // namespace tyvo_test

// Public members: the tables of cases call them from lambdas.
template <class Tree> class ItemTreeConformance : public ::testing::Test {
public:
    // gtest builds a new fixture for each test, so each test starts with a fresh tree. Tests that
    // loop over a table of cases call Clear and BuildSample for each case instead.
    ItemTreeConformance() : tree_(TreeFactory<Tree>::Make()) {}

    core::ItemTree& T() { return *tree_; }

    // The sample list most tests start from (absolute indexes 0 to 7).
    void BuildSample() {
        // The absolute indexes are A 0, A1 1, A11 2, A12 3, A2 4, B 5, B1 6, C 7.
        tyvo_test::Build(T(), {"A", ".A1", "..A11", "..A12", ".A2", "B", ".B1", "C"});
    }
    static constexpr const char* kSampleShape = "A(A1(A11 A12) A2) B(B1) C";

    // The node is found by its text through the links. On a miss a non-fatal failure is recorded
    // and nullptr is returned, so the test goes on and later calls receive nullptr.
    core::Node N(const std::string& text) {
        core::Node n = tyvo_test::Find(T(), text);
        EXPECT_NE(n, nullptr) << "no node " << text;
        return n;
    }

    // Every index maps to the node the links put there, and back, looked up in several orders.
    void ExpectLookupMatchesLinks() {
        // The expected nodes come from the links. The ASSERT on Count ends only this helper, not
        // the calling test.
        std::vector<core::Node> nodes = tyvo_test::PreOrder(T());
        ASSERT_EQ(T().Count(), static_cast<int>(nodes.size()));
        // For n = 8 the lookup order is 0..7, then 7..0, then 0 2 4 6, then 1 4 7. Each lookup
        // then starts from a different previous position: the next index, the one before, or a
        // jump of two or three.
        const int n = T().Count();
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            order.push_back(i); // forwards
        for (int i = n - 1; i >= 0; --i)
            order.push_back(i); // backwards
        for (int i = 0; i < n; i += 2)
            order.push_back(i); // jumps
        for (int i = 1; i < n; i += 3)
            order.push_back(i);
        for (int i : order)
            EXPECT_EQ(T().NodeAt(i), nodes[static_cast<size_t>(i)]) << "index " << i;
        // The reverse lookup is checked from the last node back to the first, so IndexOf is also
        // exercised in descending order.
        for (int i = n - 1; i >= 0; --i)
            EXPECT_EQ(T().IndexOf(nodes[static_cast<size_t>(i)]), i);
    }

    std::unique_ptr<core::ItemTree> tree_;
};

TYPED_TEST_SUITE_P(ItemTreeConformance);

// A new tree has no first node and no selection. Even index 0 is out of range, so NodeAt must
// throw.
TYPED_TEST_P(ItemTreeConformance, EmptyTreeHasNoNodes) {
    EXPECT_EQ(this->T().Count(), 0);
    EXPECT_EQ(this->T().First(), nullptr);
    EXPECT_EQ(this->T().Selected(), nullptr);
    tyvo_test::ExpectInvalidIndex(this->T(), 0);
}

TYPED_TEST_P(ItemTreeConformance, NodeAtRejectsIndexesOutsideTheTree) {
    this->BuildSample();
    // 8 equals Count and is the first index past the end. -1 is the first before the start.
    // INT_MIN and INT_MAX check the extremes of int.
    for (int index : {-1, INT_MIN, 8, 9, INT_MAX})
        tyvo_test::ExpectInvalidIndex(this->T(), index);
    // The successful NodeAt after the failed ones shows that a rejected index leaves the tree's
    // lookup still working.
    EXPECT_EQ(this->T().Text(this->T().NodeAt(7)), "C"); // a failed lookup spoils nothing
}

TYPED_TEST_P(ItemTreeConformance, NodesAreNumberedInPreOrder) {
    this->BuildSample();
    auto& t = this->T();
    EXPECT_EQ(t.Count(), 8);
    EXPECT_EQ(tyvo_test::ByIndex(t), "A|.A1|..A11|..A12|.A2|B|.B1|C");
    EXPECT_EQ(tyvo_test::Shape(t), this->kSampleShape);
    // IndexOf reports nullptr as -1 and does not throw.
    EXPECT_EQ(t.IndexOf(nullptr), -1);

    std::vector<core::Node> nodes = tyvo_test::PreOrder(t);
    std::vector<core::Node> forward, backward;
    // Next and Prev must walk the same pre-order as the links, crossing levels; for example
    // Next(A12) is A2 and Next(A2) is B.
    for (core::Node n = t.First(); n; n = t.Next(n))
        forward.push_back(n);
    // The backward walk starts from the last node in pre-order, C, and inserts each node at the
    // front, so the result reads in forward order and compares directly with nodes.
    for (core::Node n = nodes.back(); n; n = t.Prev(n))
        backward.insert(backward.begin(), n);
    EXPECT_EQ(forward, nodes);
    EXPECT_EQ(backward, nodes);
}

TYPED_TEST_P(ItemTreeConformance, LookupWorksInAnyOrder) {
    this->BuildSample();
    this->ExpectLookupMatchesLinks();
}

TYPED_TEST_P(ItemTreeConformance, LookupStaysCorrectAfterStructuralChanges) {
    using core::AttachMode;
    // Each change receives the fixture as well as the tree, so that it can find its nodes by text
    // with N.
    struct Case {
        const char* name;
        std::function<void(core::ItemTree&, ItemTreeConformance<TypeParam>&)> change;
    };
    const Case cases[] = {
        {"add child", [](auto& t, auto& f) { t.AddChild(f.N("A11"), "new"); }},
        {"add top-level", [](auto& t, auto&) { t.AddChild(nullptr, "new"); }},
        {"insert before first", [](auto& t, auto& f) { t.InsertBefore(f.N("A"), "new"); }},
        {"insert before cached", [](auto& t, auto& f) { t.InsertBefore(f.N("A12"), "new"); }},
        {"move up", [](auto& t, auto& f) { t.Move(f.N("C"), f.N("A"), AttachMode::Insert); }},
        {"move down", [](auto& t, auto& f) { t.Move(f.N("A1"), f.N("C"), AttachMode::AddChild); }},
        {"remove cached", [](auto& t, auto& f) { t.Remove(f.N("A12")); }},
        {"remove subtree", [](auto& t, auto& f) { t.Remove(f.N("A1")); }},
        {"clear and add",
         [](auto& t, auto&) {
             t.Clear();
             tyvo_test::Build(t, {"X", ".Y", "Z"});
         }},
    };
    // Every case starts again from Clear and the sample, so a failed case cannot disturb the next
    // one. The NodeAt calls below happen before the change, so any state that lookup keeps from
    // earlier calls must be brought up to date by the change itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->T().Clear();
        this->BuildSample();
        this->T().NodeAt(2); // leave the lookup on A11 and A12, next to most changes
        this->T().NodeAt(3);
        c.change(this->T(), *this);
        this->ExpectLookupMatchesLinks();
    }
}

TYPED_TEST_P(ItemTreeConformance, LevelsParentsChildrenAndSiblings) {
    this->BuildSample();
    auto& t = this->T();
    // These are the levels by absolute index, matching the dot counts of the sample lines.
    const std::vector<int> levels = {0, 1, 2, 2, 1, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.Level(t.NodeAt(i)), levels[static_cast<size_t>(i)]);

    // Top-level nodes have no parent, and the first child of a parent has no previous sibling.
    // NextSibling at the top level runs A, B, C.
    EXPECT_EQ(t.Parent(this->N("A")), nullptr);
    EXPECT_EQ(t.Parent(this->N("A11")), this->N("A1"));
    EXPECT_EQ(t.Parent(this->N("B1")), this->N("B"));
    EXPECT_EQ(t.FirstChild(this->N("A")), this->N("A1"));
    EXPECT_EQ(t.FirstChild(this->N("A11")), nullptr);
    EXPECT_TRUE(t.HasChildren(this->N("B")));
    EXPECT_FALSE(t.HasChildren(this->N("C")));
    EXPECT_EQ(t.NextSibling(this->N("A11")), this->N("A12"));
    EXPECT_EQ(t.NextSibling(this->N("A12")), nullptr);
    EXPECT_EQ(t.NextSibling(this->N("A")), this->N("B"));
    EXPECT_EQ(t.NextSibling(this->N("C")), nullptr);
    EXPECT_EQ(t.PrevSibling(this->N("A2")), this->N("A1"));
    EXPECT_EQ(t.PrevSibling(this->N("A1")), nullptr);
    EXPECT_EQ(t.PrevSibling(this->N("A")), nullptr);
}

TYPED_TEST_P(ItemTreeConformance, AddAndInsertPutNodesInPlace) {
    // In each case row, index is where the new node must land in pre-order. For "last child" of A,
    // A's subtree fills 0 to 4, so N takes 5 and B moves to 6. "last sibling" of A11 lands after
    // A12, at 4.
    struct Case {
        const char* name;
        std::function<core::Node(core::ItemTree&, ItemTreeConformance<TypeParam>&)> add;
        const char* shape;
        int index; // absolute index of the new node
    };
    const Case cases[] = {
        {"last top-level", [](auto& t, auto&) { return t.AddChild(nullptr, "N"); },
         "A(A1(A11 A12) A2) B(B1) C N", 8},
        {"last child", [](auto& t, auto& f) { return t.AddChild(f.N("A"), "N"); },
         "A(A1(A11 A12) A2 N) B(B1) C", 5},
        {"first child of leaf", [](auto& t, auto& f) { return t.AddChild(f.N("C"), "N"); },
         "A(A1(A11 A12) A2) B(B1) C(N)", 8},
        {"last sibling", [](auto& t, auto& f) { return t.AddLastSibling(f.N("A11"), "N"); },
         "A(A1(A11 A12 N) A2) B(B1) C", 4},
        {"last sibling at top", [](auto& t, auto& f) { return t.AddLastSibling(f.N("A"), "N"); },
         "A(A1(A11 A12) A2) B(B1) C N", 8},
        {"insert first", [](auto& t, auto& f) { return t.InsertBefore(f.N("A"), "N"); },
         "N A(A1(A11 A12) A2) B(B1) C", 0},
        {"insert middle", [](auto& t, auto& f) { return t.InsertBefore(f.N("A12"), "N"); },
         "A(A1(A11 N A12) A2) B(B1) C", 3},
        {"insert first child", [](auto& t, auto& f) { return t.InsertBefore(f.N("B1"), "N"); },
         "A(A1(A11 A12) A2) B(N B1) C", 6},
    };
    // Each case rebuilds the sample, so every row starts from 8 nodes and ends with 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->T().Clear();
        this->BuildSample();
        core::Node added = c.add(this->T(), *this);
        EXPECT_EQ(tyvo_test::Shape(this->T()), c.shape);
        EXPECT_EQ(this->T().Count(), 9);
        EXPECT_EQ(this->T().IndexOf(added), c.index);
        EXPECT_EQ(this->T().Text(added), "N");
        // A new node has no record attached.
        EXPECT_EQ(this->T().Record(added), nullptr);
    }
}

TYPED_TEST_P(ItemTreeConformance, MoveTakesSubtreeAndRecordsToEachAttachMode) {
    using core::AttachMode;
    // The table fixes the modes. Add makes the node the last sibling of the target, and AddFirst
    // makes it the first sibling. AddChild makes it the last child, and AddChildFirst the first
    // child. Insert places it just before the target. In every mode the node's whole subtree goes
    // with it.
    struct Case {
        const char* node;
        const char* target;
        AttachMode mode;
        const char* shape;
    };
    const Case cases[] = {
        {"A1", "B", AttachMode::Add, "A(A2) B(B1) C A1(A11 A12)"},
        {"A1", "B1", AttachMode::Add, "A(A2) B(B1 A1(A11 A12)) C"},
        {"A", "C", AttachMode::Add, "B(B1) C A(A1(A11 A12) A2)"},
        {"A1", "B1", AttachMode::AddFirst, "A(A2) B(A1(A11 A12) B1) C"},
        {"C", "B", AttachMode::AddFirst, "C A(A1(A11 A12) A2) B(B1)"},
        {"A1", "C", AttachMode::AddChild, "A(A2) B(B1) C(A1(A11 A12))"},
        {"C", "B", AttachMode::AddChild, "A(A1(A11 A12) A2) B(B1 C)"},
        {"A1", "B", AttachMode::AddChildFirst, "A(A2) B(A1(A11 A12) B1) C"},
        {"A1", "C", AttachMode::Insert, "A(A2) B(B1) A1(A11 A12) C"},
        {"C", "A", AttachMode::Insert, "C A(A1(A11 A12) A2) B(B1)"},
        {"A12", "A11", AttachMode::Insert, "A(A1(A12 A11) A2) B(B1) C"},
        {"B1", "A12", AttachMode::Insert, "A(A1(A11 B1 A12) A2) B C"},
    };
    for (const Case& c : cases) {
        // The mode is printed as its number, since the trace line is built by string
        // concatenation.
        SCOPED_TRACE(std::string(c.node) + " to " + c.target + " mode " +
                     std::to_string(static_cast<int>(c.mode)));
        auto& t = this->T();
        t.Clear();
        this->BuildSample();
        // Give every node a record whose category tells the node apart.
        std::vector<core::Node> nodes = tyvo_test::PreOrder(t);
        // Category i + 1 gives each node its own value: A 1, A1 2, and so on up to C 8.
        for (size_t i = 0; i < nodes.size(); ++i) {
            auto rec = std::make_unique<core::TItemRec>();
            rec->Category = static_cast<int32_t>(i + 1);
            t.SetRecord(nodes[i], std::move(rec));
        }
        std::vector<std::pair<std::string, core::TItemRec*>> before;
        for (core::Node n : nodes)
            before.emplace_back(t.Text(n), t.Record(n));

        t.Move(this->N(c.node), this->N(c.target), c.mode);

        EXPECT_EQ(tyvo_test::Shape(t), c.shape);
        EXPECT_EQ(t.Count(), 8);
        // The same record pointer must be found under each text after the move. This shows that
        // Move relinks the existing nodes with their records, rather than rebuilding them with new
        // or swapped records.
        for (const auto& [text, rec] : before)
            EXPECT_EQ(t.Record(this->N(text)), rec) << text;
        this->ExpectLookupMatchesLinks();
    }
}

TYPED_TEST_P(ItemTreeConformance, MoveOntoItselfOrIntoItsSubtreeDoesNothing) {
    using core::AttachMode;
    const AttachMode modes[] = {AttachMode::Add, AttachMode::AddFirst, AttachMode::AddChild,
                                AttachMode::AddChildFirst, AttachMode::Insert};
    // The targets are A itself and three nodes of its own subtree. Every one of the five modes
    // must then leave the sample shape unchanged.
    for (const char* target : {"A", "A1", "A12", "A2"}) {
        for (AttachMode mode : modes) {
            SCOPED_TRACE(std::string("A to ") + target + " mode " +
                         std::to_string(static_cast<int>(mode)));
            this->T().Clear();
            this->BuildSample();
            this->T().Move(this->N("A"), this->N(target), mode);
            EXPECT_EQ(tyvo_test::Shape(this->T()), this->kSampleShape);
        }
    }
}

TYPED_TEST_P(ItemTreeConformance, MovedSubtreeIsCollapsedUnderExpandedParent) {
    this->BuildSample();
    auto& t = this->T();
    t.SetExpanded(this->N("A"), true);
    t.SetExpanded(this->N("A1"), true);
    t.Select(this->N("A"));

    // A and A1 were expanded and A was selected. After the move A keeps the selection, neither A
    // nor A1 stays expanded, and C, the new parent, shows expanded.
    t.Move(this->N("A"), this->N("C"), core::AttachMode::AddChild);
    EXPECT_EQ(tyvo_test::Shape(t), "B(B1) C(A(A1(A11 A12) A2))");
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "C");
    EXPECT_EQ(t.Selected(), this->N("A"));

    // B loses its only child: it shows collapsed.
    t.SetExpanded(this->N("B"), true);
    // B1 is B's only child, so once it leaves, B has no children and must no longer count as
    // expanded.
    t.Move(this->N("B1"), this->N("C"), core::AttachMode::Add);
    EXPECT_FALSE(t.HasChildren(this->N("B")));
    EXPECT_FALSE(t.Expanded(this->N("B")));
}

TYPED_TEST_P(ItemTreeConformance, RemoveTakesTheSubtree) {
    struct Case {
        const char* node;
        const char* shape;
        int count;
    };
    // count is 8 minus the size of the removed subtree. A1 with its two children leaves 5, and A
    // with its four descendants leaves 3.
    const Case cases[] = {
        {"A1", "A(A2) B(B1) C", 5},
        {"A11", "A(A1(A12) A2) B(B1) C", 7},
        {"A", "B(B1) C", 3},
        {"C", "A(A1(A11 A12) A2) B(B1)", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto& t = this->T();
        t.Clear();
        this->BuildSample();
        // Every node gets a record, so removing a subtree also has to deal with the records
        // attached to all of its nodes.
        for (core::Node n : tyvo_test::PreOrder(t))
            t.SetRecord(n, std::make_unique<core::TItemRec>());
        t.Remove(this->N(c.node));
        EXPECT_EQ(tyvo_test::Shape(t), c.shape);
        EXPECT_EQ(t.Count(), c.count);
        this->ExpectLookupMatchesLinks();
    }
}

TYPED_TEST_P(ItemTreeConformance, RemovingTheSelectedNodeMovesTheSelectionOffIt) {
    struct Case {
        const char* selected;
        const char* removed;
    };
    // Which neighbour takes the selection is the tree's business; it must be a live node.
    const Case cases[] = {{"A1", "A1"}, {"A11", "A1"}, {"C", "C"}, {"B1", "B"}, {"A", "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " in " + c.removed);
        auto& t = this->T();
        t.Clear();
        this->BuildSample();
        t.Select(this->N(c.selected));
        t.Remove(this->N(c.removed));
        core::Node sel = t.Selected();
        // The selected text must be gone from the tree. Any selection that is left must have a
        // valid index, which means it is a node still in the tree.
        EXPECT_EQ(tyvo_test::Find(t, c.selected), nullptr);
        if (sel) {
            EXPECT_GE(t.IndexOf(sel), 0);
        }
    }
    // The last node gone, nothing is selected.
    auto& t = this->T();
    t.Clear();
    // A node that is the only one in the tree leaves no neighbour to take the selection.
    core::Node only = t.AddChild(nullptr, "only");
    t.Select(only);
    t.Remove(only);
    EXPECT_EQ(t.Selected(), nullptr);
    EXPECT_EQ(t.Count(), 0);
}

TYPED_TEST_P(ItemTreeConformance, RemovingAnotherNodeKeepsTheSelection) {
    this->BuildSample();
    auto& t = this->T();
    // A lies wholly before B1 in pre-order and C wholly after it, so both directions of index
    // shifting are checked against the selection.
    t.Select(this->N("B1"));
    t.Remove(this->N("A"));
    t.Remove(this->N("C"));
    EXPECT_EQ(t.Selected(), this->N("B1"));
}

TYPED_TEST_P(ItemTreeConformance, ClearRemovesEveryNode) {
    this->BuildSample();
    auto& t = this->T();
    // Before the Clear the tree holds a record, a selection and a recent lookup at index 5. The
    // checks after it show that none of these survive.
    t.SetRecord(this->N("A11"), std::make_unique<core::TItemRec>());
    t.Select(this->N("A11"));
    t.NodeAt(5);
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.First(), nullptr);
    EXPECT_EQ(t.Selected(), nullptr);
    tyvo_test::ExpectInvalidIndex(t, 0);

    // NodeAt(0) on the new node shows that lookup starts fresh after Clear.
    core::Node n = t.AddChild(nullptr, "again");
    EXPECT_EQ(t.NodeAt(0), n);
    EXPECT_EQ(t.Count(), 1);
}

TYPED_TEST_P(ItemTreeConformance, OnlyNodesWithChildrenExpand) {
    this->BuildSample();
    auto& t = this->T();
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), ""); // new nodes are collapsed

    t.SetExpanded(this->N("A"), true);
    // A11 and C are leaves, so their SetExpanded(true) calls have no effect. Only A and B become
    // expanded.
    t.SetExpanded(this->N("A11"), true); // leaves cannot expand
    t.SetExpanded(this->N("C"), true);
    t.SetExpanded(this->N("B"), true);
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "A B");

    t.SetExpanded(this->N("B"), false);
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "A");
    t.AddChild(this->N("C"), "C1"); // a new child does not open its parent
    EXPECT_FALSE(t.Expanded(this->N("C")));
}

TYPED_TEST_P(ItemTreeConformance, SelectionIsSingleAndShowsTheNode) {
    this->BuildSample();
    auto& t = this->T();
    // Selecting A11 opens its collapsed ancestors A and A1, so the selected node can be seen.
    t.Select(this->N("A11"));
    EXPECT_EQ(t.Selected(), this->N("A11"));
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "A A1"); // its collapsed ancestors open

    // Moving the selection to B1 opens B, and A and A1 stay open from before. Only one node is
    // selected at a time.
    t.Select(this->N("B1"));
    EXPECT_EQ(t.Selected(), this->N("B1"));
    EXPECT_TRUE(t.IsSelected(this->N("B1")));
    EXPECT_FALSE(t.IsSelected(this->N("A11")));
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "A A1 B");

    // Selecting nullptr clears the selection. IsSelected(nullptr) is false, not an error.
    t.Select(nullptr);
    EXPECT_EQ(t.Selected(), nullptr);
    EXPECT_FALSE(t.IsSelected(nullptr));
}

TYPED_TEST_P(ItemTreeConformance, CollapsingMovesAHiddenSelectionToTheCollapsedNode) {
    this->BuildSample();
    auto& t = this->T();
    // Select opens A and A1 to show A11. Collapsing A then hides A11, so the selection moves up to
    // the collapsed node A and not to A1.
    t.Select(this->N("A11"));
    t.SetExpanded(this->N("A"), false);
    EXPECT_EQ(t.Selected(), this->N("A"));
}

TYPED_TEST_P(ItemTreeConformance, CutMarksArePerNode) {
    this->BuildSample();
    auto& t = this->T();
    // Marking A1 leaves its other child A12 unmarked, so a mark covers exactly the node it is set
    // on.
    t.SetCutMark(this->N("A1"), true);
    t.SetCutMark(this->N("A11"), true);
    std::string marked;
    for (core::Node n : tyvo_test::PreOrder(t))
        if (t.CutMark(n)) marked += t.Text(n) + " ";
    EXPECT_EQ(marked, "A1 A11 ");
    t.SetCutMark(this->N("A1"), false);
    EXPECT_FALSE(t.CutMark(this->N("A1")));
    EXPECT_TRUE(t.CutMark(this->N("A11")));
}

TYPED_TEST_P(ItemTreeConformance, TextsKeepEveryCharacter) {
    auto& t = this->T();
    // The texts cover an empty string, single-byte characters above 127, trailing spaces, a tab
    // and a long run. Each must come back from Text and from SetText unchanged.
    const std::string texts[] = {
        "",
        "Call the bank",
        "caf\xe9 \xfc\xdf \xa3\x80 \xff", // 8-bit characters of the ANSI code page
        "trailing spaces  ",
        "tab\tinside",
        std::string(200, 'x'),
    };
    for (const std::string& s : texts) {
        core::Node n = t.AddChild(nullptr, s);
        EXPECT_EQ(t.Text(n), s);
        t.SetText(n, s + "!");
        EXPECT_EQ(t.Text(n), s + "!");
    }
}

TYPED_TEST_P(ItemTreeConformance, RecordsAreAttachedReplacedAndRead) {
    this->BuildSample();
    auto& t = this->T();
    core::Node a = this->N("A");
    EXPECT_EQ(t.Record(a), nullptr);
    // With no record attached, CategoryOf returns the default passed in, here 7.
    EXPECT_EQ(core::CategoryOf(t, a, 7), 7);

    auto rec = std::make_unique<core::TItemRec>();
    rec->Category = 4;
    core::TItemRec* raw = rec.get();
    // After SetRecord, Record must return the same pointer that was handed over.
    t.SetRecord(a, std::move(rec));
    EXPECT_EQ(t.Record(a), raw);
    EXPECT_EQ(core::CategoryOf(t, a, 7), 4);
    EXPECT_EQ(t.Record(this->N("B")), nullptr);

    auto other = std::make_unique<core::TItemRec>();
    other->Category = 9;
    // Setting a second record replaces the first. The category then reads 9, from the new record.
    t.SetRecord(a, std::move(other));
    EXPECT_EQ(core::CategoryOf(t, a, 7), 9);
}

// Every TYPED_TEST_P above must be named in this list. gtest reports an error for a test that is
// defined but not registered.
REGISTER_TYPED_TEST_SUITE_P(ItemTreeConformance, EmptyTreeHasNoNodes,
                            NodeAtRejectsIndexesOutsideTheTree, NodesAreNumberedInPreOrder,
                            LookupWorksInAnyOrder, LookupStaysCorrectAfterStructuralChanges,
                            LevelsParentsChildrenAndSiblings, AddAndInsertPutNodesInPlace,
                            MoveTakesSubtreeAndRecordsToEachAttachMode,
                            MoveOntoItselfOrIntoItsSubtreeDoesNothing,
                            MovedSubtreeIsCollapsedUnderExpandedParent, RemoveTakesTheSubtree,
                            RemovingTheSelectedNodeMovesTheSelectionOffIt,
                            RemovingAnotherNodeKeepsTheSelection, ClearRemovesEveryNode,
                            OnlyNodesWithChildrenExpand, SelectionIsSingleAndShowsTheNode,
                            CollapsingMovesAHiddenSelectionToTheCollapsedNode, CutMarksArePerNode,
                            TextsKeepEveryCharacter, RecordsAreAttachedReplacedAndRead);
