// The merge of two versions of a list against their common one, the union of two lists without
// one, and the names of a sync service's conflicted copies.
#include "core/Merge.h"

#include "core/ConflictedCopy.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using core::MergeItem;
using core::MergeResult;

namespace core {
// Google Test finds this overload by argument-dependent lookup in namespace core and uses it to
// print a MergeItem in failure messages, as level, quoted text and category; an item at level 1
// with text a2 and category 3 prints as 1 "a2" #3.
void PrintTo(const MergeItem& m, std::ostream* os) {
    *os << m.level << " \"" << m.text << "\" #" << m.category;
}
} // namespace core

namespace {

// A list written short: items apart by spaces, each with a dot per level and, after "#", its
// category (1 when none): "A .a1 .a2#3 B".
std::vector<MergeItem> L(const std::string& list) {
    std::vector<MergeItem> items;
    std::istringstream in(list);
    std::string word;
    // Splits on whitespace, so a text in this notation can hold no space. An empty or blank string
    // gives an empty list, which is how the empty-list cases are written.
    while (in >> word) {
        MergeItem m;
        // The level is the count of leading dots. The bound keeps a word made only of dots inside
        // the string, so "..." gives level 3 and an empty text.
        while (m.level < static_cast<int>(word.size()) && word[m.level] == '.')
            ++m.level;
        word.erase(0, static_cast<size_t>(m.level));
        const size_t hash = word.find('#');
        // With no '#' the category is 1. Otherwise std::stoi reads the digits after it, and throws
        // if none follow, so every '#' must be followed by a number. For ".a2#3" the dot is
        // already erased, hash is 2, the category is 3 and the text is "a2".
        m.category = hash == std::string::npos ? 1 : std::stoi(word.substr(hash + 1));
        // With hash equal to npos, substr takes the whole word as the text.
        m.text = word.substr(0, hash);
        items.push_back(m);
    }
    return items;
}

// The inverse of L, so expected lists can be written in the same short form. Category 1 is left
// out, so "A#1" reads back as "A". It round-trips only for texts without spaces, leading dots or
// '#'.
std::string Short(const std::vector<MergeItem>& items) {
    std::string s;
    for (const MergeItem& m : items) {
        if (!s.empty()) s += ' ';
        s += std::string(static_cast<size_t>(m.level), '.') + m.text;
        if (m.category != 1) s += '#' + std::to_string(m.category);
    }
    return s;
}

// Keeps only the items and drops each side's indexes and the keptTwice flags, so comparing
// Short(ItemsOf(r)) checks content and order alone.
std::vector<MergeItem> ItemsOf(const MergeResult& r) {
    std::vector<MergeItem> items;
    items.reserve(r.items.size());
    for (const core::MergedItem& m : r.items)
        items.push_back(m.item);
    return items;
}

// One row of the table: the three input lists and the expected merged list in L's notation, plus
// the expected fromThere, keptTwice and firstKeptTwice of the result. firstKeptTwice is -1 in
// every row whose keptTwice is 0.
struct MergeCase {
    const char* name;
    const char* base;
    const char* here;
    const char* there;
    const char* merged;
    int fromThere;
    int keptTwice;
    int firstKeptTwice;
};

// The indexes a merged list gives its items: each side's items at most once, and the item the
// same as the side's (but for its level) where the index says it is that side's item.
void ExpectSoundIndexes(const MergeResult& r, const std::vector<MergeItem>& here,
                        const std::vector<MergeItem>& there) {
    // One counter per item of each side, used to find any side item that two merged items claim.
    std::vector<int> hereSeen(here.size()), thereSeen(there.size());
    for (const core::MergedItem& m : r.items) {
        // An index of -1 means the item has no counterpart on that side. A merged item with -1 on
        // both sides would come from neither list. ASSERT_* in this void helper returns only from
        // the helper, not from the calling test.
        ASSERT_TRUE(m.here >= 0 || m.there >= 0) << m.item.text;
        // Only the upper bound is checked, because negative indexes are legal and mean none.
        ASSERT_LT(m.here, static_cast<int>(here.size()));
        ASSERT_LT(m.there, static_cast<int>(there.size()));
        if (m.here >= 0) ++hereSeen[m.here];
        if (m.there >= 0) ++thereSeen[m.there];
        // Compares the text alone, not the level or category. A merged item can take its level
        // from one side and its text from the other, as in "A .Bravo2 C", and must still match the
        // side its text came from.
        const bool isHere = m.here >= 0 && here[m.here].text == m.item.text;
        const bool isThere = m.there >= 0 && there[m.there].text == m.item.text;
        EXPECT_TRUE(isHere || isThere) << m.item.text << " is neither side's";
    }
    // An index seen twice would mean one side's item was copied into the merged list twice.
    for (int n : hereSeen)
        EXPECT_LE(n, 1);
    for (int n : thereSeen)
        EXPECT_LE(n, 1);
}

} // namespace

