#include "core/Merge.h"

#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace core {

namespace {

using Items = std::vector<MergeItem>;

// --- comparing two lists --------------------------------------------------------------------

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Equal texts and categories give equal keys; ItemKey adds the level.
uint64_t ContentKey(const MergeItem& m) {
    return Mix(std::hash<std::string_view>{}(m.text) ^ static_cast<uint32_t>(m.category));
}
uint64_t ItemKey(const MergeItem& m) {
    return Mix(ContentKey(m) + static_cast<uint32_t>(m.level));
}

bool SameContent(const MergeItem& a, const MergeItem& b) {
    return a.category == b.category && a.text == b.text;
}

// How often each key occurs in a part of a list, and where its last one stands (open addressing:
// the keys are well mixed already).
class KeyCounts {
public:
    struct Slot {
        uint64_t key = 0;
        int count = 0;
        int index = 0;
    };

    explicit KeyCounts(size_t keys) {
        size_t size = 16;
        while (size < 2 * keys)
            size <<= 1;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
    }

    void Add(uint64_t key, int index) {
        Slot& s = Find(key);
        s.key = key;
        ++s.count;
        s.index = index;
    }

    // The slot of the key: count 0 when it is not there.
    const Slot& Get(uint64_t key) { return Find(key); }

private:
    Slot& Find(uint64_t key) {
        size_t i = static_cast<size_t>(key) & mask_;
        while (slots_[i].count != 0 && slots_[i].key != key)
            i = (i + 1) & mask_;
        return slots_[i];
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

// A search of at most this many edits runs in at most about (n + m) * this steps.
constexpr int kMaxEdits = 256;

// The longest common subsequence of two lists, or close to it: match[i] is the index in b of the
// item a[i] is paired with, or -1; the pairs are equal items and come in the same order in both.
class Differ {
public:
    Differ(const Items& a, const Items& b) : a_(a), b_(b), match_(a.size(), -1) {}

    std::vector<int> Run() {
        const int n = static_cast<int>(a_.size()), m = static_cast<int>(b_.size());
        int p = 0;
        while (p < n && p < m && a_[p] == b_[p]) {
            match_[p] = p;
            ++p;
        }
        int s = 0;
        while (s < n - p && s < m - p && a_[n - 1 - s] == b_[m - 1 - s]) {
            match_[n - 1 - s] = m - 1 - s;
            ++s;
        }
        if (p + s == n || p + s == m) return std::move(match_);
        work_.push_back({p, n - s, p, m - s});
        while (!work_.empty()) {
            const Region r = work_.back();
            work_.pop_back();
            Compare(r);
        }
        return std::move(match_);
    }

private:
    struct Region {
        int a0, a1, b0, b1;
    };

    // Items that differ mostly differ in their level, category or length already.
    bool Equal(int i, int j) const {
        const MergeItem& x = a_[i];
        const MergeItem& y = b_[j];
        return x.level == y.level && x.category == y.category && x.text.size() == y.text.size() &&
               x.text == y.text;
    }

    void Compare(Region r) {
        while (r.a0 < r.a1 && r.b0 < r.b1 && Equal(r.a0, r.b0))
            match_[r.a0++] = r.b0++;
        while (r.a0 < r.a1 && r.b0 < r.b1 && Equal(r.a1 - 1, r.b1 - 1))
            match_[--r.a1] = --r.b1;
        if (r.a0 == r.a1 || r.b0 == r.b1) return;
        if (ShortestEdits(r)) return;
        Anchor(r); // a region it finds no anchor in stays unmatched: all replaced
    }

    // The greedy search for the shortest edit script (forward only), given up after kMaxEdits
    // edits. Keeps the frontier of every round to trace the path back: O(d^2) memory.
    bool ShortestEdits(const Region& r) {
        const int n = r.a1 - r.a0, m = r.b1 - r.b0;
        const int maxD = std::min(kMaxEdits, n + m);
        const int off = maxD + 1;
        std::vector<int> v(static_cast<size_t>(2 * maxD + 3), 0);
        std::vector<int>& trace = trace_; // round d keeps x for k = -d, -d + 2, ..., d
        trace.clear();
        for (int d = 0; d <= maxD; ++d) {
            for (int k = -d; k <= d; k += 2) {
                const bool down = k == -d || (k != d && v[off + k - 1] < v[off + k + 1]);
                int x = down ? v[off + k + 1] : v[off + k - 1] + 1;
                int y = x - k;
                while (x < n && y < m && Equal(r.a0 + x, r.b0 + y)) {
                    ++x;
                    ++y;
                }
                v[off + k] = x;
                if (x >= n && y >= m) {
                    TraceBack(r, d, trace);
                    return true;
                }
            }
            for (int k = -d; k <= d; k += 2)
                trace.push_back(v[off + k]);
        }
        return false;
    }

    void TraceBack(const Region& r, int dEnd, const std::vector<int>& trace) {
        int x = r.a1 - r.a0, y = r.b1 - r.b0;
        // Round d's frontier for diagonal k.
        auto at = [&](int d, int k) {
            return trace[static_cast<size_t>(d * (d + 1) / 2 + (k + d) / 2)];
        };
        for (int d = dEnd; d > 0; --d) {
            const int k = x - y;
            const bool down = k == -d || (k != d && at(d - 1, k - 1) < at(d - 1, k + 1));
            const int prevK = down ? k + 1 : k - 1;
            const int prevX = at(d - 1, prevK);
            const int prevY = prevX - prevK;
            const int startX = down ? prevX : prevX + 1;
            while (x > startX) { // the snake after the edit
                --x;
                --y;
                match_[r.a0 + x] = r.b0 + y;
            }
            x = prevX;
            y = prevY;
        }
        while (x > 0) { // the snake of round 0
            --x;
            --y;
            match_[r.a0 + x] = r.b0 + y;
        }
    }

    // Pairs the items that occur once in each part of the region, in the longest run that keeps
    // their order in both, and compares the pieces between them.
    void Anchor(const Region& r) {
        if (ka_.empty()) {
            ka_.resize(a_.size());
            kb_.resize(b_.size());
            std::transform(a_.begin(), a_.end(), ka_.begin(), ItemKey);
            std::transform(b_.begin(), b_.end(), kb_.begin(), ItemKey);
        }
        KeyCounts inA(static_cast<size_t>(r.a1 - r.a0)), inB(static_cast<size_t>(r.b1 - r.b0));
        for (int i = r.a0; i < r.a1; ++i)
            inA.Add(ka_[i], i);
        for (int j = r.b0; j < r.b1; ++j)
            inB.Add(kb_[j], j);
        std::vector<std::pair<int, int>> pairs; // in a's order
        for (int i = r.a0; i < r.a1; ++i) {
            if (inA.Get(ka_[i]).count != 1) continue;
            const KeyCounts::Slot& b = inB.Get(ka_[i]);
            if (b.count == 1 && a_[i] == b_[b.index]) pairs.emplace_back(i, b.index);
        }
        if (pairs.empty()) return;
        // The longest increasing run of b's indexes (patience sorting).
        std::vector<int> tails, before(pairs.size(), -1);
        for (int p = 0; p < static_cast<int>(pairs.size()); ++p) {
            auto pos = std::lower_bound(tails.begin(), tails.end(), pairs[p].second,
                                        [&](int t, int j) { return pairs[t].second < j; });
            if (pos != tails.begin()) before[p] = *(pos - 1);
            if (pos == tails.end())
                tails.push_back(p);
            else
                *pos = p;
        }
        std::vector<int> run;
        for (int p = tails.back(); p >= 0; p = before[p])
            run.push_back(p);
        std::reverse(run.begin(), run.end());
        int a0 = r.a0, b0 = r.b0;
        for (int p : run) {
            const auto [i, j] = pairs[p];
            match_[i] = j;
            if (a0 < i || b0 < j) work_.push_back({a0, i, b0, j});
            a0 = i + 1;
            b0 = j + 1;
        }
        if (a0 < r.a1 || b0 < r.b1) work_.push_back({a0, r.a1, b0, r.b1});
    }

    const Items& a_;
    const Items& b_;
    std::vector<int> match_;
    std::vector<uint64_t> ka_, kb_; // ItemKey of each item, made when first needed
    std::vector<Region> work_;
    std::vector<int> trace_;
};

// --- one side against the base --------------------------------------------------------------

// How far two items are alike, 0 to 1000: the shares of the longer text that the two begin and
// end with (both empty: 1000).
int Likeness(const MergeItem& a, const MergeItem& b) {
    const std::string& s = a.text;
    const std::string& t = b.text;
    const size_t longer = std::max(s.size(), t.size());
    if (longer == 0) return 1000;
    const size_t shorter = std::min(s.size(), t.size());
    size_t front = 0;
    while (front < shorter && s[front] == t[front])
        ++front;
    size_t back = 0;
    while (back < shorter - front && s[s.size() - 1 - back] == t[t.size() - 1 - back])
        ++back;
    return static_cast<int>((front + back) * 1000 / longer);
}

// Above this many candidate pairs a replaced stretch is paired in order, without likeness.
constexpr size_t kMaxPairCells = 4096;

// Which of the base items `gone` the items `come` replace, in order: the pairing with the most
// likeness, where a pair of alike items (half or more) counts far above one of unlike ones and
// any pair above none. Returns the pairs as (index into gone, index into come).
std::vector<std::pair<int, int>> PairReplaced(const Items& base, const std::vector<int>& gone,
                                              const Items& side, const std::vector<int>& come) {
    std::vector<std::pair<int, int>> pairs;
    const size_t n = gone.size(), m = come.size();
    if (n == 0 || m == 0) return pairs;
    if (n * m > kMaxPairCells) {
        for (size_t i = 0; i < std::min(n, m); ++i)
            pairs.emplace_back(static_cast<int>(i), static_cast<int>(i));
        return pairs;
    }
    auto score = [&](size_t i, size_t j) {
        const int like = Likeness(base[gone[i]], side[come[j]]);
        return like >= 500 ? 1000 + like : 1;
    };
    // best[i][j]: the best pairing of the first i of gone with the first j of come.
    std::vector<int> best((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> int& { return best[i * (m + 1) + j]; };
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            at(i, j) =
                std::max({at(i - 1, j), at(i, j - 1), at(i - 1, j - 1) + score(i - 1, j - 1)});
    for (size_t i = n, j = m; i > 0 && j > 0;) {
        if (at(i, j) == at(i - 1, j))
            --i;
        else if (at(i, j) == at(i, j - 1))
            --j;
        else {
            pairs.emplace_back(static_cast<int>(i - 1), static_cast<int>(j - 1));
            --i;
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

enum class Kind : uint8_t {
    Same,    // the base item, unchanged
    Changed, // a base item changed (text, category or level)
    Added,   // new
    Moved,   // a base item deleted at its place, its text and category added elsewhere
};

// One side's list against the base. Every item of the side gets a place in the merge order:
// 2k + 1 for base item k itself or its changed version, 2k for what comes before base item k
// (added and moved items), 2n after the last. Along the side's list the places never decrease.
struct Side {
    const Items& items;
    std::vector<Kind> kind;
    std::vector<int> place;
    std::vector<int> baseOf;  // the base item it is, changes or was moved from; -1 when Added
    std::vector<int> atBase;  // per base item: the side's item that is it or changes it, or -1
    std::vector<int> movedTo; // per base item: the side's item it was moved to, or -1
    std::vector<int> parent;  // the item's parent in the side's list, or -1 (after Parents())

    Side(const Items& base, const Items& side) : items(side) {
        const int n = static_cast<int>(base.size()), m = static_cast<int>(side.size());
        kind.assign(static_cast<size_t>(m), Kind::Added);
        place.assign(static_cast<size_t>(m), 0);
        baseOf.assign(static_cast<size_t>(m), -1);
        atBase.assign(static_cast<size_t>(n), -1);
        movedTo.assign(static_cast<size_t>(n), -1);
        const std::vector<int> match = Differ(base, side).Run();
        for (int k = 0; k < n; ++k)
            if (match[k] >= 0) {
                atBase[k] = match[k];
                baseOf[match[k]] = k;
                kind[match[k]] = Kind::Same;
                place[match[k]] = 2 * k + 1;
            }
        // The stretches between matched items: base items deleted, side items new. Number them.
        std::vector<int> stretchOfBase(static_cast<size_t>(n)),
            stretchOfSide(static_cast<size_t>(m));
        struct Stretch {
            int b0, b1, s0, s1;
        };
        std::vector<Stretch> stretches;
        {
            int b = 0, s = 0;
            for (int k = 0; k <= n; ++k) {
                if (k < n && match[k] < 0) continue;
                const int sEnd = k < n ? match[k] : m;
                if (b < k || s < sEnd) {
                    const int id = static_cast<int>(stretches.size());
                    stretches.push_back({b, k, s, sEnd});
                    for (int i = b; i < k; ++i)
                        stretchOfBase[i] = id;
                    for (int j = s; j < sEnd; ++j)
                        stretchOfSide[j] = id;
                }
                b = k + 1;
                s = sEnd + 1;
            }
        }
        if (stretches.empty()) return;
        FindMoves(base, match, stretchOfBase, stretchOfSide);
        for (const Stretch& st : stretches) {
            std::vector<int> gone, come;
            for (int k = st.b0; k < st.b1; ++k)
                if (movedTo[k] < 0) gone.push_back(k);
            for (int j = st.s0; j < st.s1; ++j)
                if (kind[j] != Kind::Moved) come.push_back(j);
            for (const auto& [g, c] : PairReplaced(base, gone, side, come)) {
                const int k = gone[g], j = come[c];
                kind[j] = Kind::Changed;
                baseOf[j] = k;
                atBase[k] = j;
            }
            // Added and moved items follow the last changed item before them in the stretch.
            int after = st.b0 - 1;
            for (int j = st.s0; j < st.s1; ++j) {
                if (kind[j] == Kind::Changed) {
                    after = baseOf[j];
                    place[j] = 2 * after + 1;
                } else {
                    place[j] = 2 * (after + 1);
                }
            }
        }
    }

    // An item's parent: the nearest item before it at a lower level.
    void Parents() {
        parent.assign(items.size(), -1);
        std::vector<int> open;
        for (int j = 0; j < static_cast<int>(items.size()); ++j) {
            while (!open.empty() && items[open.back()].level >= items[j].level)
                open.pop_back();
            parent[j] = open.empty() ? -1 : open.back();
            open.push_back(j);
        }
    }

private:
    // An item new on this side whose text and category a base item deleted elsewhere (in another
    // stretch) had is that item, moved. Each deleted item is taken once, the first one first.
    void FindMoves(const Items& base, const std::vector<int>& match,
                   const std::vector<int>& stretchOfBase, const std::vector<int>& stretchOfSide) {
        std::unordered_map<uint64_t, std::vector<int>> deleted;
        for (int k = 0; k < static_cast<int>(base.size()); ++k)
            if (match[k] < 0) deleted[ContentKey(base[k])].push_back(k);
        if (deleted.empty()) return;
        std::unordered_map<uint64_t, size_t> firstFree;
        constexpr size_t kLook = 16; // candidates looked at past the first one free
        for (int j = 0; j < static_cast<int>(items.size()); ++j) {
            if (kind[j] != Kind::Added) continue;
            const uint64_t key = ContentKey(items[j]);
            auto it = deleted.find(key);
            if (it == deleted.end()) continue;
            std::vector<int>& ks = it->second;
            size_t& free = firstFree[key];
            while (free < ks.size() && movedTo[ks[free]] >= 0)
                ++free;
            for (size_t c = free; c < ks.size() && c < free + kLook; ++c) {
                const int k = ks[c];
                if (movedTo[k] >= 0 || stretchOfBase[k] == stretchOfSide[j] ||
                    !SameContent(base[k], items[j]))
                    continue;
                movedTo[k] = j;
                baseOf[j] = k;
                kind[j] = Kind::Moved;
                break;
            }
        }
    }
};

// --- the merged list ------------------------------------------------------------------------

// One item of the merged list in the making.
struct Entry {
    const MergeItem* content; // text and category (and the level, unless `level` says otherwise)
    int level;
    int here = -1, there = -1;
    bool keptTwice = false;
    bool dropped = false; // deleted on one side only; kept if the other changed its branch
    // The sides whose change this item is at that side's place: their parents are kept for it.
    bool changeHere = false, changeThere = false;
    bool movedThere = false; // at the place there moved it to
};

// Raises every item deeper than one below the item before it (the first to level 0), counts,
// and gives the items out.
MergeResult Finish(std::vector<Entry>& entries, const Items& here) {
    MergeResult result;
    result.items.reserve(entries.size());
    int previous = -1;
    for (const Entry& e : entries) {
        if (e.dropped) continue;
        const MergeItem& mine = e.here >= 0 ? here[e.here] : *e.content;
        if (e.here < 0 || e.movedThere || mine.level != e.level || !SameContent(mine, *e.content))
            ++result.fromThere;
        MergedItem m;
        m.item.level = std::clamp(e.level, 0, previous + 1);
        m.item.text = e.content->text;
        m.item.category = e.content->category;
        m.here = e.here;
        m.there = e.there;
        m.keptTwice = e.keptTwice;
        if (e.keptTwice && e.here >= 0) {
            ++result.keptTwice;
            if (result.firstKeptTwice < 0)
                result.firstKeptTwice = static_cast<int>(result.items.size());
        }
        previous = m.item.level;
        result.items.push_back(std::move(m));
    }
    return result;
}

// Takes each field from the side that changed it; false when both changed one differently.
bool MergeFields(const MergeItem& base, const MergeItem& x, const MergeItem& y, MergeItem& out) {
    auto pick = [](const auto& b, const auto& xv, const auto& yv, auto& o) {
        if (xv == yv || yv == b) {
            o = xv;
            return true;
        }
        if (xv == b) {
            o = yv;
            return true;
        }
        return false;
    };
    return pick(base.level, x.level, y.level, out.level) &&
           pick(base.text, x.text, y.text, out.text) &&
           pick(base.category, x.category, y.category, out.category);
}

class Merger {
public:
    Merger(const Items& base, const Items& here, const Items& there)
        : base_(base), here_(base, here), there_(base, there) {}

    MergeResult Run() {
        const int n = static_cast<int>(base_.size());
        entries_.reserve(std::max(here_.items.size(), there_.items.size()) + 16);
        entryOfHere_.assign(here_.items.size(), -1);
        entryOfThere_.assign(there_.items.size(), -1);
        size_t h = 0, t = 0;
        for (int k = 0; k <= n; ++k) {
            const size_t h0 = h, t0 = t;
            while (h < here_.items.size() && here_.place[h] == 2 * k)
                ++h;
            while (t < there_.items.size() && there_.place[t] == 2 * k)
                ++t;
            Gap(static_cast<int>(h0), static_cast<int>(h), static_cast<int>(t0),
                static_cast<int>(t));
            if (k == n) break;
            if (h < here_.items.size() && here_.place[h] == 2 * k + 1) ++h;
            if (t < there_.items.size() && there_.place[t] == 2 * k + 1) ++t;
            Slot(k);
        }
        KeepParents();
        return Finish(entries_, here_.items);
    }

private:
    int Add(Entry e) {
        const int index = static_cast<int>(entries_.size());
        if (e.here >= 0) entryOfHere_[e.here] = index;
        if (e.there >= 0) entryOfThere_[e.there] = index;
        entries_.push_back(e);
        return index;
    }

    static Entry Of(const MergeItem& item) { return Entry{&item, item.level}; }

    // A moved item as it goes into the list: at its level, with the other side's text and
    // category when the other side changed the item, and that side's version named.
    Entry MovedEntry(const Side& mover, int j, const Side& other, bool moverIsHere) const {
        const int otherVersion = other.atBase[mover.baseOf[j]];
        const MergeItem& content = otherVersion >= 0 && other.kind[otherVersion] == Kind::Changed
                                       ? other.items[otherVersion]
                                       : mover.items[j];
        Entry e{&content, mover.items[j].level};
        (moverIsHere ? e.here : e.there) = j;
        (moverIsHere ? e.there : e.here) = otherVersion;
        (moverIsHere ? e.changeHere : e.changeThere) = true;
        e.movedThere = !moverIsHere;
        return e;
    }

    Entry GapEntry(const Side& side, int j, bool isHere) const {
        if (side.kind[j] == Kind::Moved)
            return MovedEntry(side, j, isHere ? there_ : here_, isHere);
        Entry e = Of(side.items[j]);
        (isHere ? e.here : e.there) = j;
        (isHere ? e.changeHere : e.changeThere) = true;
        return e;
    }

    static bool SameEntry(const Entry& a, const Entry& b) {
        return a.level == b.level && SameContent(*a.content, *b.content);
    }

    // The items both sides put before one base item: a beginning and an end the two have in
    // common once, between them here's, then there's.
    void Gap(int h0, int h1, int t0, int t1) {
        if (h0 == h1 && t0 == t1) return;
        std::vector<Entry> hs, ts;
        for (int j = h0; j < h1; ++j)
            hs.push_back(GapEntry(here_, j, true));
        for (int j = t0; j < t1; ++j)
            ts.push_back(GapEntry(there_, j, false));
        // A moved item that stands for the other side's version is never the same as another.
        auto alone = [](const Entry& e) { return e.here < 0 || e.there < 0; };
        auto same = [&](const Entry& a, const Entry& b) {
            return alone(a) && alone(b) && SameEntry(a, b);
        };
        auto both = [](Entry a, const Entry& b) {
            a.there = b.there;
            a.changeThere = true;
            return a;
        };
        size_t front = 0;
        while (front < hs.size() && front < ts.size() && same(hs[front], ts[front]))
            ++front;
        size_t back = 0;
        while (back < hs.size() - front && back < ts.size() - front &&
               same(hs[hs.size() - 1 - back], ts[ts.size() - 1 - back]))
            ++back;
        for (size_t i = 0; i < front; ++i)
            Add(both(hs[i], ts[i]));
        for (size_t i = front; i < hs.size() - back; ++i)
            Add(hs[i]);
        for (size_t i = front; i < ts.size() - back; ++i)
            Add(ts[i]);
        for (size_t i = 0; i < back; ++i)
            Add(both(hs[hs.size() - back + i], ts[ts.size() - back + i]));
    }

    // Base item k and what each side made of it.
    void Slot(int k) {
        const int h = here_.atBase[k], t = there_.atBase[k];
        if (h >= 0 && t >= 0) {
            const MergeItem& x = here_.items[h];
            const MergeItem& y = there_.items[t];
            const bool hereSame = here_.kind[h] == Kind::Same;
            const bool thereSame = there_.kind[t] == Kind::Same;
            Entry e = Of(hereSame ? y : x);
            e.here = h;
            e.there = t;
            e.changeHere = !hereSame;
            e.changeThere = !thereSame;
            if (hereSame || thereSame || x == y) {
                Add(e);
                return;
            }
            MergeItem merged;
            if (MergeFields(base_[k], x, y, merged)) {
                made_.push_back(std::move(merged));
                e.content = &made_.back();
                e.level = made_.back().level;
                Add(e);
                return;
            }
            Entry hereVersion = Of(x), thereVersion = Of(y);
            hereVersion.here = h;
            thereVersion.there = t;
            hereVersion.keptTwice = thereVersion.keptTwice = true;
            hereVersion.changeHere = thereVersion.changeThere = true;
            Add(hereVersion);
            Add(thereVersion);
            return;
        }
        if (h >= 0) OneSide(here_, h, there_, k, true);
        if (t >= 0) OneSide(there_, t, here_, k, false);
    }

    // Base item k, which side `s` has as its item j and the other side deleted or moved.
    void OneSide(const Side& s, int j, const Side& other, int k, bool isHere) {
        if (other.movedTo[k] >= 0) return; // it stands at the other side's new place
        Entry e = Of(s.items[j]);
        (isHere ? e.here : e.there) = j;
        if (s.kind[j] == Kind::Same)
            e.dropped = true; // deleted there, unchanged here: goes, unless its branch changed
        else
            (isHere ? e.changeHere : e.changeThere) = true; // deleted there, changed here: kept
        Add(e);
    }

    // An item kept as one side's change keeps that side's parents: those deleted on the other
    // side only come back.
    void KeepParents() {
        if (std::none_of(entries_.begin(), entries_.end(),
                         [](const Entry& e) { return e.dropped; }))
            return;
        here_.Parents();
        there_.Parents();
        std::vector<char> seenHere(here_.items.size(), 0), seenThere(there_.items.size(), 0);
        auto keep = [&](const Side& s, int j, std::vector<int>& entryOf, std::vector<char>& seen) {
            for (int p = s.parent[j]; p >= 0 && !seen[p]; p = s.parent[p]) {
                seen[p] = 1;
                const int e = entryOf[p];
                if (e < 0) continue;
                if (!entries_[e].dropped) break;
                entries_[e].dropped = false;
            }
        };
        for (const Entry& e : entries_) {
            if (e.dropped) continue;
            if (e.changeHere && e.here >= 0) keep(here_, e.here, entryOfHere_, seenHere);
            if (e.changeThere && e.there >= 0) keep(there_, e.there, entryOfThere_, seenThere);
        }
    }

    const Items& base_;
    Side here_, there_; // not const: their parents are found when needed
    std::vector<Entry> entries_;
    std::vector<int> entryOfHere_, entryOfThere_;
    std::deque<MergeItem> made_; // items made of two versions' fields
};

} // namespace

MergeResult MergeLists(const std::vector<MergeItem>& base, const std::vector<MergeItem>& here,
                       const std::vector<MergeItem>& there) {
    return Merger(base, here, there).Run();
}

MergeResult UniteLists(const std::vector<MergeItem>& here, const std::vector<MergeItem>& there) {
    const std::vector<int> match = Differ(here, there).Run();
    std::vector<char> inHere(there.size(), 0);
    for (int i = 0; i < static_cast<int>(here.size()); ++i)
        if (match[i] >= 0) inHere[match[i]] = 1;
    // Here's items that have no place in there's list, by key, for there's to be found among.
    struct Bucket {
        std::vector<int> items;
        size_t free = 0; // those before it are taken
    };
    std::unordered_map<uint64_t, Bucket> unmatched;
    for (int i = 0; i < static_cast<int>(here.size()); ++i)
        if (match[i] < 0) unmatched[ItemKey(here[i])].items.push_back(i);
    std::vector<int> thereOf(here.size(), -1);
    std::vector<char> skip(there.size(), 0);
    for (int j = 0; j < static_cast<int>(there.size()); ++j) {
        if (inHere[j]) continue;
        auto it = unmatched.find(ItemKey(there[j]));
        if (it == unmatched.end()) continue;
        Bucket& b = it->second;
        while (b.free < b.items.size() && b.items[b.free] < 0)
            ++b.free;
        // Equal keys are equal items but for a rare clash: a few are looked at.
        for (size_t c = b.free; c < b.items.size() && c < b.free + 16; ++c) {
            int& i = b.items[c];
            if (i >= 0 && here[i] == there[j]) {
                thereOf[i] = j;
                skip[j] = 1;
                i = -1;
                break;
            }
        }
    }
    std::vector<Entry> entries;
    entries.reserve(here.size() + there.size());
    auto addThere = [&](int j) {
        if (skip[j]) return;
        Entry e{&there[j], there[j].level};
        e.there = j;
        entries.push_back(e);
    };
    int j = 0;
    int i = 0;
    while (i < static_cast<int>(here.size())) {
        // Here's items up to the next one matched, then there's up to its match.
        int next = i;
        while (next < static_cast<int>(here.size()) && match[next] < 0)
            ++next;
        for (; i < next; ++i) {
            Entry e{&here[i], here[i].level};
            e.here = i;
            e.there = thereOf[i];
            entries.push_back(e);
        }
        const int until =
            next < static_cast<int>(here.size()) ? match[next] : static_cast<int>(there.size());
        for (; j < until; ++j)
            addThere(j);
        if (next < static_cast<int>(here.size())) {
            Entry e{&here[next], here[next].level};
            e.here = next;
            e.there = match[next];
            entries.push_back(e);
            j = match[next] + 1;
            i = next + 1;
        }
    }
    for (; j < static_cast<int>(there.size()); ++j)
        addThere(j);
    return Finish(entries, here);
}

std::vector<MergeItem> MergeItemsOf(const ItemTree& tree, int32_t newItemPriority) {
    std::vector<MergeItem> items;
    items.reserve(static_cast<size_t>(tree.Count()));
    for (Node n = tree.First(); n; n = tree.Next(n)) {
        MergeItem& m = items.emplace_back();
        m.level = tree.Level(n);
        tree.AppendText(n, m.text);
        m.category = CategoryOf(tree, n, newItemPriority);
    }
    return items;
}

std::vector<MergeItem> MergeItemsOfSnapshot(std::string_view data, int32_t newItemPriority) {
    MemoryTree tree;
    ReadSnapshot(tree, data, newItemPriority);
    return MergeItemsOf(tree, newItemPriority);
}

std::string MergedSnapshot(const MergeResult& merged, const ItemTree& here, int selected) {
    std::vector<Node> hereNodes;
    hereNodes.reserve(static_cast<size_t>(here.Count()));
    for (Node n = here.First(); n; n = here.Next(n))
        hereNodes.push_back(n);
    MemoryTree tree;
    std::vector<Node> path; // the last node at each level
    std::vector<std::pair<Node, bool>> expand;
    Node select = nullptr;
    for (int i = 0; i < static_cast<int>(merged.items.size()); ++i) {
        const MergedItem& m = merged.items[i];
        path.resize(static_cast<size_t>(m.item.level));
        const Node n = tree.AddChild(path.empty() ? nullptr : path.back(), m.item.text);
        path.push_back(n);
        auto rec = std::make_unique<TItemRec>();
        rec->Category = m.item.category;
        tree.SetRecord(n, std::move(rec));
        if (m.here >= 0 && m.here < static_cast<int>(hereNodes.size()) &&
            here.Expanded(hereNodes[m.here]))
            expand.emplace_back(n, true);
        if (i == selected) select = n;
    }
    // Expanded once every node has its children (a node without children stays collapsed).
    for (const auto& [n, on] : expand)
        tree.SetExpanded(n, on);
    if (select) tree.Select(select);
    return WriteSnapshot(tree, 2);
}

} // namespace core
