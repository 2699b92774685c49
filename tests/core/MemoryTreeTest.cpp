#include "core/MemoryTree.h"

#include "ItemTreeConformance.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, ItemTreeConformance, ::testing::Types<core::MemoryTree>);

namespace {

using tyvo_test::Build;
using tyvo_test::Find;

// Which node takes the selection when the selected one goes: the tree view's choice, so the
// shared suite leaves it open; MemoryTree takes the next sibling, else the previous, else the
// parent.
TEST(MemoryTree, RemovingTheSelectedNodeSelectsANeighbour) {
    struct Case {
        const char* removed;
        const char* selected; // afterwards; "" for none
    };
    const Case cases[] = {
        {"A11", "A12"}, // next sibling
        {"A12", "A11"}, // previous sibling
        {"B1", "B"},    // parent
        {"C", "B"},     // previous top-level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        core::MemoryTree t;
        Build(t, {"A", ".A1", "..A11", "..A12", "B", ".B1", "C"});
        t.Select(Find(t, c.removed));
        t.Remove(Find(t, c.removed));
        EXPECT_EQ(t.Text(t.Selected()), c.selected);
    }
}

// Nodes nest as deep as the list file allows; removing them must not recurse.
TEST(MemoryTree, DeepChainIsCountedAndReleased) {
    constexpr int kDepth = 200000;
    core::MemoryTree t;
    core::Node n = nullptr;
    for (int i = 0; i < kDepth; ++i) {
        n = t.AddChild(n, "x");
        t.SetRecord(n, std::make_unique<core::TItemRec>());
    }
    EXPECT_EQ(t.Count(), kDepth);
    EXPECT_EQ(t.NodeAt(kDepth - 1), n);
    t.Remove(t.NodeAt(kDepth / 2));
    EXPECT_EQ(t.Count(), kDepth / 2);
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
}

} // namespace
