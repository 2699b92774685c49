#include "core/Find.h"
#include "core/MemoryTree.h"

#include "ItemTreeConformance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tyvo_test::Build;

TEST(Find, LowerAZFoldsOnlyTheCapitalsAToZ) {
    EXPECT_EQ(core::LowerAZ("Buy MILK @[`{ 09"), "buy milk @[`{ 09");
    // Latin-1 capitals with accents, and bytes above 127, stay as they are.
    EXPECT_EQ(core::LowerAZ("CAF\xC9 \xE9\xDF"), "caf\xC9 \xE9\xDF");
    EXPECT_EQ(core::LowerAZ(""), "");
}

// Whether an item's text matches the search text as the user typed it.
struct MatchCase {
    const char* item;
    const char* typed;
    bool matches;
};

TEST(Find, ItemMatchesIgnoresTheCaseOfAToZOnly) {
    const MatchCase cases[] = {
        {"Buy milk", "buy", true},
        {"BUY", "buy", true},
        {"Don't buy", "buy", true},
        {"bu y", "buy", false},
        {"Buy milk", "BUY", true},
        {"Buy milk", "milk", true}, // at the end
        {"Buy milk", "y m", true},  // across the space
        {"buy", "buy", true},       // the whole text
        {"bu", "buy", false},       // longer than the text
        {"", "buy", false},
        {"anything", "", false}, // an empty search text matches nothing
        // Only A to Z are folded: a small e with an acute accent finds only itself, and so does
        // the capital.
        {"caf\xE9", "CAF\xE9", true},
        {"CAF\xC9", "caf\xE9", false},
        {"caf\xE9", "caf\xC9", false},
        {"CAF\xC9", "caf\xC9", true},
        {"a[b", "A[B", true}, // '[' is not a folded '{'
        {"a{b", "a[b", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(core::ItemMatches(c.item, core::LowerAZ(c.typed)), c.matches)
            << "item \"" << c.item << "\", search \"" << c.typed << "\"";
}

TEST(Find, FindItemSearchesFromAnIndexInAbsoluteOrderWithoutWrapping) {
    core::MemoryTree tree;
    // The sub-items of the collapsed "Shop" are searched like any others.
    Build(tree,
          {"Shop", ".Buy milk", "..bread", ".eggs", "Call", "BUY stamps", "bu y", "Don't buy"});
    tree.SetExpanded(tree.NodeAt(0), false);
    const std::string buy = core::LowerAZ("buy");

    struct Case {
        int start;
        int found;
    };
    const Case cases[] = {
        {0, 1},  // the first match
        {-1, 1}, // before the first item: from the top
        {1, 1},  // the start item itself is looked at
        {2, 5},  // further on
        {6, 7},  // skips "bu y"
        {7, 7},  // the last item
        {8, -1}, // past the last item: nothing, no wrap
        {100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FindItem(tree, c.start, buy), c.found) << "from " << c.start;

    EXPECT_EQ(core::FindItem(tree, 0, core::LowerAZ("BREAD")), 2); // inside a collapsed item
    EXPECT_EQ(core::FindItem(tree, 0, core::LowerAZ("nothing")), -1);
    EXPECT_EQ(core::FindItem(tree, 0, ""), -1);
}

TEST(Find, FindItemInAnEmptyListFindsNothing) {
    core::MemoryTree tree;
    EXPECT_EQ(core::FindItem(tree, 0, "buy"), -1);
    EXPECT_EQ(core::FindItem(tree, -1, "buy"), -1);
}

} // namespace
