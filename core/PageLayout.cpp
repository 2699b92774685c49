#include "core/PageLayout.h"

#include "core/Unicode.h"
#include "core/Utf8.h"

#include <algorithm>

namespace core {

std::span<const PrintedLine> PageLayout::Page(int p) const {
    const size_t begin = pageStarts.at(static_cast<size_t>(p));
    const size_t end =
        static_cast<size_t>(p) + 1 < pageStarts.size() ? pageStarts[p + 1] : lines.size();
    return std::span<const PrintedLine>(lines).subspan(begin, end - begin);
}

namespace {

bool IsRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// For each byte offset 0 to n of the text, whether a line may begin there: where a character
// begins that does not belong to the one before (see WrapText), and at the end.
std::vector<char> LineStarts(std::string_view text) {
    const size_t n = text.size();
    std::vector<char> starts(n + 1, 0);
    starts[n] = 1;
    if (IsAscii(text)) { // every byte a character of its own
        std::fill(starts.begin(), starts.end(), 1);
        return starts;
    }
    bool afterJoiner = false;
    size_t indicators = 0; // regional indicators just before
    for (size_t i = 0; i < n;) {
        char32_t c = kReplacementChar;
        size_t length = DecodeUtf8Char(text.substr(i), c);
        if (length == 0) length = 1; // a byte that starts no character stands alone
        const bool indicator = IsRegionalIndicator(c);
        starts[i] = !afterJoiner && !IsExtendingChar(c) && !(indicator && indicators % 2 == 1);
        afterJoiner = c == 0x200D;
        indicators = indicator ? indicators + 1 : 0;
        i += length;
    }
    return starts;
}

} // namespace

std::vector<TextPiece> WrapText(std::string_view text, const std::vector<int>& prefixWidths,
                                int width) {
    const size_t n = std::min(text.size(), prefixWidths.size());
    text = text.substr(0, n);
    if (n == 0) return {{0, 0}};
    const std::vector<char> starts = LineStarts(text);
    auto nextStart = [&](size_t i) {
        do
            ++i;
        while (!starts[i]);
        return i;
    };
    std::vector<TextPiece> pieces;
    size_t start = 0;
    while (start < n) {
        const int base = start > 0 ? prefixWidths[start - 1] : 0;
        // end: where the part that fits ends, at least one character (with what belongs to it).
        size_t end = nextStart(start);
        while (end < n) {
            const size_t next = nextStart(end);
            if (prefixWidths[next - 1] - base > width) break;
            end = next;
        }
        if (end >= n) {
            pieces.push_back({start, n - start});
            break;
        }
        // The last break that fits and leaves something on the line: before a space (the
        // character at `end`, the first that does not fit, may be one), or after a hyphen.
        size_t cut = end, last = end;
        for (size_t j = end; j > start; --j) {
            if (!starts[j] || (text[j] != ' ' && text[j - 1] != '-')) continue;
            size_t keep = j;
            while (keep > start && text[keep - 1] == ' ')
                --keep;
            if (keep > start) {
                cut = j;
                last = keep;
                break;
            }
        }
        pieces.push_back({start, last - start});
        // The spaces at the break go, but not one that carries a mark.
        start = cut;
        while (start < n && text[start] == ' ' && starts[start + 1])
            ++start;
    }
    return pieces;
}

PageLayout LayOutPages(const std::vector<PrintedItem>& items, const PageGeometry& page,
                       const TextMeasure& measure) {
    PageLayout layout;
    layout.pageStarts.push_back(0);
    int y = 0;
    auto newPage = [&] {
        layout.pageStarts.push_back(layout.lines.size());
        y = 0;
    };
    auto pageEmpty = [&] { return layout.lines.size() == layout.pageStarts.back(); };
    const int maxIndent = page.width - (page.width + 2) / 3;
    std::vector<int> widths;
    for (size_t i = 0; i < items.size(); ++i) {
        const PrintedItem& item = items[i];
        const int x = std::clamp(item.level * page.indent, 0, std::max(maxIndent, 0));
        widths.clear();
        measure.PrefixWidths(item.style, item.text, widths);
        const std::vector<TextPiece> pieces = WrapText(item.text, widths, page.width - x);
        const int lineHeight = measure.LineHeight(item.style);
        const int height = lineHeight * static_cast<int>(pieces.size());
        const int gap = pageEmpty() ? 0 : page.itemGap;
        if (!pageEmpty() && (y + gap + height > page.height || height > page.height))
            newPage();
        else
            y += gap;
        for (size_t k = 0; k < pieces.size(); ++k) {
            if (!pageEmpty() && y + lineHeight > page.height) newPage();
            layout.lines.push_back(
                {static_cast<int>(i), pieces[k].begin, pieces[k].length, x, y, lineHeight, k == 0});
            y += lineHeight;
        }
    }
    return layout;
}

std::string PageNumberText(int page, int pageCount) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pageCount);
}

std::string ListName(const std::string& currentFile) {
    const size_t slash = currentFile.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? currentFile : currentFile.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name.empty() ? "Untitled" : name;
}

} // namespace core
