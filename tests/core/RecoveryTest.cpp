// The recovery copy's schedule (when a change is written) and its file names.
#include "core/Recovery.h"

#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using core::RecoverySchedule;

namespace {

// Runs the schedule over a stretch of time in steps of 100 ms: the changes come at their
// moments, the copy is written whenever it is due, and the writes numbered in `failing` (0 is
// the first) fail. `saveAt` marks the list saved at that moment. Returns the moments of every
// write tried.
std::vector<uint64_t> WritesOver(const std::vector<uint64_t>& changes, uint64_t until,
                                 const std::vector<int>& failing = {}, int64_t saveAt = -1) {
    RecoverySchedule s;
    std::vector<uint64_t> writes;
    size_t next = 0;
    // Time advances only in 100 ms steps, so changes must be sorted and on multiples of 100. A
    // change off that grid never equals now, and it holds back every change after it.
    for (uint64_t now = 0; now <= until; now += 100) {
        while (next < changes.size() && changes[next] == now) {
            s.Changed(now);
            ++next;
        }
        // Saved runs after this moment's changes and before Due, so a save clears everything
        // changed up to and including now.
        if (saveAt >= 0 && now == static_cast<uint64_t>(saveAt)) s.Saved();
        if (!s.Due(now)) continue;
        // The attempt number counts all earlier writes, failed ones included, which is how the
        // indices in failing are matched.
        const int attempt = static_cast<int>(writes.size());
        writes.push_back(now);
        if (std::find(failing.begin(), failing.end(), attempt) != failing.end())
            s.WriteFailed(now);
        else
            s.Written(now);
    }
    return writes;
}

// Changes every `step` ms from `from` to `to`, both included.
std::vector<uint64_t> Every(uint64_t step, uint64_t from, uint64_t to) {
    std::vector<uint64_t> t;
    for (uint64_t m = from; m <= to; m += step)
        t.push_back(m);
    return t;
}

} // namespace

// Traces: with changes every 500 ms the gap never reaches the 2000 ms idle time, so the ten-second
// cap decides. The write falls at 0 + 10000, then 10500 + 10000 = 20500 for the first change after
// that write. The stream ends at 25000, and 25000 + 2000 = 27000 comes before 21000 + 10000. In
// the slow stream the last change at 19000 goes idle at 21000, before the cap of 11400 + 10000.
TEST(RecoveryScheduleTest, WritesAfterTwoIdleSecondsAndAtMostEveryTenWhileChangesKeepComing) {
    const struct {
        const char* name;
        std::vector<uint64_t> changes;
        std::vector<int> failing;
        int64_t saveAt;
        std::vector<uint64_t> writes;
    } cases[] = {
        {"one change", {0}, {}, -1, {2000}},
        {"a few changes close together", {0, 1000, 1500}, {}, -1, {3500}},
        {"changes further apart than the idle time", {0, 3000}, {}, -1, {2000, 5000}},
        {"nothing changed", {}, {}, -1, {}},
        // The first unwritten change waits at most ten seconds, however the stream goes on.
        {"a stream of changes", Every(500, 0, 25000), {}, -1, {10000, 20500, 27000}},
        {"a slow stream", Every(1900, 0, 19000), {}, -1, {10000, 21000}},
        {"a failed write is tried again", {0}, {0}, -1, {2000, 7000}},
        {"every write failing", {0}, {0, 1, 2}, -1, {2000, 7000, 12000, 17000}},
        {"changes after a failure wait for the retry", {0, 2500}, {0}, -1, {2000, 7000}},
        {"a save before the copy is due", {0}, {}, 1000, {}},
        {"a change after a save", {0, 1500}, {}, 1000, {3500}},
    };
    // A failed write is retried 5000 ms later (2000, 7000, 12000, 17000). A change made in between
    // does not bring that retry forward. A save at 1000 clears the change at 0, so nothing is
    // written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WritesOver(c.changes, 30000, c.failing, c.saveAt), c.writes);
    }
}

