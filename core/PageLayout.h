// The whole list laid out on printed pages: items wrapped to the page width and indented by
// level, page breaks between items, and the texts of the header and footer.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One item as it goes on paper.
struct PrintedItem {
    int level = 0;
    std::string text;
    int style = 0; // the font it is printed in: the measure's own number for it
};

// How big text is on the page, in the page's units (printer pixels in the program).
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The height of one line of text in the style.
    virtual int LineHeight(int style) const = 0;
    // One width per byte of the UTF-8 text, into `widths` (replaced): widths[i] is the width of
    // the text from its start up to and including the character that byte i belongs to, so the
    // bytes of one character all hold the same width (the text's width up to its end). A measure
    // that fails leaves `widths` empty (the text is then laid out as one line).
    virtual void PrefixWidths(int style, std::string_view text, std::vector<int>& widths) const = 0;
};

// The room for the items on each page and how they are spaced, in the page's units.
struct PageGeometry {
    int width = 0;   // of the body: the items' lines never reach past it
    int height = 0;  // of the body: between the header and the footer
    int indent = 0;  // one level's indent
    int itemGap = 0; // the space between two items on a page
};

// One printed line: a piece of one item's text at its place in the page body.
struct PrintedLine {
    int item = 0;      // index into the items laid out
    size_t begin = 0;  // the piece of the item's text: the byte its first character begins at
    size_t length = 0; // and its length in bytes, trailing spaces at a line break left out
    int x = 0, y = 0;  // top-left corner in the page body
    int height = 0;
    bool first = false; // the item's first line
};

struct PageLayout {
    std::vector<PrintedLine> lines;
    std::vector<size_t> pageStarts; // the index of each page's first line in `lines`

    int PageCount() const { return static_cast<int>(pageStarts.size()); }
    // The lines of page p (0-based).
    std::span<const PrintedLine> Page(int p) const;
};

// Where a UTF-8 text breaks into lines no wider than `width`, given its prefix widths (one per
// byte, as TextMeasure gives them): the pieces as (begin, length) in bytes. A line breaks after
// the last space or hyphen that lets it fit; the spaces at a break belong to neither line. A word
// wider than a line breaks where the line is full; every line holds at least one character. A
// line never breaks inside a character, before a combining mark, a variation selector or another
// extending character (IsExtendingChar), next to a zero-width joiner, or inside a pair of
// regional indicators (a flag). An empty text is one empty line.
struct TextPiece {
    size_t begin = 0, length = 0;
    friend bool operator==(const TextPiece&, const TextPiece&) = default;
};
std::vector<TextPiece> WrapText(std::string_view text, const std::vector<int>& prefixWidths,
                                int width);

// The items in order on pages. Each item starts at the left edge plus its level's indent (at
// most two thirds of the width, so deep items keep room for their text), its lines wrapped to
// the rest of the width and its continuation lines indented as its first. An item goes whole
// onto the next page when it does not fit on the rest of this one; only an item taller than a
// whole page is split, line by line, and it then starts on a page of its own. There is always
// at least one page, empty for an empty list.
PageLayout LayOutPages(const std::vector<PrintedItem>& items, const PageGeometry& page,
                       const TextMeasure& measure);

// "Page 2 of 5".
std::string PageNumberText(int page, int pageCount);

// The name a list goes by on paper and in the print queue: its file's name without the folder
// and the extension; "Untitled" for a list without a file.
std::string ListName(const std::string& currentFile);

} // namespace core
