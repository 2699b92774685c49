/*
 * Checks how printed list items are laid out: word wrapping from measured prefix widths, wrapping
 * that keeps UTF-8 characters together with their marks, joiners, modifiers and flag pairs,
 * placing items on pages indented by level, and the page number and list name texts. Two
 * TextMeasure stubs give WrapText and LayOutPages widths simple enough that expected lines can be
 * worked out by hand. Pages turns a layout into "text x,y" strings so that whole pages can be
 * compared at once.
 */
#include "core/PageLayout.h"
#include "core/Unicode.h"
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every character 10 units wide (12 in style 1); lines 20 high (30 in style 1).
class FixedMeasure : public core::TextMeasure {
public:
    // Only style 1 differs; every other style measures as style 0.
    int LineHeight(int style) const override { return style == 1 ? 30 : 20; }
    // Appends rather than replaces. widths[i] is the width of the first i+1 bytes, so "abc" in
    // style 0 gives 10, 20, 30. Each byte counts as one character, which holds for the ASCII text
    // these tests pass in.
    void PrefixWidths(int style, std::string_view text, std::vector<int>& widths) const override {
        const int w = style == 1 ? 12 : 10;
        for (size_t i = 0; i < text.size(); ++i)
            widths.push_back(w * static_cast<int>(i + 1));
    }
};

// Style 0 prefix widths for text, in the form WrapText takes alongside the text.
std::vector<int> Widths(std::string_view text) {
    std::vector<int> widths;
    FixedMeasure().PrefixWidths(0, text, widths);
    return widths;
}

TEST(PageLayout, WrapTextBreaksAtSpacesAndHyphensAndInsideWordsTooWide) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // At 10 units per character a piece fits while its prefix width is at most the line width.
    // "abc d" is 50 wide and fills a width of 50 exactly. "abc def" is 70, so at 69 it breaks at
    // the space, and that space goes on neither line.
    const Case cases[] = {
        {"", 50, {""}},
        {"abc", 50, {"abc"}},
        {"abc d", 50, {"abc d"}},                // exactly full
        {"abc def", 50, {"abc", "def"}},         // the space at the break is on neither line
        {"abc def", 69, {"abc", "def"}},         // one unit short
        {"ab cd ef gh", 60, {"ab cd", "ef gh"}}, // the last space that fits
        {"abcdefgh", 30, {"abc", "def", "gh"}},  // a word wider than the line
        {"ab cdefgh", 30, {"ab", "cde", "fgh"}}, // a long word after a short one
        {"ab-cdef", 40, {"ab-", "cdef"}},        // after a hyphen
        {"a    b", 30, {"a", "b"}},              // a run of spaces
        {"  ab cd", 40, {"  ab", "cd"}},         // leading spaces are the item's own
        {"    ab", 30, {"   ", "ab"}},           // only spaces fit: they fill the line
        {"abc  ", 30, {"abc"}},                  // trailing spaces at a break
        {"abc", 5, {"a", "b", "c"}},             // not even one character fits
        {"one two three four", 90, {"one two", "three", "four"}},
    };
    // Each TextPiece is a begin and length within text; the pieces are turned back into strings so
    // that each case reads as its expected lines.
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const std::string text = c.text;
        for (const core::TextPiece& p : core::WrapText(text, Widths(text), c.width))
            lines.push_back(text.substr(p.begin, p.length));
        EXPECT_EQ(lines, c.lines) << '"' << c.text << "\" in " << c.width;
    }
}