// In the rows, fromThere counts merged items taken from there. "A B1 B2 C" has 1, for B2.
// keptTwice counts base items that both sides changed differently, so each row's keptTwice matches
// its number of pairs. In "A Bravo1 Bravo2 C" firstKeptTwice is 1, the index of here's version,
// which comes before there's.
TEST(MergeLists, TakesEachSidesChangesAndKeepsBothWhereBothChangedAnItem) {
    const MergeCase cases[] = {
        {"nothing changed", "A .a B", "A .a B", "A .a B", "A .a B", 0, 0, -1},
        {"all three empty", "", "", "", "", 0, 0, -1},
        {"added there only", "A B", "A B", "A .x B", "A .x B", 1, 0, -1},
        {"added here only", "A B", "A .x B", "A B", "A .x B", 0, 0, -1},
        {"added to an empty list on both sides", "", "Milk", "Bread", "Milk Bread", 1, 0, -1},
        {"added at the same place: here's first", "A C", "A B1 C", "A B2 C", "A B1 B2 C", 1, 0, -1},
        {"the same additions on both sides count once", "A C", "A B C", "A B C", "A B C", 0, 0, -1},
        {"a common start and end of additions count once", "A Z", "A B C D Z", "A B X D Z",
         "A B C X D Z", 1, 0, -1},
        {"changed there only", "A Bravo C", "A Bravo C", "A Bravo2 C", "A Bravo2 C", 1, 0, -1},
        {"deleted here, unchanged there: goes", "A B C", "A C", "A B C", "A C", 0, 0, -1},
        {"deleted there, unchanged here: goes", "A B C", "A B C", "A C", "A C", 0, 0, -1},
        {"deleted on both sides", "A B C", "A C", "A C", "A C", 0, 0, -1},
        {"deleted here, changed there: kept", "A Bravo C", "A C", "A Bravo2 C", "A Bravo2 C", 1, 0,
         -1},
        {"deleted there, changed here: kept", "A Bravo C", "A Bravo2 C", "A C", "A Bravo2 C", 0, 0,
         -1},
        {"all deleted here, one changed there", "Alpha Bravo", "", "Alpha Bravo2", "Bravo2", 1, 0,
         -1},
        {"the same item changed differently: both, here's first", "A Bravo C", "A Bravo1 C",
         "A Bravo2 C", "A Bravo1 Bravo2 C", 1, 1, 1},
        {"two items in a row changed on both sides: each pair together", "A Bravo Charlie D",
         "A Bravo1 Charlie1 D", "A Bravo2 Charlie2 D", "A Bravo1 Bravo2 Charlie1 Charlie2 D", 2, 2,
         1},
        {"the same change on both sides counts once", "A Bravo C", "A Bravo2 C", "A Bravo2 C",
         "A Bravo2 C", 0, 0, -1},
        {"text here, category there: one item with both", "A Bravo", "A Bravo2", "A Bravo#5",
         "A Bravo2#5", 1, 0, -1},
        {"level here, text there: one item with both", "A Bravo C", "A .Bravo C", "A Bravo2 C",
         "A .Bravo2 C", 1, 0, -1},
        {"the same category given differently: both", "A B", "A B#2", "A B#3", "A B#2 B#3", 1, 1,
         1},
        {"indented here with its child", "A B .c D", "A .B ..c D", "A B .c D", "A .B ..c D", 0, 0,
         -1},
        {"outdented there", "A .B C", "A .B C", "A B C", "A B C", 1, 0, -1},
        {"moved here", "A B C D", "B C D A", "A B C D", "B C D A", 0, 0, -1},
        {"moved there", "A B C D", "A B C D", "B C A D", "B C A D", 1, 0, -1},
        {"moved here, changed there: the change at the new place", "Alpha Bravo Charlie Delta",
         "Bravo Charlie Delta Alpha", "Alpha2 Bravo Charlie Delta", "Bravo Charlie Delta Alpha2", 1,
         0, -1},
        {"moved up one here, changed there", "Apple Banana Cherry", "Banana Apple Cherry",
         "Apple Banana2 Cherry", "Banana2 Apple Cherry", 1, 0, -1},
        {"a branch moved here, a sub-item added to it there", "A .a1 .a2 B C", "B A .a1 .a2 C",
         "A .a1 .a2 .a3 B C", "B A .a1 .a2 .a3 C", 1, 0, -1},
        {"moved to the same place on both sides", "A B C", "B C A", "B C A", "B C A", 0, 0, -1},
        {"a branch deleted here, a sub-item added there: its parent stays", "A P .p1 B", "A B",
         "A P .p1 .p2 B", "A P .p2 B", 2, 0, -1},
        {"a branch deleted there, a sub-item changed here", "A P .Pone ..x B", "A P .Pone2 ..x B",
         "A B", "A P .Pone2 B", 0, 0, -1},
        {"an item added under one moved away there: raised to fit", "A .b C", "A .b ..x C",
         "A C .b", "A .x C .b", 1, 0, -1},
        {"the whole list replaced here", "Alpha Bravo Charlie", "Xray Yankee",
         "Alpha Bravo Charlie", "Xray Yankee", 0, 0, -1},
        {"the whole list replaced here, an item changed there", "Alpha Bravo Charlie",
         "Xray Yankee Zulu", "Alpha Bravo2 Charlie", "Xray Yankee Bravo2 Zulu", 1, 1, 1},
        {"emptied there", "A .b C", "A .b C", "", "", 0, 0, -1},
        {"identical changes all over", "A B C D", "A2 B D .E", "A2 B D .E", "A2 B D .E", 0, 0, -1},
    };
    // SCOPED_TRACE adds the case name to every failure inside this iteration, so a failed row can
    // be told from the others.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = L(c.base), here = L(c.here), there = L(c.there);
        const MergeResult r = core::MergeLists(base, here, there);
        EXPECT_EQ(Short(ItemsOf(r)), c.merged);
        EXPECT_EQ(r.fromThere, c.fromThere);
        EXPECT_EQ(r.keptTwice, c.keptTwice);
        EXPECT_EQ(r.firstKeptTwice, c.firstKeptTwice);
        // Every row is also checked for sound indexes, not only for the merged text.
        ExpectSoundIndexes(r, here, there);
    }
}

