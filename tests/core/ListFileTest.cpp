/*
 * Tests the list-file snapshot format. A snapshot is a little-endian 32-bit count N, then N
 * eight-byte records (a 32-bit category, an expanded byte, a selected byte and two reserved
 * bytes), then one line of text per item, indented by tabs. The tests build snapshots by hand or
 * with WriteSnapshot, read them back with ReadSnapshot or ReadTreeText, and turn the resulting
 * trees into strings so that a whole list compares in one expectation. The RestoreSnapshot tests
 * apply a snapshot over a list that already exists. They compare the result, node for node, with a
 * fresh ReadSnapshot of the same bytes, and they use CountingTree to count how many nodes the
 * restore had to make.
 */
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include "ItemTreeConformance.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using tyvo_test::ByIndex;
using tyvo_test::Find;

// Appends v little-endian: PutInt(s, 2) adds 02 00 00 00, and INT_MIN adds 00 00 00 80.
void PutInt(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Flags default to 0, so {5} is a record of category 5 that is neither expanded nor selected.
struct Rec {
    int32_t category;
    uint8_t expanded = 0;
    uint8_t selected = 0;
};

// A snapshot made by hand: N, the records (reserved bytes 0xAB to show they are ignored), text.
std::string Snapshot(const std::vector<Rec>& recs, const std::string& text) {
    std::string s;
    PutInt(s, static_cast<int32_t>(recs.size()));
    for (const Rec& r : recs) {
        PutInt(s, r.category);
        s += static_cast<char>(r.expanded);
        s += static_cast<char>(r.selected);
        // Reserved bytes that are not zero, to check that reading ignores them and writing zeroes
        // them.
        s += "\xAB\xAB";
    }
    return s + text;
}

// The categories of the nodes in absolute order, 0 for a node without a record.
std::vector<int32_t> Categories(const core::ItemTree& t) {
    std::vector<int32_t> out;
    for (int i = 0; i < t.Count(); ++i)
        out.push_back(t.Record(t.NodeAt(i)) ? t.Record(t.NodeAt(i))->Category : 0);
    return out;
}

// Returns the message of a core::Error, or an empty string if f returns normally; any other
// exception passes through.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Error& e) {
        return e.what();
    }
    return "";
}

void AddRecord(core::ItemTree& t, core::Node n, int32_t category) {
    auto rec = std::make_unique<core::TItemRec>();
    rec->Category = category;
    t.SetRecord(n, std::move(rec));
}

// Shopping (2, expanded) with Milk (1) and Bread (4, selected); Call the bank (2).
const std::string kExample = "\x04\0\0\0"
                             "\x02\0\0\0\x01\0\0\0"
                             "\x01\0\0\0\0\0\0\0"
                             "\x04\0\0\0\0\x01\0\0"
                             "\x02\0\0\0\0\0\0\0"
                             "Shopping\r\n\tMilk\r\n\tBread\r\nCall the bank\r\n"s;

TEST(ListFile, WritesTheWorkedExampleByteForByte) {
    core::MemoryTree t;
    // The leading dots give the levels, as in the strings ByIndex returns.
    tyvo_test::Build(t, {"Shopping", ".Milk", ".Bread", "Call the bank"});
    const int32_t cats[] = {2, 1, 4, 2};
    for (int i = 0; i < 4; ++i)
        AddRecord(t, t.NodeAt(i), cats[i]);
    t.SetExpanded(Find(t, "Shopping"), true);
    t.Select(Find(t, "Bread"));

    std::string bytes = core::WriteSnapshot(t, 2);
    // 4 count bytes + 4 records of 8 bytes + 40 text bytes (10 + 7 + 8 + 15) = 76.
    EXPECT_EQ(bytes.size(), 76u);
    EXPECT_EQ(bytes, kExample);
}