// Widths as a printer gives them for UTF-8 text: one per byte, the bytes of a character holding
// the width up to its end. Every character 10 units wide; combining marks and joiners as wide as
// markWidth (0 in most fonts, more in some).
class CharacterMeasure : public core::TextMeasure {
public:
    explicit CharacterMeasure(int markWidth) : markWidth_(markWidth) {}
    int LineHeight(int) const override { return 20; }
    // Clears widths first, unlike FixedMeasure. Every byte of a character gets the running total
    // at that character's end, so "e" followed by U+0301 with markWidth 10 gives 10, 20, 20 for
    // its three bytes.
    void PrefixWidths(int, std::string_view text, std::vector<int>& widths) const override {
        widths.clear();
        int total = 0;
        for (size_t i = 0; i < text.size();) {
            char32_t c = 0xFFFD;
            size_t length = core::DecodeUtf8Char(text.substr(i), c);
            // A decoded length of 0 is raised to 1, so the loop always advances and every byte
            // gets a width.
            length = std::max<size_t>(length, 1);
            // U+200D is charged markWidth along with the characters IsExtendingChar reports;
            // everything else is 10.
            total += core::IsExtendingChar(c) || c == 0x200D ? markWidth_ : 10;
            widths.insert(widths.end(), length, total);
            i += length;
        }
    }

private:
    int markWidth_;
};