TEST(MergeLists, NamesEachSidesVersionOfAnItem) {
    // Here: B is expanded with a child; there renamed B and added an item at the end.
    const auto base = L("A Bravo .c D"), here = L("A Bravo .c D"), there = L("A Bravo2 .c D E");
    const MergeResult r = core::MergeLists(base, here, there);
    ASSERT_EQ(Short(ItemsOf(r)), "A Bravo2 .c D E");
    // Merged item 4, E, exists only there, so its here index is -1. Bravo2 at merged index 1 names
    // here's Bravo at index 1 as well, because both descend from the same base item.
    const int hereOf[] = {0, 1, 2, 3, -1}, thereOf[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.items[i].here, hereOf[i]) << i;
        EXPECT_EQ(r.items[i].there, thereOf[i]) << i;
    }

    // Both changed C: here's version names only here's item, there's only there's.
    const MergeResult twice = core::MergeLists(L("A Cc"), L("A Cc1"), L("A Cc2"));
    // A, then here's Cc1, then there's Cc2.
    ASSERT_EQ(twice.items.size(), 3u);
    // Both copies of a doubly changed item carry the flag, while r.keptTwice in the table test
    // counts the pair once.
    EXPECT_TRUE(twice.items[1].keptTwice && twice.items[2].keptTwice);
    // Each copy names only its own side's item, so state tied to one side's item follows only that
    // side's version.
    EXPECT_EQ(twice.items[1].here, 1);
    EXPECT_EQ(twice.items[1].there, -1);
    EXPECT_EQ(twice.items[2].here, -1);
    EXPECT_EQ(twice.items[2].there, 1);
}