TEST(ListFile, ReadsTheWorkedExample) {
    core::MemoryTree t;
    core::ReadSnapshot(t, kExample, 2);
    EXPECT_EQ(ByIndex(t), "Shopping|.Milk|.Bread|Call the bank");
    EXPECT_EQ(Categories(t), (std::vector<int32_t>{2, 1, 4, 2}));
    EXPECT_EQ(tyvo_test::ExpandedNodes(t), "Shopping");
    EXPECT_EQ(t.Selected(), Find(t, "Bread"));
    const core::TItemRec* bread = t.Record(Find(t, "Bread"));
    EXPECT_EQ(bread->Expanded, 0);
    // The record keeps the flags as read: Bread's selected byte, at offset 33, is 1.
    EXPECT_EQ(bread->Selected, 1);
}

TEST(ListFile, TextPartIsWhatFollowsTheRecords) {
    EXPECT_EQ(core::TextPart(kExample), "Shopping\r\n\tMilk\r\n\tBread\r\nCall the bank\r\n");
    // A count of zero and no text gives an empty text part.
    EXPECT_EQ(core::TextPart("\0\0\0\0"s), "");
    // Data that holds no whole record table has no text part; nothing past its end is read.
    for (const std::string& damaged :
         {""s, "\x04\0\0"s, kExample.substr(0, 35), "\xFF\xFF\xFF\xFFtext"s})
        EXPECT_EQ(core::TextPart(damaged), "") << damaged.size() << " bytes";
}

// Record i starts at 4 + 8i, so its reserved bytes are at 10 + 8i and 11 + 8i.
TEST(ListFile, ReservedBytesAreIgnoredAndWrittenAsZero) {
    std::string withReserved = kExample;
    for (size_t i = 0; i < 4; ++i)
        withReserved[10 + 8 * i] = withReserved[11 + 8 * i] = '\x5A';
    core::MemoryTree t;
    core::ReadSnapshot(t, withReserved, 2);
    EXPECT_EQ(core::WriteSnapshot(t, 2), kExample);
}

TEST(ListFile, EmptyListIsFourZeroBytes) {
    core::MemoryTree t;
    EXPECT_EQ(core::WriteSnapshot(t, 2), "\0\0\0\0"s);
    core::ReadSnapshot(t, "\0\0\0\0"s, 2);
    EXPECT_EQ(t.Count(), 0);

    std::string text = "unchanged";
    // An empty list appends nothing to the string it is given.
    core::WriteTreeText(t, text);
    EXPECT_EQ(text, "unchanged");
}

// One or two bytes read as an empty list without an error and clear the items already there; three
// bytes fail (see the damaged-data test).
TEST(ListFile, FewerThanThreeBytesReadAsEmptyList) {
    for (const std::string& data : {""s, "\x01"s, "\x01\0"s}) {
        core::MemoryTree t;
        t.AddChild(nullptr, "old");
        EXPECT_NO_THROW(core::ReadSnapshot(t, data, 2));
        EXPECT_EQ(t.Count(), 0);
    }
}

TEST(ListFile, WriteThenReadKeepsTheList) {
    core::MemoryTree t;
    // Texts with 8-bit bytes, trailing blanks, an inner tab and an empty text, which must all
    // survive a write and a read unchanged.
    tyvo_test::Build(t, {"Top", ".caf\xe9 \xa3\x80", "..deep  ", "...deeper\tstill", ".back",
                         "Next", "", ".under empty", "Last"});
    const int32_t cats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < t.Count(); ++i)
        AddRecord(t, t.NodeAt(i), cats[i]);
    t.SetExpanded(Find(t, "Top"), true);
    t.SetExpanded(Find(t, "deep  "), true);
    t.SetExpanded(Find(t, ""), true);
    t.Select(Find(t, "back"));
    const std::string first = core::WriteSnapshot(t, 2);

    core::MemoryTree u;
    core::ReadSnapshot(u, first, 2);
    EXPECT_EQ(ByIndex(u), ByIndex(t));
    EXPECT_EQ(Categories(u), Categories(t));
    // The expanded names joined by spaces: "Top", "deep  " and the empty text give "Top deep   ".
    EXPECT_EQ(tyvo_test::ExpandedNodes(u), "Top deep   ");
    EXPECT_EQ(u.IndexOf(u.Selected()), t.IndexOf(t.Selected()));
    EXPECT_EQ(core::WriteSnapshot(u, 2), first);
}