// Wait gives the milliseconds left until Due. After the change at 1500 the copy is due at 3500, so
// 1900 remain at 1600, and once that moment has passed it gives 0 rather than a negative count.
// Written clears the pending state, so nothing is due afterwards, however late.
TEST(RecoveryScheduleTest, TellsHowLongUntilTheCopyIsDue) {
    RecoverySchedule s;
    EXPECT_FALSE(s.Pending());
    s.Changed(1000);
    EXPECT_TRUE(s.Pending());
    EXPECT_EQ(s.Wait(1000), 2000u);
    s.Changed(1500);
    EXPECT_EQ(s.Wait(1600), 1900u);
    EXPECT_EQ(s.Wait(9000), 0u);
    s.Written(9000);
    EXPECT_FALSE(s.Pending());
    EXPECT_FALSE(s.Due(20000));
}

TEST(RecoveryNameTest, ListNameAndPathHash) {
    // A copy's name is the list's file name without .tyl, a space, eight lowercase hex digits
    // hashed from the path, and .tyl. substr(5) skips the five characters of "Work " so that only
    // the hash part is compared.
    const std::regex shape(R"(Work [0-9a-f]{8}\.tyl)");
    const std::string work = core::RecoveryFileName("C:\\Lists\\Work.tyl");
    EXPECT_TRUE(std::regex_match(work, shape)) << work;
    // The same file however the path is spelt; another folder or name is another copy.
    EXPECT_EQ(core::RecoveryFileName("c:/lists/WORK.TYL").substr(5), work.substr(5));
    // Changing the drive, the file name or the folder depth each gives another hash.
    for (const char* other : {"D:\\Lists\\Work.tyl", "C:\\Lists\\Work2.tyl", "C:\\Work.tyl"})
        EXPECT_NE(core::RecoveryFileName(other).substr(5), work.substr(5)) << other;

    // Only an empty path gives Untitled.tyl without a hash; a file that really is named
    // Untitled.tyl gets one, so the two never share a copy. Only a final .tyl, in any letter case,
    // is taken off. Other dots stay in the stem, and a dot in a folder name is not treated as an
    // extension.
    const struct {
        const char* path;
        std::regex name;
    } cases[] = {
        {"", std::regex(R"(Untitled\.tyl)")},
        {"C:\\Lists\\Untitled.tyl", std::regex(R"(Untitled [0-9a-f]{8}\.tyl)")},
        {"C:\\Lists\\Plan.2027.tyl", std::regex(R"(Plan\.2027 [0-9a-f]{8}\.tyl)")},
        {"C:\\My.Lists\\Plan", std::regex(R"(Plan [0-9a-f]{8}\.tyl)")},
        {"Z:/tmp/list.TYL", std::regex(R"(list [0-9a-f]{8}\.tyl)")},
    };
    for (const auto& c : cases) {
        const std::string name = core::RecoveryFileName(c.path);
        EXPECT_TRUE(std::regex_match(name, c.name)) << c.path << " -> " << name;
    }
}

TEST(RecoveryNameTest, NamesOfAsciiPathsAreTheNamesOfOld) {
    // The hashes the names have always had: a copy written before is found by the same name.
    EXPECT_EQ(core::RecoveryFileName("C:\\Lists\\Work.tyl"), "Work c8140c01.tyl");
    EXPECT_EQ(core::RecoveryFileName("Z:/tmp/list.TYL"), "list 46482423.tyl");
}