TEST(MergeLists, RepairsLevelsWithoutLosingAnItem) {
    // Lists that are no trees themselves come out as trees with every item.
    const struct {
        const char* base;
        const char* here;
        const char* there;
        const char* merged;
    } cases[] = {
        {"", "..a", "", "a"},
        {"A", "A ...b", "A", "A .b"},
        {"A B", "A B", "A ..x ....y B", "A .x ..y B"},
    };
    // Each item's level is cut to at most one below the item before it, and the first item is cut
    // to level 0. So "..a" alone becomes "a", and "A ..x ....y B" becomes "A .x ..y B", with no
    // item dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.here);
        EXPECT_EQ(Short(ItemsOf(core::MergeLists(L(c.base), L(c.here), L(c.there)))), c.merged);
    }
}

TEST(UniteLists, KeepsEveryItemOfBothAndEqualItemsOnce) {
    const struct {
        const char* here;
        const char* there;
        const char* united;
        int fromThere;
    } cases[] = {
        {"", "", "", 0},
        {"", "A .b", "A .b", 2},
        {"A .b", "", "A .b", 0},
        {"A B C", "A B C", "A B C", 0},
        {"A B C", "A C D", "A B C D", 1},
        {"A B D", "A C D", "A B C D", 1},
        {"A B", "B A", "A B", 0},     // in another order: still the same items
        {"A .B", "A B", "A .B B", 1}, // another level: another item
        {"A B", "A B#2", "A B B#2", 1},
        {"A .b ..c", "A .b ..c ...d X", "A .b ..c ...d X", 2},
        {"A .b ..c D", "A .b ..c ...e", "A .b ..c D .e", 1}, // raised to fit after D
    };
    // Without a base, items are equal only when text, level and category all match. "A B" united
    // with "B A" stays "A B", while "A .B" with "A B" keeps both. An item from there is placed
    // after the matching items and raised to fit, as e moves from level 3 to level 1 after D.
    // fromThere counts only the items taken from there alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.here) + " + " + c.there);
        const auto here = L(c.here), there = L(c.there);
        const MergeResult r = core::UniteLists(here, there);
        EXPECT_EQ(Short(ItemsOf(r)), c.united);
        EXPECT_EQ(r.fromThere, c.fromThere);
        // A union has no base to show that an item was changed, so no item is ever kept twice.
        EXPECT_EQ(r.keptTwice, 0);
        ExpectSoundIndexes(r, here, there);
    }
}

TEST(MergeLists, ItemsOfATreeAndTheMergedSnapshot) {
    core::MemoryTree tree;
    const core::Node a = tree.AddChild(nullptr, "Alpha");
    const core::Node b = tree.AddChild(a, "Bravo");
    tree.AddChild(b, "charlie");
    tree.AddChild(nullptr, "Delta");
    auto rec = std::make_unique<core::TItemRec>();
    rec->Category = 4;
    tree.SetRecord(b, std::move(rec));
    tree.SetExpanded(a, true);
    tree.SetExpanded(b, true);
    // Nodes without a record come out with the category passed in, 7 here, while Bravo's record
    // gives 4. Levels follow the nesting, as in "Alpha#7 .Bravo#4 ..charlie#7 Delta#7".
    const auto here = core::MergeItemsOf(tree, 7);
    EXPECT_EQ(Short(here), "Alpha#7 .Bravo#4 ..charlie#7 Delta#7");
    // Reading the items back from a written snapshot must give the same list as reading them from
    // the tree.
    EXPECT_EQ(core::MergeItemsOfSnapshot(core::WriteSnapshot(tree, 7), 7), here);

    // There renamed Bravo and added an item: Bravo's new name is expanded as Bravo was here.
    const auto there = L("Alpha#7 .Bravo2#4 ..charlie#7 Delta#7 Echo#2");
    // With base equal to here, every difference counts as a change there, so the merged items
    // equal there's list exactly, as checked below.
    const MergeResult r = core::MergeLists(here, here, there);
    core::MemoryTree merged;
    // Builds the merged tree from the merge result together with the tree that here's list came
    // from, then reads it into a fresh tree.
    core::ReadSnapshot(merged, core::MergedSnapshot(r, tree, 4), 7);
    EXPECT_EQ(core::MergeItemsOf(merged, 7), there);
    // Bravo2's here index names Bravo in the tree, so Bravo's expanded state carries over to
    // Bravo2, and Alpha keeps its own.
    EXPECT_TRUE(merged.Expanded(merged.NodeAt(0)));
    EXPECT_TRUE(merged.Expanded(merged.NodeAt(1)));
    // After reading, the selection is the item at index 4, Echo, the item added there.
    EXPECT_EQ(merged.IndexOf(merged.Selected()), 4);
}

