// A base list and two versions of it made from the input (items added, deleted, changed and moved
// on each side, or a side made afresh), from a few texts so that equal items abound: the merge
// loses nothing of either side and gives a tree. Every text new on a side is in the merged list
// as often as the side added it; every merged item is a side's (its text and category each from
// an item it names); each side's item stands at most once; both versions of an item kept twice
// stand together; a side left as the base gives the other side exactly, and so do the same
// changes on both. The union of two lists holds every item of each.
#include "core/Merge.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

using core::MergeItem;
using core::MergeResult;
using Items = std::vector<MergeItem>;

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    int Next(int below) {
        if (n_ == 0) return 0;
        --n_;
        return *p_++ % below;
    }

private:
    const uint8_t* p_;
    size_t n_;
};

const char* const kTexts[] = {"",    "a", "b", "ab", "Buy milk", "Buy milk!", "\xC3\xA9t\xC3\xA9",
                              "Call"};

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Raises every item deeper than one below the one before: lists as a tree view holds them.
void MakeTree(Items& items) {
    int previous = -1;
    for (MergeItem& m : items) {
        if (m.level > previous + 1) m.level = previous + 1;
        if (m.level < 0) m.level = 0;
        previous = m.level;
    }
}

MergeItem NewItem(Bytes& in) {
    return {in.Next(4), kTexts[in.Next(8)], 1 + in.Next(3)};
}

Items NewList(Bytes& in) {
    Items items;
    for (int n = in.Next(20); n > 0; --n)
        items.push_back(NewItem(in));
    MakeTree(items);
    return items;
}

Items Edited(Items items, Bytes& in) {
    for (int n = in.Next(8); n > 0; --n) {
        const int size = static_cast<int>(items.size());
        const int op = in.Next(6);
        if (op == 0 || size == 0) {
            items.insert(items.begin() + in.Next(size + 1), NewItem(in));
            continue;
        }
        MergeItem& m = items[static_cast<size_t>(in.Next(size))];
        switch (op) {
        case 1:
            items.erase(items.begin() + (&m - items.data()));
            break;
        case 2:
            m.text = kTexts[in.Next(8)];
            break;
        case 3:
            m.level += in.Next(3) - 1;
            break;
        case 4:
            m.category = 1 + in.Next(3);
            break;
        default: {
            const MergeItem moved = m;
            items.erase(items.begin() + (&m - items.data()));
            items.insert(items.begin() + in.Next(size), moved);
        }
        }
    }
    MakeTree(items);
    return items;
}

Items ItemsOf(const MergeResult& r) {
    Items items;
    for (const core::MergedItem& m : r.items)
        items.push_back(m.item);
    return items;
}

void CheckTree(const MergeResult& r) {
    int previous = -1;
    for (const core::MergedItem& m : r.items) {
        if (m.item.level < 0 || m.item.level > previous + 1) Fail("the merged list is no tree");
        previous = m.item.level;
    }
}

// Each merged item names an item of a side, its text and category each one of theirs, and no
// side's item is named twice.
void CheckNames(const MergeResult& r, const Items& here, const Items& there) {
    std::vector<int> hereSeen(here.size()), thereSeen(there.size());
    for (const core::MergedItem& m : r.items) {
        if (m.here < -1 || m.here >= static_cast<int>(here.size()) || m.there < -1 ||
            m.there >= static_cast<int>(there.size()) || (m.here < 0 && m.there < 0))
            Fail("a merged item names no item of a side");
        if (m.here >= 0 && hereSeen[m.here]++) Fail("an item here stands twice");
        if (m.there >= 0 && thereSeen[m.there]++) Fail("an item there stands twice");
        const MergeItem* h = m.here >= 0 ? &here[m.here] : nullptr;
        const MergeItem* t = m.there >= 0 ? &there[m.there] : nullptr;
        if (!(h && h->text == m.item.text) && !(t && t->text == m.item.text))
            Fail("a merged item's text is neither side's");
        if (!(h && h->category == m.item.category) && !(t && t->category == m.item.category))
            Fail("a merged item's category is neither side's");
    }
}

// Every text a side has more often than the base is in the merged list at least that often more.
void CheckNothingLost(const MergeResult& r, const Items& base, const Items& side) {
    std::map<std::string, int> count;
    for (const MergeItem& m : side)
        ++count[m.text];
    for (const MergeItem& m : base)
        --count[m.text];
    for (const core::MergedItem& m : r.items)
        --count[m.item.text];
    for (const auto& [text, left] : count)
        if (left > 0) Fail("a text new on a side is lost");
}

void CheckKeptTwice(const MergeResult& r) {
    int pairs = 0, first = -1;
    for (size_t i = 0; i < r.items.size(); ++i) {
        const core::MergedItem& m = r.items[i];
        if (!m.keptTwice || m.here < 0) continue;
        if (i + 1 == r.items.size() || !r.items[i + 1].keptTwice || r.items[i + 1].there < 0 ||
            r.items[i + 1].here >= 0)
            Fail("an item kept twice has not its other version after it");
        if (first < 0) first = static_cast<int>(i);
        ++pairs;
    }
    if (pairs != r.keptTwice || first != r.firstKeptTwice) Fail("the kept-twice count is wrong");
    if (r.fromThere < r.keptTwice || r.fromThere > static_cast<int>(r.items.size()))
        Fail("the count from there is out of range");
}

void CheckUnion(const Items& here, const Items& there) {
    const MergeResult r = core::UniteLists(here, there);
    CheckTree(r);
    CheckNames(r, here, there);
    std::map<std::pair<std::string, int32_t>, int> inHere, inThere, united;
    for (const MergeItem& m : here)
        ++inHere[{m.text, m.category}];
    for (const MergeItem& m : there)
        ++inThere[{m.text, m.category}];
    for (const core::MergedItem& m : r.items)
        ++united[{m.item.text, m.item.category}];
    for (const auto* side : {&inHere, &inThere})
        for (const auto& [item, n] : *side)
            if (united[item] < n) Fail("the union lost an item");
    if (r.keptTwice != 0) Fail("the union kept an item twice");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const Items base = NewList(in);
    const int fresh = in.Next(4); // 1: here made afresh, 2: there, 3: both
    const Items here = fresh & 1 ? NewList(in) : Edited(base, in);
    const Items there = fresh & 2 ? NewList(in) : Edited(base, in);

    const MergeResult r = core::MergeLists(base, here, there);
    CheckTree(r);
    CheckNames(r, here, there);
    CheckNothingLost(r, base, here);
    CheckNothingLost(r, base, there);
    CheckKeptTwice(r);

    const MergeResult onlyHere = core::MergeLists(base, here, base);
    if (ItemsOf(onlyHere) != here) Fail("no change there does not give here's list");
    for (size_t i = 0; i < onlyHere.items.size(); ++i)
        if (onlyHere.items[i].here != static_cast<int>(i)) Fail("here's items misnamed");
    if (onlyHere.fromThere != 0) Fail("items from there where there changed nothing");
    if (ItemsOf(core::MergeLists(base, base, there)) != there)
        Fail("no change here does not give there's list");
    const MergeResult same = core::MergeLists(base, there, there);
    if (ItemsOf(same) != there || same.fromThere != 0 || same.keptTwice != 0)
        Fail("the same changes on both sides do not give them once");

    CheckUnion(here, there);
    return 0;
}
