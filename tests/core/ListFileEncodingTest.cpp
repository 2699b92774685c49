// List files on disk: texts that fit the code page written byte for byte as always, others in
// UTF-8 with a mark that older readers pass over, and every file written before read as before.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/MemoryTree.h"

#include "ItemTreeConformance.h"
#include "TextSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using tyvo_test::ByIndex;

const std::string kNoMark = "\0\0"s;
const std::string kMark = "U8";

// The list of one sample: the text on top with the text as its child (category 4, selected)
// and an ASCII item after them; the top item expanded.
void BuildSample(core::MemoryTree& tree, const std::string& text) {
    core::Node top = tree.AddChild(nullptr, text);
    core::Node child = tree.AddChild(top, "- " + text);
    tree.AddChild(nullptr, "Call the bank");
    auto rec = std::make_unique<core::TItemRec>();
    rec->Category = 4;
    tree.SetRecord(child, std::move(rec));
    tree.SetExpanded(top, true);
    tree.Select(child);
}

std::string SampleSnapshot(const std::string& text) {
    core::MemoryTree tree;
    BuildSample(tree, text);
    return core::WriteSnapshot(tree, 2);
}

std::string TextPartOf(const std::string& text) {
    return text + "\r\n\t- " + text + "\r\nCall the bank\r\n";
}

// The records of a list file (everything before the text part).
std::string Records(std::string_view data) {
    return std::string(data.substr(0, data.size() - core::TextPart(data).size()));
}

// The states a reader that ignores the text's encoding still gets right.
std::string Structure(const core::ItemTree& t) {
    std::string out;
    for (int i = 0; i < t.Count(); ++i) {
        core::Node n = t.NodeAt(i);
        out += std::to_string(t.Level(n)) + ":" + std::to_string(core::CategoryOf(t, n, 2)) +
               (t.Expanded(n) ? "E" : "") + (t.IsSelected(n) ? "S" : "") + " ";
    }
    return out;
}

TEST(ListFileEncoding, SamplesFittingTheCodePageAreWrittenAsAlwaysOthersInMarkedUtf8) {
    for (const tyvo_test::TextSample& s : tyvo_test::TextSamples()) {
        SCOPED_TRACE(s.name);
        core::MemoryTree tree;
        BuildSample(tree, s.text);
        const std::string snapshot = core::WriteSnapshot(tree, 2);
        const std::string file = core::ListFileBytes(snapshot, core::Windows1252());

        EXPECT_EQ(Records(file).size(), 4u + 3 * 8);
        EXPECT_EQ(Records(file).substr(0, 10), Records(snapshot).substr(0, 10));
        EXPECT_EQ(Records(file).substr(12), Records(snapshot).substr(12));
        if (s.fits1252) {
            EXPECT_EQ(file, Records(snapshot) + TextPartOf(s.bytes1252)); // the bytes of old
        } else {
            EXPECT_EQ(file.substr(10, 2), kMark);
            EXPECT_EQ(core::TextPart(file), TextPartOf(s.text));
        }

        // Read back as the program reads it: the very same snapshot, the very same list.
        const std::string read = core::SnapshotOfListFile(file, core::Windows1252());
        EXPECT_EQ(read, snapshot);
        core::MemoryTree back;
        core::ReadSnapshot(back, read, 2);
        EXPECT_EQ(ByIndex(back), ByIndex(tree));
        EXPECT_EQ(core::WriteSnapshot(back, 2), snapshot);

        // A reader that ignores reserved bytes gets every item, level, category and state.
        core::MemoryTree older;
        core::ReadSnapshot(older, file, 2);
        EXPECT_EQ(Structure(older), Structure(tree));
        EXPECT_EQ(Structure(older), "0:2E 1:4S 0:2 ");
    }
}

TEST(ListFileEncoding, EverythingFitsWhenTheCodePageIsUtf8) {
    for (const tyvo_test::TextSample& s : tyvo_test::TextSamples()) {
        const std::string snapshot = SampleSnapshot(s.text);
        const std::string file = core::ListFileBytes(snapshot, core::Utf8AsCodePage());
        // No mark: the code page is UTF-8 itself. (A character that looks like the escape of a
        // byte is written as that byte, which this code page reads back as the same character.)
        if (std::string(s.name) != "private use") {
            EXPECT_EQ(file, snapshot) << s.name;
        }
        EXPECT_EQ(core::SnapshotOfListFile(file, core::Utf8AsCodePage()), snapshot) << s.name;
    }
}