namespace {

// A list such as a heavy user keeps, always the same: levels 0 to 4, texts of 5 to 40 letters.
std::vector<MergeItem> LargeList(int count) {
    // A fixed seed gives the same list on every run.
    std::mt19937 rng(3810);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<MergeItem> items;
    for (int i = 0; i < count; ++i) {
        MergeItem m;
        // A level is at most one deeper than the item before it and never above 4, so the list is
        // a valid tree. After an item at level 2 the pick is from 0 to 3.
        m.level = i == 0 ? 0 : pick(0, std::min(items.back().level + 1, 4));
        for (int k = pick(5, 40); k > 0; --k)
            m.text += static_cast<char>(pick('a', 'z'));
        m.category = pick(1, 9);
        items.push_back(m);
    }
    return items;
}

} // namespace

TEST(MergeLists, ALargeListWithAFewChangesOnEachSide) {
    const int n = 100000;
    const auto base = LargeList(n);
    // What each side does at a base item: changes its text, deletes it (a leaf), or adds an item
    // before it; far apart, so that the merged list is plain to say.
    enum Op { Keep, Change, Delete, AddBefore };
    std::vector<Op> hereOps(n, Keep), thereOps(n, Keep);
    // An item is a leaf when the next item is not deeper. Only leaves are deleted, so no child
    // loses its parent.
    auto isLeaf = [&](int k) { return k + 1 == n || base[k + 1].level <= base[k].level; };
    int changedThere = 0;
    // k is 500 plus 997 times j for j from 0 to 99, so (k / 997) % 5 equals j % 5 and each kind of
    // op falls on every fifth position. Deletions go to here or there by the parity of k.
    for (int k = 500; k < n - 500; k += 997) {
        const int which = (k / 997) % 5;
        if (which == 0) hereOps[k] = Change;
        if (which == 1) thereOps[k] = Change;
        if (which == 2 && isLeaf(k)) (k % 2 ? hereOps : thereOps)[k] = Delete;
        if (which == 3) hereOps[k] = AddBefore;
        if (which == 4) thereOps[k] = AddBefore;
    }
    // 50000 is not on the 997-step grid, so this item's only ops are the two changes, which makes
    // exactly one pair kept twice.
    hereOps[50000] = thereOps[50000] = Change; // kept twice
    // An added item takes the level of the base item it goes before, so each side stays a valid
    // tree. Its text, "new", the side and k, is unique.
    auto apply = [&](const std::vector<Op>& ops, const char* side) {
        std::vector<MergeItem> list;
        list.reserve(n + 100);
        for (int k = 0; k < n; ++k) {
            if (ops[k] == AddBefore)
                list.push_back({base[k].level, std::string("new ") + side + std::to_string(k), 1});
            if (ops[k] == Delete) continue;
            list.push_back(base[k]);
            if (ops[k] == Change) list.back().text += std::string(" changed ") + side;
        }
        return list;
    };
    const auto here = apply(hereOps, "here"), there = apply(thereOps, "there");
    // Builds the expected merge by hand. Here's addition goes before there's at the same base
    // item, and a deletion on either side drops the unchanged item. When both sides changed an
    // item, here's version comes first and its index is recorded as firstKeptTwice.
    std::vector<MergeItem> expected;
    expected.reserve(n + 100);
    int firstKeptTwice = -1;
    for (int k = 0; k < n; ++k) {
        if (hereOps[k] == AddBefore)
            expected.push_back({base[k].level, "new here" + std::to_string(k), 1});
        if (thereOps[k] == AddBefore) {
            expected.push_back({base[k].level, "new there" + std::to_string(k), 1});
            ++changedThere;
        }
        if (hereOps[k] == Delete || thereOps[k] == Delete) continue;
        if (hereOps[k] == Change && thereOps[k] == Change)
            firstKeptTwice = static_cast<int>(expected.size());
        if (hereOps[k] == Change) {
            expected.push_back(base[k]);
            expected.back().text += " changed here";
        }
        // The base item is pushed unless only here changed it, since here's version is already in
        // the list. If there changed it, the pushed copy gets there's suffix. With both changed,
        // that gives here's version followed by there's.
        if (thereOps[k] == Change || hereOps[k] != Change) expected.push_back(base[k]);
        if (thereOps[k] == Change) {
            expected.back().text += " changed there";
            ++changedThere;
        }
    }
    const MergeResult r = core::MergeLists(base, here, there);
    const auto merged = ItemsOf(r);
    ASSERT_EQ(merged.size(), expected.size());
    // Sizes are asserted equal first, so std::mismatch can read expected as far as merged and
    // reports the first differing item with both values printed.
    const auto differ = std::mismatch(merged.begin(), merged.end(), expected.begin());
    ASSERT_TRUE(differ.first == merged.end())
        << "item " << differ.first - merged.begin() << ": " << testing::PrintToString(*differ.first)
        << " where " << testing::PrintToString(*differ.second);
    // By the grid, there adds 20 items and changes 20, plus the item at 50000, so this confirms
    // that fromThere is really exercised.
    EXPECT_GT(changedThere, 30);
    EXPECT_EQ(r.fromThere, changedThere);
    EXPECT_EQ(r.keptTwice, 1);
    EXPECT_EQ(r.firstKeptTwice, firstKeptTwice);

    // Unchanged on one side: the other side exactly.
    EXPECT_EQ(ItemsOf(core::MergeLists(base, base, there)), there);
    EXPECT_EQ(ItemsOf(core::MergeLists(base, here, base)), here);
}