TEST(ListFile, NodesWithoutRecordAreWrittenWithNewItemPriority) {
    // One record for three lines: the surplus nodes get no record.
    core::MemoryTree t;
    // One record for three lines: only A gets a record.
    core::ReadSnapshot(t, Snapshot({{5}}, "A\r\nB\r\nC\r\n"), 2);
    EXPECT_EQ(Categories(t), (std::vector<int32_t>{5, 0, 0}));

    for (int32_t priority : {3, 7}) {
        SCOPED_TRACE(priority);
        core::MemoryTree u;
        // The surplus nodes are written with the priority given, so they read back with that
        // category.
        core::ReadSnapshot(u, core::WriteSnapshot(t, priority), priority);
        EXPECT_EQ(Categories(u), (std::vector<int32_t>{5, priority, priority}));
    }
}

// The first two records are attached to A and B before the third fails for want of a line.
TEST(ListFile, MoreRecordsThanLinesFailAfterAttachingWhatItCan) {
    core::MemoryTree t;
    std::string error = ErrorOf([&] {
        core::ReadSnapshot(t, Snapshot({{3}, {4}, {5}}, "A\r\nB\r\n"), 2);
    });
    EXPECT_EQ(error, "Invalid index");
    EXPECT_EQ(ByIndex(t), "A|B");
    EXPECT_EQ(Categories(t), (std::vector<int32_t>{3, 4}));
}