TEST(ListFileEncoding, DoubleByteTextsFitTheirCodePage) {
    const tyvo_test::TestDoubleByteCodePage dbcs;
    const struct {
        std::string text;
        std::string bytes; // empty: does not fit
    } cases[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1", "\x93\xFA\x96\x7B\x8C\xEA \xB1"},
        {"\xE8\xA1\xA8 \xE3\x81\x82", "\x95\x5C \x82\x41"}, // trail bytes "\" and "A"
        {"\xC5\xBB\xC3\xB3\xC5\x82w", ""},
    };
    for (const auto& c : cases) {
        const std::string snapshot = SampleSnapshot(c.text);
        const std::string file = core::ListFileBytes(snapshot, dbcs);
        if (c.bytes.empty())
            EXPECT_EQ(file, Records(snapshot).replace(10, 2, kMark) + TextPartOf(c.text));
        else
            EXPECT_EQ(file, Records(snapshot) + TextPartOf(c.bytes));
        EXPECT_EQ(core::SnapshotOfListFile(file, dbcs), snapshot) << c.text;
    }
}

// Shopping (2, expanded) with Milk (1) and Bread (4, selected); Call the bank (2).
const std::string kExample = "\x04\0\0\0"
                             "\x02\0\0\0\x01\0\0\0"
                             "\x01\0\0\0\0\0\0\0"
                             "\x04\0\0\0\0\x01\0\0"
                             "\x02\0\0\0\0\0\0\0"
                             "Shopping\r\n\tMilk\r\n\tBread\r\nCall the bank\r\n"s;

TEST(ListFileEncoding, TheWorkedExampleIsStillItsSeventySixBytes) {
    EXPECT_EQ(core::ListFileBytes(kExample, core::Windows1252()), kExample);
    EXPECT_EQ(core::SnapshotOfListFile(kExample, core::Windows1252()), kExample);
    EXPECT_EQ(kExample.size(), 76u);
}

// A list file as written before: two items, record 0's reserved bytes as given, the text part as
// given (its second line indented).
std::string LegacyFile(const std::string& reserved, const std::string& line1,
                       const std::string& line2) {
    return "\x02\0\0\0\x03\0\0\0\x01\0"s + reserved + "\x05\0\0\0\0\x01\xCD\xCD"s + line1 +
           "\r\n\t" + line2 + "\r\n";
}