TEST(PageLayout, WrapTextNeverSplitsACharacterOrWhatBelongsToIt) {
    struct Case {
        const char* name;
        std::string text;
        int markWidth;
        int width;
        std::vector<std::string> lines;
    };
    const std::string zwj = "\u200D";
    const Case cases[] = {
        {"Japanese", "\u65e5\u672c\u8a9e", 0, 20, {"\u65e5\u672c", "\u8a9e"}},
        {"Japanese, not even one fits", "\u65e5\u672c", 0, 5, {"\u65e5", "\u672c"}},
        {"Polish at a space",
         "\u017b\u00f3\u0142w i \u017ad\u017ab\u0142o",
         0,
         60,
         {"\u017b\u00f3\u0142w i", "\u017ad\u017ab\u0142o"}},
        {"emoji beyond 16 bits",
         "\U0001F680\U0001F680\U0001F680",
         0,
         20,
         {"\U0001F680\U0001F680", "\U0001F680"}},
        {"combining accents", "e\u0301e\u0301e\u0301", 0, 20, {"e\u0301e\u0301", "e\u0301"}},
        {"a wide combining accent stays with its letter", "abe\u0301", 10, 30, {"ab", "e\u0301"}},
        {"a mark on a space stays", "ab \u0301cd", 10, 20, {"ab", " \u0301", "cd"}},
        {"variation selectors",
         "\u2713\uFE0F\u2713\uFE0F",
         10,
         30,
         {"\u2713\uFE0F", "\u2713\uFE0F"}},
        {"a joined emoji is one",
         "ab\U0001F468" + zwj + "\U0001F469" + zwj + "\U0001F467",
         10,
         30,
         {"ab", "\U0001F468" + zwj + "\U0001F469" + zwj + "\U0001F467"}},
        {"a skin tone stays",
         "\U0001F44D\U0001F3FD\U0001F44D",
         10,
         10,
         {"\U0001F44D\U0001F3FD", "\U0001F44D"}},
        {"flags are pairs",
         "\U0001F1F5\U0001F1F1\U0001F1EF\U0001F1F5",
         0,
         30,
         {"\U0001F1F5\U0001F1F1", "\U0001F1EF\U0001F1F5"}},
        {"Hebrew at a space",
         "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
         0,
         40,
         {"\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd"}},
        {"after a hyphen", "\u65e5\u672c-\u8a9e\u8a9e", 0, 40, {"\u65e5\u672c-", "\u8a9e\u8a9e"}},
    };
    for (const Case& c : cases) {
        std::vector<int> widths;
        // Each case builds its own measure because markWidth varies from case to case.
        CharacterMeasure(c.markWidth).PrefixWidths(0, c.text, widths);
        std::vector<std::string> lines;
        for (const core::TextPiece& p : core::WrapText(c.text, widths, c.width))
            lines.push_back(c.text.substr(p.begin, p.length));
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// A page as "text x,y" per line, the text being the line's piece of its item.
using PageLines = std::vector<std::string>;

// Lays out items with FixedMeasure and renders each page as its lines' item pieces with their x,y.
// Along the way it checks that every line is as tall as its item's style and that first is set
// exactly when a line begins at offset 0 of its item.
std::vector<PageLines> Pages(const std::vector<core::PrintedItem>& items,
                             const core::PageGeometry& geometry) {
    const core::PageLayout layout = core::LayOutPages(items, geometry, FixedMeasure());
    std::vector<PageLines> pages;
    for (int p = 0; p < layout.PageCount(); ++p) {
        PageLines lines;
        for (const core::PrintedLine& l : layout.Page(p)) {
            // at() rather than [], so a line naming an item outside the list fails the test
            // instead of reading past the end.
            const core::PrintedItem& item = items.at(static_cast<size_t>(l.item));
            EXPECT_EQ(l.height, FixedMeasure().LineHeight(item.style));
            EXPECT_EQ(l.first, l.begin == 0);
            lines.push_back(item.text.substr(l.begin, l.length) + " " + std::to_string(l.x) + "," +
                            std::to_string(l.y));
        }
        pages.push_back(lines);
    }
    return pages;
}

TEST(PageLayout, ItemsGoOnPagesWholeIndentedByLevelAndWrappedAsTheirFirstLine) {
    struct Case {
        const char* what;
        std::vector<core::PrintedItem> items;
        core::PageGeometry geometry;
        std::vector<PageLines> pages;
    };
    // Page width, page height, indent per level and gap between items, as the cases use them;
    // page100 holds five 20-unit lines and page60 holds three.
    const core::PageGeometry page100{100, 100, 20, 0};
    const core::PageGeometry page60{100, 60, 20, 0};
    // With a gap of 5, B sits at 25, and C would need 50 to 70 on a 60 page, so it starts the next
    // page at 0 with no gap. In the last case level 2 indents 40 and leaves five characters. Level
    // 9 would indent 180 but is held at 60, leaving 30 units, a third of 90, for three characters.
    const Case cases[] = {
        {"an empty list: one empty page", {}, page100, {{}}},
        {"levels indent",
         {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}},
         page100,
         {{"A 0,0", "B 20,20", "C 40,40", "D 20,60"}}},
        {"a full page, then the next",
         {{0, "1"}, {0, "2"}, {0, "3"}, {0, "4"}, {0, "5"}, {0, "6"}},
         page100,
         {{"1 0,0", "2 0,20", "3 0,40", "4 0,60", "5 0,80"}, {"6 0,0"}}},
        {"continuation lines indented as the item, in the width left by the indent",
         {{1, "aaa bbb ccc"}, {0, "aaa bbb ccc"}},
         page100,
         {{"aaa bbb 20,0", "ccc 20,20", "aaa bbb 0,40", "ccc 0,60"}}},
        {"an item that does not fit goes whole onto the next page",
         {{0, "A"}, {0, "aaaaaa bbbbbb cccccc"}, {0, "C"}},
         page60,
         {{"A 0,0"}, {"aaaaaa 0,0", "bbbbbb 0,20", "cccccc 0,40"}, {"C 0,0"}}},
        {"an item taller than a page starts a page and is split",
         {{0, "A"}, {0, "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee"}, {0, "C"}},
         page60,
         {{"A 0,0"},
          {"aaaaaaaaaa 0,0", "bbbbbbbbbb 0,20", "cccccccccc 0,40"},
          {"dddddddddd 0,0", "eeeeeeeeee 0,20", "C 0,40"}}},
        {"the gap between items, none at the top of a page",
         {{0, "A"}, {0, "B"}, {0, "C"}},
         {100, 60, 20, 5},
         {{"A 0,0", "B 0,25"}, {"C 0,0"}}},
        {"a style's own line height and widths",
         {{0, "A", 1}, {0, "abcdefgh", 1}, {0, "B"}},
         {100, 100, 20, 0},
         {{"A 0,0", "abcdefgh 0,30", "B 0,60"}}},
        {"deep levels keep a third of the width",
         {{2, "abcdefgh"}, {9, "abcdefgh"}},
         {90, 100, 20, 0},
         {{"abcde 40,0", "fgh 40,20", "abc 60,40", "def 60,60", "gh 60,80"}}},
    };
    // A five-line item on a three-line page starts a fresh page, continues on the next, and C
    // follows right after its last line at y 40.
    for (const Case& c : cases)
        EXPECT_EQ(Pages(c.items, c.geometry), c.pages) << c.what;
}

TEST(PageLayout, EveryItemIsOnItsPagesOnceInOrderWithinTheBody) {
    // A long list of wrapped items at many levels, in two styles.
    std::vector<core::PrintedItem> items;
    // Item i is at level i%5 and holds i*7%60 x's before " end", so some items are just " end".
    // Every third item uses style 1, which mixes wrapped and unwrapped items of both heights.
    for (int i = 0; i < 500; ++i)
        items.push_back({i % 5, std::string(static_cast<size_t>(i * 7 % 60), 'x') + " end",
                         i % 3 == 0 ? 1 : 0});
    // Body 300 by 200, indent 25 per level, gap 4; at level 4 the indent of 100 still leaves 200
    // units.
    const core::PageGeometry geometry{300, 200, 25, 4};
    const core::PageLayout layout = core::LayOutPages(items, geometry, FixedMeasure());
    // The item the next line may belong to, and the offset in it before which the next piece may
    // not start.
    int expectItem = 0;
    size_t expectBegin = 0;
    for (int p = 0; p < layout.PageCount(); ++p) {
        int previousBottom = -1;
        for (const core::PrintedLine& l : layout.Page(p)) {
            const core::PrintedItem& item = items[static_cast<size_t>(l.item)];
            // A new item must be the very next one, so no item is skipped or repeated, and its
            // pieces restart from offset 0.
            if (l.item != expectItem) {
                EXPECT_EQ(l.item, expectItem + 1) << "page " << p;
                expectItem = l.item;
                expectBegin = 0;
            }
            EXPECT_GE(l.begin, expectBegin);
            expectBegin = l.begin + l.length;
            // Lines on a page may not overlap or move back up; the -1 start lets the first line
            // sit at y 0.
            EXPECT_GE(l.y, previousBottom);
            EXPECT_LE(l.y + l.height, geometry.height) << "page " << p;
            // Uses FixedMeasure's widths, 12 per character in style 1 and 10 otherwise, to check
            // that no line runs past the right edge.
            EXPECT_LE(l.x + static_cast<int>(l.length) * (item.style == 1 ? 12 : 10),
                      geometry.width);
            previousBottom = l.y + l.height;
        }
        // No item is split across pages: each page starts with an item's first line.
        EXPECT_TRUE(layout.Page(p).front().first) << "page " << p;
    }
    // The last line seen belongs to item 499, so the pages reach the end of the list.
    EXPECT_EQ(expectItem, 499);
}

TEST(PageLayout, PageNumbersAndListNames) {
    EXPECT_EQ(core::PageNumberText(2, 5), "Page 2 of 5");
    EXPECT_EQ(core::PageNumberText(10, 10), "Page 10 of 10");
    // ListName keeps what follows the last backslash, slash or drive colon and drops a final .tyl.
    // An empty path gives Untitled, a name that is only .tyl stays whole, and a dot in a folder
    // name is not taken as an extension.
    const std::pair<const char*, const char*> names[] = {
        {"", "Untitled"},
        {"C:\\Lists\\Shopping.tyl", "Shopping"},
        {"C:\\Lists\\my.list.tyl", "my.list"},
        {"Z:/tmp/Work", "Work"},
        {"D:Errands.tyl", "Errands"},
        {"C:\\Lists.old\\Todo", "Todo"},
        {"C:\\Lists\\.tyl", ".tyl"},
    };
    for (const auto& [file, name] : names)
        EXPECT_EQ(core::ListName(file), name) << file;
}

} // namespace