TEST(ListFile, RecordsSetStatesInOrder) {
    struct Case {
        const char* name;
        std::vector<Rec> recs;
        const char* expanded;
        const char* selected;
    };
    const std::string text = "A\r\n\tA1\r\n\t\tA11\r\nB\r\n";
    // The last selected record wins; selecting A11 expands A and A1; an expanded flag on a leaf
    // (A11, B) has no effect; a record that does not select leaves the earlier selection in place.
    const Case cases[] = {
        {"last selected record wins", {{1, 0, 1}, {1}, {1}, {1, 0, 1}}, "", "B"},
        {"selecting opens the collapsed parents", {{1}, {1}, {1, 0, 1}, {1}}, "A A1", "A11"},
        {"a leaf does not expand", {{1, 1}, {1}, {1, 1}, {1, 1}}, "A", ""},
        {"a selected record then a plain one", {{1, 1, 1}, {1, 1, 0}, {1}, {1}}, "A A1", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MemoryTree t;
        core::ReadSnapshot(t, Snapshot(c.recs, text), 2);
        EXPECT_EQ(tyvo_test::ExpandedNodes(t), c.expanded);
        EXPECT_EQ(t.Text(t.Selected()), c.selected);
    }
}

TEST(ListFile, DamagedDataFailsWithoutReadingPastTheEnd) {
    // Builds just the count followed by the given bytes, with no whole records.
    auto header = [](int32_t n, const std::string& rest) {
        std::string s;
        PutInt(s, n);
        return s + rest;
    };
    struct Case {
        const char* name;
        std::string data;
        const char* error;
    };
    // INT_MAX or 0x20000000 records cannot fit; 0x20000000 times 8 is 2^32, which is 0 in 32-bit
    // arithmetic, and must still be found damaged. A whole record table with no lines fails with
    // "Invalid index" instead.
    const Case cases[] = {
        {"three bytes", "\x01\0\0"s, core::kDamagedListText},
        {"negative count", header(-1, "A\r\n"), core::kDamagedListText},
        {"most negative count", header(INT_MIN, ""), core::kDamagedListText},
        {"records cut short", header(2, std::string(12, '\x01')), core::kDamagedListText},
        {"huge count", header(INT_MAX, "A\r\n"), core::kDamagedListText},
        {"count whose size wraps in 32 bits", header(0x20000000, "A\r\n"), core::kDamagedListText},
        {"records but no text", Snapshot({{1}}, ""), "Invalid index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MemoryTree t;
        // Read from a buffer of exactly the data's size, so that AddressSanitizer sees overreads.
        std::vector<char> exact(c.data.begin(), c.data.end());
        EXPECT_EQ(ErrorOf([&] {
                      core::ReadSnapshot(t, {exact.data(), exact.size()}, 2);
                  }),
                  c.error);
        // Every damaged case leaves the list empty.
        EXPECT_EQ(t.Count(), 0);
    }
}

TEST(ListFile, CategoriesOutsideTheTableAreReplaced) {
    struct Case {
        int32_t stored;
        int32_t newItemPriority;
        int32_t read;
    };
    // 1 to 9 are kept; any other value becomes newItemPriority, and if that is out of range too
    // (0, 10) it becomes 2.
    const Case cases[] = {
        {1, 3, 1},       {9, 3, 9}, // in range: kept
        {0, 3, 3},       {10, 3, 3}, {-5, 3, 3},  {INT_MIN, 3, 3},
        {INT_MAX, 7, 7}, {0, 0, 2},  {12, 10, 2}, // NewItemPriority out of range too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " with " + std::to_string(c.newItemPriority));
        core::MemoryTree t;
        core::ReadSnapshot(t, Snapshot({{c.stored}}, "A\r\n"), c.newItemPriority);
        EXPECT_EQ(Categories(t), std::vector<int32_t>{c.read});
    }
}

TEST(TreeText, LinesAndLevels) {
    struct Case {
        const char* name;
        std::string text;
        const char* nodes; // ByIndex
        int count;
    };
    // CR LF, a lone LF and a lone CR each end a line, and LF then CR ends two, giving an empty
    // line between. A zero byte ends the text. Each space or tab is one level, so "\t C" and "
    // \tD" are both level 2. The first line is always top-level, whatever its indent; the lines
    // after it are measured from column 0.
    const Case cases[] = {
        {"CR LF", "A\r\n\tB\r\nC\r\n", "A|.B|C", 3},
        {"lone LF", "A\n\tB\nC\n", "A|.B|C", 3},
        {"lone CR", "A\r\tB\rC\r", "A|.B|C", 3},
        {"LF CR gives an empty line", "A\n\rB", "A||B", 3},
        {"trailing empty line", "A\r\n\r\n", "A|", 2},
        {"last line without terminator", "A\r\nB", "A|B", 2},
        {"empty text", "", "", 0},
        {"one empty line", "\r\n", "", 1},
        {"zero byte ends the text", "A\r\nB\0\tC\r\nD\r\n"s, "A|B", 2},
        {"spaces and tabs mixed", "A\n B\n\t C\n \tD\nE", "A|.B|..C|..D|E", 5},
        {"up several levels", "A\n\tB\n\t\tC\n\t\t\tD\n\tE\nF", "A|.B|..C|...D|.E|F", 6},
        {"indented first line is top-level", "\t\tA\r\nB\r\n", "A|B", 2},
        {"indented first line, then one deeper", "\tA\r\n\tB\r\n", "A|.B", 2},
        {"trailing and inner blanks kept", "A \t x  \r\n", "A \t x  ", 1},
        {"8-bit characters", "\xe9t\xe9\r\n\t\xff\r\n", "\xe9t\xe9|.\xff", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MemoryTree t;
        t.AddChild(nullptr, "old");
        // Reading replaces the "old" item rather than adding to it.
        core::ReadTreeText(t, c.text);
        EXPECT_EQ(ByIndex(t), c.nodes);
        EXPECT_EQ(t.Count(), c.count);
        for (int i = 0; i < t.Count(); ++i)
            EXPECT_EQ(t.Record(t.NodeAt(i)), nullptr);
    }
}

TEST(TreeText, LineTooDeepFailsAndKeepsWhatWasBuilt) {
    struct Case {
        std::string text;
        const char* error;
        const char* nodes;
    };
    // A line may go at most one level deeper than the line before it. Since a first line becomes
    // level 0 whatever its indent, "\t\tB" after "\t\tA" is a jump of 2.
    const Case cases[] = {
        {"A\r\n\t\tB\r\n", "Invalid level (2) for item \"B\"", "A"},
        {"A\n\tB\n\t\t\t\tC  x\nD", "Invalid level (4) for item \"C  x\"", "A|.B"},
        {"\t\tA\n\t\tB", "Invalid level (2) for item \"B\"", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        core::MemoryTree t;
        EXPECT_EQ(ErrorOf([&] { core::ReadTreeText(t, c.text); }), c.error);
        EXPECT_EQ(ByIndex(t), c.nodes);
        // BeginUpdate and EndUpdate stay balanced even though the read threw.
        EXPECT_EQ(t.UpdateDepth(), 0); // screen updates resumed after the error

        core::MemoryTree u; // the same through a snapshot without records
        // Four zero bytes are a count of 0, so the rest of the string is read as text.
        EXPECT_EQ(ErrorOf([&] { core::ReadSnapshot(u, "\0\0\0\0"s + c.text, 2); }), c.error);
        EXPECT_EQ(ByIndex(u), c.nodes);
        EXPECT_EQ(u.UpdateDepth(), 0);
    }
}

TEST(TreeText, IndentationIsWrittenBackAsTabs) {
    core::MemoryTree t;
    // Mixed blanks and tabs, one level each, give levels 0, 1, 2, 2, 0.
    core::ReadTreeText(t, "A\n B\n  C\n\t D\nE");
    std::string out = "prefix:";
    core::WriteTreeText(t, out);
    // WriteTreeText appends after what is already in out and writes one tab per level, with CR LF
    // after each line.
    EXPECT_EQ(out, "prefix:A\r\n\tB\r\n\t\tC\r\n\t\tD\r\nE\r\n");
}

// --- restoring a snapshot over the list as it stands ---

// Everything a read leaves, node by node: level, text, record, expanded, selected, cut mark.
std::string State(const core::ItemTree& t) {
    std::string out;
    for (int i = 0; i < t.Count(); ++i) {
        core::Node n = t.NodeAt(i);
        out += std::to_string(t.Level(n)) + ":" + t.Text(n);
        // Shows the reserved bytes as their sum, so any difference from a fresh read shows up in
        // the comparison.
        if (const core::TItemRec* r = t.Record(n))
            out += "/" + std::to_string(r->Category) + "," + std::to_string(r->Expanded) + "," +
                   std::to_string(r->Selected) + "," +
                   std::to_string(r->Reserved[0] + r->Reserved[1]);
        out += t.Expanded(n) ? " +" : "";
        out += t.IsSelected(n) ? " *" : "";
        out += t.CutMark(n) ? " cut" : "";
        out += "\n";
    }
    return out;
}

// A MemoryTree that counts the nodes made and whether it was cleared.
class CountingTree final : public core::ItemTree {
public:
    int made = 0;
    int clears = 0;
    core::MemoryTree t;

    int Count() const override { return t.Count(); }
    core::Node First() const override { return t.First(); }
    core::Node Parent(core::Node n) const override { return t.Parent(n); }
    core::Node FirstChild(core::Node n) const override { return t.FirstChild(n); }
    core::Node NextSibling(core::Node n) const override { return t.NextSibling(n); }
    core::Node PrevSibling(core::Node n) const override { return t.PrevSibling(n); }
    int Level(core::Node n) const override { return t.Level(n); }
    std::string Text(core::Node n) const override { return t.Text(n); }
    void SetText(core::Node n, const std::string& s) override { t.SetText(n, s); }
    core::TItemRec* Record(core::Node n) const override { return t.Record(n); }
    void SetRecord(core::Node n, std::unique_ptr<core::TItemRec> r) override {
        t.SetRecord(n, std::move(r));
    }
    bool Expanded(core::Node n) const override { return t.Expanded(n); }
    void SetExpanded(core::Node n, bool e) override { t.SetExpanded(n, e); }
    core::Node Selected() const override { return t.Selected(); }
    void Select(core::Node n) override { t.Select(n); }
    bool CutMark(core::Node n) const override { return t.CutMark(n); }
    void SetCutMark(core::Node n, bool c) override { t.SetCutMark(n, c); }
    void BeginUpdate() override { t.BeginUpdate(); }
    void EndUpdate() override { t.EndUpdate(); }

protected:
    core::Node DoAddChild(core::Node p, const std::string& s) override {
        ++made;
        return t.AddChild(p, s);
    }
    core::Node DoInsertBefore(core::Node b, const std::string& s) override {
        ++made;
        return t.InsertBefore(b, s);
    }
    void DoMove(core::Node n, core::Node d, core::AttachMode m) override { t.Move(n, d, m); }
    void DoRemove(core::Node n) override { t.Remove(n); }
    void DoClear() override {
        ++clears;
        t.Clear();
    }
};

// Restores `to` over the list read from `from` (then changed by `touch`) and compares with a
// fresh read of `to`. Returns how many nodes the restore made anew (-1: it read the list afresh).
int ExpectRestoreReads(const std::string& from, const std::string& to,
                       const std::function<void(core::ItemTree&)>& touch = {}) {
    CountingTree t;
    core::ReadSnapshot(t, from, 2);
    if (touch) touch(t);
    // Only what the restore does is counted, not the setting up.
    t.made = t.clears = 0;
    core::RestoreSnapshot(t, to, 2);
    core::MemoryTree fresh;
    core::ReadSnapshot(fresh, to, 2);
    EXPECT_EQ(State(t), State(fresh));
    // The restore must leave BeginUpdate and EndUpdate balanced.
    EXPECT_EQ(t.t.UpdateDepth(), 0);
    EXPECT_EQ(core::WriteSnapshot(t, 2), core::WriteSnapshot(fresh, 2));
    // A clear means the whole list was read afresh; this is reported as -1 so it cannot pass for a
    // count of made nodes.
    return t.clears ? -1 : t.made;
}

// A list of 40 items over levels 0 to 3, with categories, some expanded, item 30 selected.
core::MemoryTree* MakeSample(core::MemoryTree& t) {
    std::vector<core::Node> path;
    // Each level is at most one deeper than the one before, so path always holds the new item's
    // parent.
    const int levels[] = {0, 1, 2, 2, 1, 0, 1, 1, 2, 3, 3, 2, 0, 0, 1, 2, 1, 0, 1, 2,
                          3, 2, 1, 1, 0, 1, 0, 1, 2, 2, 1, 0, 0, 1, 1, 2, 0, 1, 0, 0};
    for (int i = 0; i < 40; ++i) {
        // Cuts path back to the ancestors above this level; the item's parent is then path.back().
        path.resize(static_cast<size_t>(levels[i]));
        core::Node n =
            t.AddChild(path.empty() ? nullptr : path.back(), "item " + std::to_string(i));
        // Categories cycle 1 to 9, all in range.
        AddRecord(t, n, i % 9 + 1);
        path.push_back(n);
    }
    // Items 0, 3, 6, ... 39 are expanded; leaves among them have nothing to expand.
    for (int i = 0; i < 40; i += 3)
        t.SetExpanded(t.NodeAt(i), true);
    t.Select(t.NodeAt(30));
    return &t;
}

TEST(RestoreSnapshot, GivesWhatAFreshReadGivesAndMakesOnlyTheChangedNodes) {
    struct Case {
        const char* name;
        std::function<void(core::ItemTree&)> change; // made after the snapshot restored to
        int undoMakes; // nodes made anew restoring the list before the change
        int redoMakes; // and restoring the changed list again
    };
    auto at = [](core::ItemTree& t, int i) { return t.NodeAt(i); };
    using core::AttachMode;
    // Removing item 7 (level 1) also removes items 8 to 11 below it, since item 12 is back at
    // level 0, so restoring the list before the change makes those 5 nodes again. Item 9 is a
    // level-3 leaf, which gives 1.
    const Case cases[] = {
        {"nothing changed", [](core::ItemTree&) {}, 0, 0},
        {"a text", [&](core::ItemTree& t) { t.SetText(at(t, 9), "edited"); }, 0, 0},
        {"a category", [&](core::ItemTree& t) { t.Record(at(t, 9))->Category = 7; }, 0, 0},
        {"expanded and collapsed",
         [&](core::ItemTree& t) {
             t.SetExpanded(at(t, 0), false);
             t.SetExpanded(at(t, 7), true);
         },
         0, 0},
        {"the selection", [&](core::ItemTree& t) { t.Select(at(t, 2)); }, 0, 0},
        {"no selection", [&](core::ItemTree& t) { t.Select(nullptr); }, 0, 0},
        {"a cut mark", [&](core::ItemTree& t) { t.SetCutMark(at(t, 4), true); }, 0, 0},
        {"a new item", [&](core::ItemTree& t) { t.InsertBefore(at(t, 12), "new"); }, 0, 1},
        {"a new sub-item", [&](core::ItemTree& t) { t.AddChild(at(t, 10), "new"); }, 0, 1},
        {"a new first item", [&](core::ItemTree& t) { t.InsertBefore(at(t, 0), "new"); }, 0, 1},
        {"a new last item", [&](core::ItemTree& t) { t.AddChild(nullptr, "new"); }, 0, 1},
        {"an item removed", [&](core::ItemTree& t) { t.Remove(at(t, 9)); }, 1, 0},
        {"a subtree removed", [&](core::ItemTree& t) { t.Remove(at(t, 7)); }, 5, 0},
        {"the first subtree removed", [&](core::ItemTree& t) { t.Remove(at(t, 0)); }, 5, 0},
        // A moved subtree (13 to 16) and the item it passed (12) are made again.
        {"moved up", [&](core::ItemTree& t) { t.Move(at(t, 13), at(t, 12), AttachMode::Insert); },
         5, 5},
        {"a level in", [&](core::ItemTree& t) { t.Move(at(t, 7), at(t, 6), AttachMode::AddChild); },
         5, 5},
        {"a level out", [&](core::ItemTree& t) { t.Move(at(t, 8), at(t, 7), AttachMode::Add); }, 4,
         4},
    };
    core::MemoryTree sample;
    // The list every case starts from, as bytes, so each case reads a fresh copy.
    const std::string original = core::WriteSnapshot(*MakeSample(sample), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MemoryTree changed;
        core::ReadSnapshot(changed, original, 2);
        c.change(changed);
        const std::string after = core::WriteSnapshot(changed, 2);
        // Undo: the list before the change is restored over the changed one.
        EXPECT_EQ(ExpectRestoreReads(after, original), c.undoMakes);
        // Redo: the changed list is restored over the original.
        EXPECT_EQ(ExpectRestoreReads(original, after), c.redoMakes);
    }
}

TEST(RestoreSnapshot, ItemsThatKeepTextAndLevelUnderANewParentAreMadeAgain) {
    // a and b end both lists at the same levels, but under Q instead of P: they cannot stay.
    std::string tail;
    for (int i = 0; i < 20; ++i)
        tail += "tail " + std::to_string(i) + "\r\n";
    // Snapshot({}, ...) gives a count of 0, so these lists have text only.
    const std::string from = Snapshot({}, "P\r\n\ta\r\n\t\tdeep\r\n\tb\r\n" + tail);
    const std::string to = Snapshot({}, "P\r\nQ\r\n\ta\r\n\t\tdeep\r\n\tb\r\n" + tail);
    EXPECT_EQ(ExpectRestoreReads(from, to), 4); // Q, a, deep and b
    // In the other direction a, deep and b are made again under P, and Q is dropped.
    EXPECT_EQ(ExpectRestoreReads(to, from), 3);
}

TEST(RestoreSnapshot, RecordsAndStatesAsAFreshReadSetsThem) {
    const std::string text = "A\r\n\tA1\r\n\t\tA11\r\nB\r\n\tB1\r\nC\r\n";
    struct Case {
        const char* name;
        std::vector<Rec> recs;
    };
    const Case cases[] = {
        {"a selected item inside collapsed ones", {{1}, {1}, {1, 0, 1}, {1}, {1}, {1}}},
        {"two selected: the last wins, both open their parents",
         {{1}, {1}, {1, 0, 1}, {1, 0, 0}, {1, 0, 1}, {1}}},
        {"flags neither 0 nor 1", {{1, 2, 2}, {1, 7}, {1}, {1, 1, 3}, {1}, {1}}},
        {"fewer records than lines", {{3, 1}, {4, 1}}},
        {"categories outside the table", {{0}, {10}, {-3}, {9}, {1}, {5}}},
    };
    // Every item starts with a record and some are expanded or selected, so each case must change
    // or clear states left by the list before.
    const std::string start = Snapshot({{2, 1}, {2, 1, 1}, {2}, {2, 1}, {2}, {2}}, text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cut marks that a fresh read never sets, so the restore must clear them.
        ExpectRestoreReads(start, Snapshot(c.recs, text), [](core::ItemTree& t) {
            t.SetCutMark(t.NodeAt(2), true);
            t.SetCutMark(t.NodeAt(5), true);
        });
    }
}

TEST(RestoreSnapshot, ErrorsAndPartialListsAreThoseOfAFreshRead) {
    const std::string start = Snapshot({{2}, {3}}, "A\r\nB\r\n");
    // The same four kinds of damage as in the fresh-read tests, including a count of 5 with one
    // byte of records and a three-byte snapshot.
    const std::string damaged[] = {
        Snapshot({{3}, {4}, {5}}, "A\r\nB\r\n"), // more records than lines
        Snapshot({{3}, {4}}, "A\r\n\t\tB\r\n"),  // a level jump
        "\x05\0\0\0\x01"s,                       // a record table past the end
        "abc"s,
    };
    for (const std::string& to : damaged) {
        core::MemoryTree t, fresh;
        core::ReadSnapshot(t, start, 2);
        const std::string error = ErrorOf([&] { core::RestoreSnapshot(t, to, 2); });
        EXPECT_EQ(error, ErrorOf([&] { core::ReadSnapshot(fresh, to, 2); }));
        // Each case must actually fail, so that two equal empty results cannot pass.
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(State(t), State(fresh));
        EXPECT_EQ(t.UpdateDepth(), 0);
    }
}

TEST(RestoreSnapshot, AnyListOverAnyOtherGivesWhatAFreshReadGives) {
    // Random lists and random edits of them, with texts from a few letters so that equal texts
    // at equal levels (and so ambiguous matches) are common.
    std::mt19937 rng(7);
    // Picks evenly from lo to hi inclusive, from the one generator seeded with 7, so every run
    // draws the same lists.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomList = [&](int count) {
        core::MemoryTree t;
        std::vector<core::Node> path;
        for (int i = 0; i < count; ++i) {
            // At most one level deeper than the item before, and never deeper than 3.
            const int level = pick(0, std::min(static_cast<int>(path.size()), 3));
            path.resize(static_cast<size_t>(level));
            core::Node n = t.AddChild(path.empty() ? nullptr : path.back(),
                                      std::string(1, static_cast<char>('a' + pick(0, 2))));
            AddRecord(t, n, pick(1, 9));
            path.push_back(n);
        }
        for (core::Node n = t.First(); n; n = t.Next(n))
            if (pick(0, 1)) t.SetExpanded(n, true);
        // When the list has items, three draws in four select a random one.
        if (count > 0 && pick(0, 3)) t.Select(t.NodeAt(pick(0, count - 1)));
        return core::WriteSnapshot(t, 2);
    };
    for (int round = 0; round < 1500; ++round) {
        const std::string from = randomList(pick(1, 30));
        std::string to;
        // Every third round the target is an unrelated list; the other rounds edit the source
        // list.
        if (round % 3 == 0) {
            to = randomList(pick(0, 30)); // anything
        } else {
            core::MemoryTree t; // a few edits of the same list
            core::ReadSnapshot(t, from, 2);
            // Edits stop when a single item is left.
            for (int k = pick(1, 3); k > 0 && t.Count() > 1; --k) {
                core::Node a = t.NodeAt(pick(0, t.Count() - 1));
                core::Node b = t.NodeAt(pick(0, t.Count() - 1));
                switch (pick(0, 4)) {
                case 0:
                    t.Remove(a);
                    break;
                case 1:
                    t.InsertBefore(a, "n");
                    break;
                case 2:
                    t.AddChild(a, "c");
                    break;
                case 3:
                    t.Move(a, b, static_cast<core::AttachMode>(pick(0, 4)));
                    break;
                case 4:
                    t.SetText(a, "t");
                    break;
                }
            }
            to = core::WriteSnapshot(t, 2);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectRestoreReads(from, to);
        // Stops at the first failing round rather than reporting the same kind of fault again and
        // again.
        if (::testing::Test::HasFailure()) break;
    }
}

} // namespace
