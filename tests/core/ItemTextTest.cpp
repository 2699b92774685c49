// The text an item takes from the editor: only what a list file can carry.
#include "core/ItemText.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string typed;
    std::string kept;
};

const Case kCases[] = {
    {"", ""},
    {"Buy milk", "Buy milk"},
    {"   leading blanks", "leading blanks"},
    {"\t\t tabs and blanks", "tabs and blanks"},
    {"two\r\nlines", "two lines"},
    {"lone\rreturn", "lone return"},
    {"lone\nfeed", "lone feed"},
    {"feed\n\rreturn", "feed  return"},
    {std::string("zero\0byte", 9), "zero byte"},
    {"\r\n after a break", "after a break"},
    {"trailing \t ", "trailing \t "},
    {"inner\ttab", "inner\ttab"},
    {"   ", ""},
    // Characters of every script stay whole; only what a list file cannot carry goes.
    {"\u017b\u00f3\u0142w\r\n\u65e5\u672c \U0001F680",
     "\u017b\u00f3\u0142w \u65e5\u672c \U0001F680"},
    {"\u3000\u05e9\u05dc\u05d5\u05dd",
     "\u3000\u05e9\u05dc\u05d5\u05dd"}, // an ideographic space is kept
    // Ill-formed UTF-8 from outside becomes U+FFFD.
    {"caf\xE9", "caf\uFFFD"},
    {"\t\xE6\x97\n\xE6\x97\xA5", "\uFFFD \u65e5"},
};

TEST(CleanItemText, KeepsOutWhatAListFileCannotCarry) {
    for (const Case& c : kCases)
        EXPECT_EQ(core::CleanItemText(c.typed), c.kept) << c.typed;
}

TEST(CleanItemText, CleanedTextsRoundTripThroughAListFile) {
    core::MemoryTree tree;
    core::Node parent = tree.AddChild(nullptr, "parent");
    for (const Case& c : kCases)
        tree.AddChild(parent, core::CleanItemText(c.typed));
    std::string bytes = core::WriteSnapshot(tree, 2);
    core::MemoryTree back;
    core::ReadSnapshot(back, bytes, 2);
    ASSERT_EQ(back.Count(), tree.Count());
    for (int i = 0; i < tree.Count(); ++i) {
        EXPECT_EQ(back.Text(back.NodeAt(i)), tree.Text(tree.NodeAt(i)));
        EXPECT_EQ(back.Level(back.NodeAt(i)), tree.Level(tree.NodeAt(i)));
    }
}

} // namespace