TEST(ListFileEncoding, FilesWrittenBeforeReadAsBefore) {
    const struct {
        const char* name;
        std::string file;
        std::string line1, line2; // as read, UTF-8
    } cases[] = {
        {"garbage in the reserved bytes, code page letters",
         LegacyFile("\xCD\xCD", "caf\xE9", "\x80 5"), "caf\xC3\xA9", "\xE2\x82\xAC 5"},
        {"the mark by chance, the text not UTF-8", LegacyFile(kMark, "caf\xE9", "cr\xE8me"),
         "caf\xC3\xA9", "cr\xC3\xA8me"},
        {"the mark, the text cut inside a character", LegacyFile(kMark, "\xC5\xBB", "\xC5"),
         "\xC3\x85\xC2\xBB", "\xC3\x85"},
        {"undefined bytes of 1252", LegacyFile(kNoMark, "\x81\x8D", "\x8F\x90\x9D"),
         "\xC2\x81\xC2\x8D", "\xC2\x8F\xC2\x90\xC2\x9D"},
        {"the mark and UTF-8", LegacyFile(kMark, "\xC5\xBB\xC3\xB3\xC5\x82w", "\xE6\x97\xA5"),
         "\xC5\xBB\xC3\xB3\xC5\x82w", "\xE6\x97\xA5"},
        {"the mark and ASCII", LegacyFile(kMark, "Milk", "Bread"), "Milk", "Bread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string snapshot = core::SnapshotOfListFile(c.file, core::Windows1252());
        EXPECT_EQ(core::TextPart(snapshot), c.line1 + "\r\n\t" + c.line2 + "\r\n");
        // The records as they were, but no mark: a snapshot's text is UTF-8 anyway.
        std::string records = Records(c.file);
        if (records.substr(10, 2) == kMark) records.replace(10, 2, kNoMark);
        EXPECT_EQ(Records(snapshot), records);

        core::MemoryTree tree;
        core::ReadSnapshot(tree, snapshot, 2);
        EXPECT_EQ(Structure(tree), "0:3E 1:5S ");
        // Saved again, a file whose text fits the code page has the bytes of old (reserved bytes
        // zero, as the writer always wrote them).
        const std::string saved =
            core::ListFileBytes(core::WriteSnapshot(tree, 2), core::Windows1252());
        std::string expected = c.file;
        expected.replace(10, 2, kNoMark).replace(18, 2, kNoMark);
        if (std::string(c.name) == "the mark and UTF-8")
            EXPECT_EQ(saved, expected.replace(10, 2, kMark));
        else
            EXPECT_EQ(saved, expected);
    }
}

TEST(ListFileEncoding, EveryByteOfACodePageFileComesBack) {
    // Every byte from 0x80 to 0xFF as item text, through a read and a save.
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += static_cast<char>(b);
    for (const core::CodePage* page : {&core::Windows1252(), &core::Utf8AsCodePage()}) {
        const std::string file = LegacyFile(kNoMark, high, "x" + high);
        core::MemoryTree tree;
        core::ReadSnapshot(tree, core::SnapshotOfListFile(file, *page), 2);
        std::string expected = file;
        expected.replace(18, 2, kNoMark);
        EXPECT_EQ(core::ListFileBytes(core::WriteSnapshot(tree, 2), *page), expected);
    }
}

TEST(ListFileEncoding, DamagedDataIsLeftForTheReaderToReport) {
    const std::string damaged[] = {
        "",
        "\x01"s,
        "\x01\0\0"s,                             // three bytes
        "\x02\0\0\0\x01\0\0\0\0\0U8caf\xE9"s,    // two records, room for one
        "\xFF\xFF\xFF\xFF\xE9"s,                 // a negative count
        "\xFF\xFF\xFF\x7F\xE9\xE9\xE9\xE9\xE9"s, // a count far past the end
    };
    for (const std::string& data : damaged) {
        EXPECT_EQ(core::SnapshotOfListFile(data, core::Windows1252()), data) << data.size();
        EXPECT_EQ(core::ListFileBytes(data, core::Windows1252()), data) << data.size();
    }
    // No records: the text part is read from the code page; there is no record 0 for a mark.
    EXPECT_EQ(core::SnapshotOfListFile("\0\0\0\0caf\xE9"s, core::Windows1252()),
              "\0\0\0\0caf\xC3\xA9"s);
    EXPECT_EQ(core::ListFileBytes("\0\0\0\0caf\xC3\xA9"s, core::Windows1252()), "\0\0\0\0caf\xE9"s);
    EXPECT_EQ(core::ListFileBytes("\0\0\0\0\xE6\x97\xA5"s, core::Windows1252()),
              "\0\0\0\0\xE6\x97\xA5"s);
}

TEST(ListFileEncoding, IllFormedTextIsWrittenAsReplacementCharacters) {
    // Only a snapshot read from outside without SnapshotOfListFile could hold such text.
    const std::string snapshot = "\x01\0\0\0\x02\0\0\0\0\0\0\0\xE6\x97\xA5\xE6\x97\r\n"s;
    const std::string file = core::ListFileBytes(snapshot, core::Windows1252());
    EXPECT_EQ(file, "\x01\0\0\0\x02\0\0\0\0\0U8\xE6\x97\xA5\xEF\xBF\xBD\r\n"s);
    EXPECT_EQ(core::SnapshotOfListFile(file, core::Windows1252()),
              "\x01\0\0\0\x02\0\0\0\0\0\0\0\xE6\x97\xA5\xEF\xBF\xBD\r\n"s);
}

} // namespace
