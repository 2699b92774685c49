// Merging two versions of one list: the list here and the list in the file, changed apart from a
// common version (the base), item by item in the list's order.
#pragma once

#include "core/ItemTree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One item as the merge sees it. A list is its items in pre-order (absolute index order); what
// only this computer's view keeps (expanded, selected, cut marks) takes no part and never
// conflicts.
struct MergeItem {
    int level = 0;
    std::string text;
    int32_t category = 0;
    friend bool operator==(const MergeItem&, const MergeItem&) = default;
};

// One item of a merged list and where it stands in the two lists merged. `here` and `there` are
// the item's index in that side's list: the item itself, or that side's version of the item
// before the other side changed it; -1 when that side has no version of it (added by the other
// side, or deleted on this one). Each index of a side stands at most once in a merged list (in
// increasing order but for items the other side moved, and in a union for there's items found
// elsewhere here): through it a caller keeps what its view knows of an item (expanded, selected).
struct MergedItem {
    MergeItem item;
    int here = -1;
    int there = -1;
    // Both sides changed the item differently: this is one of its two versions.
    bool keptTwice = false;
};

struct MergeResult {
    std::vector<MergedItem> items;
    // Items of the merged list that the list here does not have as they are: added, changed or
    // moved there, kept for their branch, or the other side's version of an item kept twice.
    int fromThere = 0;
    // Items kept twice because both sides changed them (each counts once, for its two versions).
    int keptTwice = 0;
    // The index in `items` of the first of those (here's version), or -1.
    int firstKeptTwice = -1;
};

// The three-way merge of the list here and the list there, both changed from `base`. The rules:
// - An item unchanged on both sides stays. A change made on one side only is taken: an added,
//   deleted, changed (text, category or level) or moved item.
// - Items added on both sides at the same place are all kept, here's before there's; a run of
//   identical items added at the same place on both sides (the same change made twice) is kept
//   once.
// - An item deleted on one side and unchanged on the other goes; deleted on one side and changed
//   (or moved) on the other, it is kept, as changed. An item deleted on one side is kept after
//   all when the other side added or changed an item in its branch, so that the new item keeps
//   its parent.
// - An item changed on both sides: each of its text, category and level is taken from the side
//   that changed it; when both changed the same one differently, both versions are kept, next to
//   each other, here's first (keptTwice). The same change made on both sides counts once.
// - An item moved on one side (deleted at its place and the same text and category added
//   elsewhere) and changed on the other ends at its new place and level with the other side's
//   text and category.
// - Levels are repaired last so that the result is a tree: the first item at level 0, every
//   item at most one level deeper than the one before (a deeper item is raised to that); no item
//   is ever dropped by the repair.
// Merging with no change on one side gives the other side's list exactly.
// Cost: both sides are compared with the base (common beginning and end taken off, then the
// greedy shortest-edit-script search over hashed items), O(n + d^2) for n items and d changes;
// when the changes are many, items that occur once on both sides anchor the comparison and the
// pieces between them are compared alike, and a piece still too different counts as replaced.
MergeResult MergeLists(const std::vector<MergeItem>& base, const std::vector<MergeItem>& here,
                       const std::vector<MergeItem>& there);

// Two lists without a common version (a sync service's conflicted copy): every item of both, the
// items equal in both once. Items the two have in common, in the same order, stand once at their
// place; between them come here's other items, then there's; an item of there's equal to an item
// of here's elsewhere is not added again. Levels are repaired as above; keptTwice is 0.
MergeResult UniteLists(const std::vector<MergeItem>& here, const std::vector<MergeItem>& there);

// The items of a tree in pre-order; a node without a record has category newItemPriority.
std::vector<MergeItem> MergeItemsOf(const ItemTree& tree, int32_t newItemPriority);

// The items of a snapshot or list file's bytes, read as ReadSnapshot reads them (with its errors).
std::vector<MergeItem> MergeItemsOfSnapshot(std::string_view data, int32_t newItemPriority);

// The snapshot bytes of a merged list, ready for RestoreSnapshot: each item with its category,
// expanded where its version here (`here`, the tree the merge's here list was taken from) is
// expanded, and the item at index `selected` (-1: none) selected.
std::string MergedSnapshot(const MergeResult& merged, const ItemTree& here, int selected);

} // namespace core