TEST(RecoveryNameTest, LetterCaseOfEveryScriptDoesNotCount) {
    const struct {
        const char* path;
        const char* samePath;
        const char* name;
    } cases[] = {
        {"C:\\Listy\\\u017b\u00f3\u0142w.tyl", "c:/LISTY/\u017b\u00d3\u0141W.TYL",
         "\u017b\u00f3\u0142w dabba1bd.tyl"},
        {"C:\\Listy\\Caf\u00e9.tyl", "c:\\listy\\CAF\u00c9.tyl", "Caf\u00e9 9de094ea.tyl"},
        {"D:\\\u65e5\u672c \u0141\u00f3d\u017a\\\u039b\u03af\u03c3\u03c4\u03b1.tyl",
         "d:/\u65e5\u672c \u0141\u00d3D\u0179/\u039b\u038a\u03a3\u03a4\u0391.TYL", nullptr},
    };
    // Keeps the last 12 characters: the eight hex digits and ".tyl".
    auto hash = [](const std::string& name) { return name.substr(name.size() - 12); };
    // Both spellings of each path must give the same hash. Where a full name is given, it also
    // fixes the stem as spelt in the first path.
    for (const auto& c : cases) {
        const std::string name = core::RecoveryFileName(c.path);
        EXPECT_EQ(hash(core::RecoveryFileName(c.samePath)), hash(name)) << c.path;
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
    }
    // The non-ASCII stem is kept as written: the first 11 bytes are its UTF-8 form and the space
    // before the hash.
    EXPECT_EQ(core::RecoveryFileName("D:\\\u65e5\u672c\\\u039b\u03af\u03c3\u03c4\u03b1.tyl")
                  .substr(0, 11),
              "\u039b\u03af\u03c3\u03c4\u03b1 ");
    // A non-ASCII name and an ASCII spelling hash differently.
    EXPECT_NE(hash(core::RecoveryFileName("C:\\Listy\\\u017b\u00f3\u0142w.tyl")),
              hash(core::RecoveryFileName("C:\\Listy\\Zolw.tyl")));
}

