#include "core/Find.h"

#include "core/Unicode.h"
#include "core/Utf8.h"

#include <algorithm>

namespace core {

namespace {

char LowerAZ(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches item texts against one folded search text. An ASCII item is searched as it stands,
// A to Z folded on the way; only an item with other characters is folded first, into a buffer
// that is kept from item to item.
class Matcher {
public:
    explicit Matcher(std::string_view findText)
        : findText_(findText), findAscii_(IsAscii(findText)) {}

    bool Matches(std::string_view item) {
        if (findText_.empty()) return false;
        if (IsAscii(item)) {
            // No character of an ASCII text folds to one outside ASCII.
            if (!findAscii_) return false;
            auto equal = [](char a, char b) { return LowerAZ(a) == b; };
            return std::search(item.begin(), item.end(), findText_.begin(), findText_.end(),
                               equal) != item.end();
        }
        folded_.clear();
        AppendFoldedCase(item, folded_);
        return folded_.find(findText_) != std::string::npos;
    }

private:
    std::string_view findText_;
    bool findAscii_;
    std::string folded_;
};

} // namespace

std::string FindTextOf(std::string_view typed) {
    return FoldCase(typed);
}

bool ItemMatches(std::string_view itemText, std::string_view findText) {
    return Matcher(findText).Matches(itemText);
}

int FindItem(const ItemTree& tree, int start, std::string_view findText) {
    if (start < 0) start = 0;
    if (findText.empty() || start >= tree.Count()) return -1;
    Matcher matcher(findText);
    std::string text; // one buffer for every item's text
    int index = start;
    for (Node n = tree.NodeAt(start); n; n = tree.Next(n), ++index) {
        text.clear();
        tree.AppendText(n, text);
        if (matcher.Matches(text)) return index;
    }
    return -1;
}

} // namespace core