// With texts repeated, many base items are equal, so matching cannot rely on unique texts.
TEST(MergeLists, ManyChangesAndRepeatedItemsLoseNothing) {
    // Changes too many for the shortest-edit search, and lists made of a few texts repeated.
    std::mt19937 rng(77);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "repeated" : "distinct");
        std::vector<MergeItem> base;
        for (int i = 0; i < 5000; ++i)
            base.push_back(
                {0, repeated ? std::to_string(pick(0, 3)) : "item" + std::to_string(i), 1});
        auto edit = [&](const char* side) {
            std::vector<MergeItem> list;
            for (const MergeItem& m : base) {
                // Each base item is dropped with odds 1 in 10, and with odds 1 in 10 a new item
                // goes before it.
                const int r = pick(0, 9);
                if (r == 0) continue;
                // New texts start with the side's letter and end with the list's growing size, so
                // they are unique within a side and differ between sides. Base texts start with a
                // digit or 'i', so the first letter below tells new items apart.
                if (r == 1) list.push_back({0, std::string(side) + std::to_string(list.size()), 1});
                list.push_back(m);
            }
            return list;
        };
        const auto here = edit("h"), there = edit("t");
        const MergeResult r = core::MergeLists(base, here, there);
        // Every item new on a side is in the merged list.
        std::multiset<std::string> merged;
        for (const auto& m : r.items)
            merged.insert(m.item.text);
        for (const auto* side : {&here, &there})
            for (const MergeItem& m : *side)
                if (m.text[0] == 'h' || m.text[0] == 't') {
                    // Exactly once: a new item may be neither lost nor duplicated, even where the
                    // diff cannot pair items well.
                    EXPECT_EQ(merged.count(m.text), 1u) << m.text;
                }
        ExpectSoundIndexes(r, here, there);
        // Even with heavy edits, an unchanged side must give back the other side exactly.
        EXPECT_EQ(ItemsOf(core::MergeLists(base, here, base)), here);
        EXPECT_EQ(ItemsOf(core::MergeLists(base, base, there)), there);
    }
}