TEST(RecoveryNameTest, TheNameTheCodePageVersionGaveIsFoundToo) {
    const tyvo_test::TestDoubleByteCodePage dbcs;
    // legacy is the second name a copy may carry for that code page. nullopt means there is no
    // second name to look for: for ASCII paths both names agree, the untitled copy has none, and a
    // name the code page cannot encode has none either.
    const struct {
        const char* name;
        const char* path;
        const core::CodePage* page;
        std::optional<std::string> legacy;
    } cases[] = {
        {"ASCII: the one name", "C:\\Lists\\Work.tyl", &core::Windows1252(), std::nullopt},
        {"untitled", "", &core::Windows1252(), std::nullopt},
        {"a letter of the code page", "C:\\Listy\\Caf\u00e9.tyl", &core::Windows1252(),
         "Caf\u00e9 5284ce8f.tyl"},
        {"no code page version could open it", "C:\\Listy\\\u017b\u00f3\u0142w.tyl",
         &core::Windows1252(), std::nullopt},
        // The bytes as they came: trail byte "A" made small, the name after the last backslash.
        {"trail bytes", "C:\\\u8868\\\u3042.tyl", &dbcs, "\u3042 a65a5ce9.tyl"},
        {"a trail byte that is a backslash", "C:\\Lists\\\u8868.tyl", &dbcs, ".tyl 3bc430e5.tyl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::LegacyRecoveryFileName(c.path, *c.page), c.legacy) << c.name;
}

// Attempt 1 adds no suffix and attempt 3 adds " (3)". An empty path takes Untitled as its stem.
// The reason and the minute go in parentheses, with hour and minute written as four digits.
TEST(RecoveryNameTest, KeptNamesCarryTheReasonAndTheMinute) {
    const core::Minute when{2026, 3, 7, 9, 5};
    const struct {
        const char* path;
        const char* reason;
        int attempt;
        const char* expected;
    } cases[] = {
        {"C:\\Lists\\Work.tyl", "not restored", 1, "Work (not restored 2026-03-07 0905).tyl"},
        {"C:\\Lists\\Work.tyl", "not restored", 3, "Work (not restored 2026-03-07 0905) (3).tyl"},
        {"", "unreadable", 1, "Untitled (unreadable 2026-03-07 0905).tyl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::KeptRecoveryName(c.path, c.reason, when, c.attempt), c.expected);
}

// Which items are expanded or selected is the view's: only the items count.
TEST(RecoveryNameTest, ItemsOnlyLeavesOutWhatTheViewKeeps) {
    // Builds a list of one parent with one child. Between calls only the parent's expansion, the
    // selection, the child's category and its text vary.
    auto list = [](bool expanded, bool selected, int category, const char* text) {
        core::MemoryTree tree;
        core::Node parent = tree.AddChild(nullptr, "Shopping");
        core::Node child = tree.AddChild(parent, text);
        auto rec = std::make_unique<core::TItemRec>();
        rec->Category = category;
        tree.SetRecord(child, std::move(rec));
        tree.SetExpanded(parent, expanded);
        if (selected) tree.Select(child);
        return core::WriteSnapshot(tree, 2);
    };
    // Expansion and selection differ from base and are dropped by ItemsOnly. A changed category or
    // text is kept, so those results differ.
    const std::string base = core::ItemsOnly(list(false, false, 3, "Bread"));
    EXPECT_EQ(core::ItemsOnly(list(true, true, 3, "Bread")), base);
    EXPECT_NE(core::ItemsOnly(list(false, false, 4, "Bread")), base);
    EXPECT_NE(core::ItemsOnly(list(false, false, 3, "Milk")), base);
    // Data that is no list stays as it is.
    for (std::string odd : {std::string(), std::string("\x01", 1), std::string("\x09\0\0\0ab", 6)})
        EXPECT_EQ(core::ItemsOnly(odd), odd);
}

// A copy of this version is a list file with a record after a zero byte: it opens as its list,
// and the record reads back as it was written.
TEST(RecoveryCopyTest, TheRecordFollowsTheListAndReadsBack) {
    core::MemoryTree tree;
    core::Node shopping = tree.AddChild(nullptr, "Shopping");
    tree.AddChild(shopping, "Bread");
    tree.AddChild(nullptr, "Call the bank");
    // An empty list and a small nested one, so the record is tried behind lists of both sizes.
    const std::string lists[] = {core::WriteSnapshot(core::MemoryTree(), 2),
                                 core::WriteSnapshot(tree, 2)};
    // The records cover a full FileVersion with extreme values, a default FileVersion, no version
    // at all, an empty owner and path, and a non-ASCII path. Every field must survive the round
    // trip exactly.
    const core::RecoveryRecord records[] = {
        {"0badcafe", "C:\\Lists\\Work.tyl",
         core::FileVersion{true, 76, 133500000000000000ull, 0x0123456789abcdefull}},
        {"0badcafe", "C:\\Lists\\New.tyl", core::FileVersion{}}, // there was no file
        {"0badcafe", "C:\\Lists\\Work.tyl", std::nullopt},       // not known
        {"", "", std::nullopt},                                  // untitled, for the next start
        {"ffffffff", "D:\\Ünïcode\\Liste.tyl",
         core::FileVersion{true, 0, 0, 0xffffffffffffffffull}},
    };
    for (const std::string& list : lists) {
        for (const core::RecoveryRecord& record : records) {
            SCOPED_TRACE(record.listPath + " " + std::to_string(list.size()));
            // SplitRecoveryCopy must cut out exactly the list that RecoveryCopyBytes was given and
            // return a record equal to the one written.
            const std::string copy = core::RecoveryCopyBytes(list, record);
            const core::RecoveryCopyParts parts = core::SplitRecoveryCopy(copy);
            EXPECT_EQ(parts.list, list);
            ASSERT_TRUE(parts.record.has_value());
            EXPECT_EQ(*parts.record, record);
            core::MemoryTree read;
            // Reading the whole copy as a snapshot, record included, must give the list alone, so
            // a reader that takes the copy for a plain list is not thrown by the tail.
            core::ReadSnapshot(read, copy, 2);
            EXPECT_EQ(core::WriteSnapshot(read, 2), list) << "the copy opens as its list";
        }
    }
}

// Copies of older versions (no record), damaged data and a foreign tail are all list.
TEST(RecoveryCopyTest, DataWithoutARecordIsAllList) {
    core::MemoryTree tree;
    tree.AddChild(nullptr, "Milk");
    const std::string list = core::WriteSnapshot(tree, 2);
    const struct {
        const char* name;
        std::string data;
        std::string list;
    } cases[] = {
        {"an older version's copy", list, list},
        {"empty", "", ""},
        {"too short", std::string("\0\0", 2), std::string("\0\0", 2)},
        {"record table past the end", std::string("\x05\0\0\0Milk\r\n", 10),
         std::string("\x05\0\0\0Milk\r\n", 10)},
        {"something else after a zero byte", list + std::string("\0Other\r\n", 8), list},
    };
    // No case gives a record. Where the data cannot hold one, the whole input comes back as the
    // list. A zero byte followed by text that is no record is cut off the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::RecoveryCopyParts parts = core::SplitRecoveryCopy(c.data);
        EXPECT_EQ(parts.list, c.list);
        EXPECT_FALSE(parts.record.has_value());
    }
}

TEST(RecoveryNameTest, EachRunningProgramHasCopiesOfItsOwn) {
    // The owner is added after the hash. The first 13 characters, "Work " and the hash, match the
    // name without an owner, so the hash does not depend on the owner. An untitled copy takes the
    // owner where the hash would go. RecoveryOwner pads to eight lowercase digits: 0xbadcafe has
    // seven and becomes 0badcafe.
    const std::string work = core::RecoveryFileName("C:\\Lists\\Work.tyl", "0badcafe");
    EXPECT_TRUE(std::regex_match(work, std::regex(R"(Work [0-9a-f]{8} 0badcafe\.tyl)"))) << work;
    EXPECT_EQ(work.substr(0, 13), core::RecoveryFileName("C:\\Lists\\Work.tyl").substr(0, 13))
        << "the same list's name and hash as before";
    EXPECT_NE(core::RecoveryFileName("C:\\Lists\\Work.tyl", "00000001"), work);
    EXPECT_EQ(core::RecoveryFileName("", "0badcafe"), "Untitled 0badcafe.tyl");
    EXPECT_EQ(core::RecoveryOwner(0xbadcafe), "0badcafe");
}

TEST(RecoveryNameTest, TellsCopiesFromCopiesKeptAside) {
    const struct {
        const char* name;
        bool copy;
        const char* listName; // of an older version's copy
    } cases[] = {
        {"Work 1a2b3c4d.tyl", true, "Work"},
        {"Work 1a2b3c4d 0badcafe.tyl", true, "Work 1a2b3c4d"},
        {"Untitled.tyl", true, ""},
        {"Untitled 0badcafe.tyl", true, "Untitled"},
        {"Plan 2027 1a2b3c4d.tyl", true, "Plan 2027"},
        {"Work (not restored 2026-03-07 0905).tyl", false, ""},
        {"Work (unreadable 2026-03-07 0905) (2).tyl", false, ""},
        {"Work.tyl", false, ""},
        {"Work 1A2B3C4D.tyl", false, ""},
        {"Work 1a2b3c4.tyl", false, ""},
        {"Work 1a2b3c4d.tyl.~0000abcd.tmp", false, ""},
        {"0badcafe.lock", false, ""},
        {" 1a2b3c4d.tyl", false, ""},
    };
    // The accepted names are a stem followed by groups of exactly eight lowercase hex digits, or
    // Untitled alone. Kept-aside names, uppercase or seven-digit hashes, temporary and lock files,
    // and an empty stem are refused. ListNameOfRecoveryFile takes off only the last hex group, so
    // an owner-stamped name gives its stem and hash. It gives empty text for the untitled copy and
    // for every refused name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::IsRecoveryFileName(c.name), c.copy);
        EXPECT_EQ(core::ListNameOfRecoveryFile(c.name), c.listName);
    }
}

TEST(RecoveryNameTest, PathsCompareAsWindowsComparesThem) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Lists\\Work.tyl", "c:/lists/WORK.TYL", true},
        {"C:\\Listen\\\xC3\x84rger.tyl", "c:/listen/\xC3\xA4RGER.tyl", true}, // Ärger, ärger
        {"C:\\Lists\\Work.tyl", "C:\\Lists\\Work2.tyl", false},
        {"C:\\Lists\\Work.tyl", "D:\\Lists\\Work.tyl", false},
        {"", "", true},
        {"", "C:\\Work.tyl", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::SamePath(c.a, c.b), c.same) << c.a << " | " << c.b;
}

// The published FNV-1a 64-bit values: copies written by one build are checked by any other.
TEST(RecoveryNameTest, ContentHashIsFnv1a64) {
    // The empty input gives the offset basis itself, since no byte is mixed in.
    EXPECT_EQ(core::ContentHash(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(core::ContentHash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(core::ContentHash("foobar"), 0x85944171f73967e8ull);
}