TEST(ConflictedCopy, TheNamesSyncServicesGiveTheirCopies) {
    const struct {
        const char* name;
        bool copy;
    } cases[] = {
        {"Work (Laptop's conflicted copy 2026-12-14).tyl", true},
        {"Work (Anna Smith's conflicted copy 2026-12-14).tyl", true},
        {"Work (Laptop\u2019s conflicted copy 2026-12-14).tyl", true},
        {"Work (Laptop's conflicted copy 2026-12-14) (1).tyl", true},
        {"work (laptop's Conflicted Copy 2026-12-14).TYL", true},
        {"Work-LAPTOP.tyl", true},
        {"Work-DESKTOP-AB12CDE.tyl", true},
        {"Work-PC2.tyl", true},
        {"Work.sync-conflict-20261214-101500-ABC1234.tyl", true},
        {"Work.sync-conflict-20261214-101500.tyl", true},
        {"Work (conflicted copy 2026-12-14 101500).tyl", true},
        {"Work (conflicted copy anna 2026-12-14 101500).tyl", true},
        {"Work_conflict-20261214-101500.tyl", true},
        {"Work (1).tyl", true},
        {"Work (12).tyl", true},
        {"WORK (1).Tyl", true},
        // Not copies.
        {"Work.tyl", false},
        {"Work-Plan.tyl", false}, // a list of its own
        {"Work-2027.tyl", false}, // no letter: a year
        {"Work-LAPTOP-.tyl", false},
        {"Work-ABCDEFGHIJKLMNOP.tyl", false}, // longer than a computer's name
        {"Work-LAPTOP.txt", false},
        {"Work (conflict 2026-12-14 1530).tyl", false}, // this program's own
        {"Work (Laptop's conflicted copy 2026-13-14).tyl", false},
        {"Work ('s conflicted copy 2026-12-14).tyl", false},
        {"Work (Laptop's conflicted copy 2026-12-14)x.tyl", false},
        {"Work.sync-conflict-20261214-251500-ABC.tyl", false},
        {"Work.sync-conflict-20261214-101500-abc.tyl", false},
        {"Work (conflicted copy 2026-12-14).tyl", false},
        {"Work (0).tyl", false},
        {"Work (01).tyl", false},
        {"Work ().tyl", false},
        {"Work(1).tyl", false},
        {"Workshop (1).tyl", false},
        {"Homework (1).tyl", false},
        {"Work (1).tyl.bak", false},
        {"Work (1)", false},
    };
    // The first argument is the candidate file name and the second is the list's own file name.
    // Each row gives the expected answer for the list Work.tyl.
    for (const auto& c : cases)
        EXPECT_EQ(core::IsConflictedCopyName(c.name, "Work.tyl"), c.copy) << c.name;

    // The list's name in any script and case, and a list without an extension.
    EXPECT_TRUE(core::IsConflictedCopyName("\u00c9T\u00c9 (1).tyl", "\u00e9t\u00e9.TYL"));
    EXPECT_TRUE(core::IsConflictedCopyName("\u0394\u039f\u03a5\u039b\u0395\u0399\u0391-PC.tyl",
                                           "\u03b4\u03bf\u03c5\u03bb\u03b5\u03b9\u03b1.tyl"));
    // Under Unicode case folding the Kelvin sign folds to k, so "Key" matches "key".
    EXPECT_TRUE(core::IsConflictedCopyName("\u212aey (2).tyl", "key.tyl")); // the Kelvin sign
    // The copy must keep the list's extension or lack of one: a list named without an extension
    // has copies without one, and a ".tyl" copy is not one of them.
    EXPECT_TRUE(core::IsConflictedCopyName("Notes (1)", "Notes"));
    EXPECT_FALSE(core::IsConflictedCopyName("Notes (1).tyl", "Notes"));
    // Dots inside the stem are allowed, and the copy's suffix comes before the final extension.
    EXPECT_TRUE(core::IsConflictedCopyName("My.List (1).tyl", "My.List.tyl"));
}
