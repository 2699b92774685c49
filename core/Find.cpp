#include "core/Find.h"

#include "core/Unicode.h"
#include "core/Utf8.h"

#include <algorithm>
#include <vector>

namespace core {

namespace {

char LowerAZ(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches item texts against one folded search text. An ASCII item is searched as it stands,
// A to Z folded on the way. In any other item a match holds, as written, one of the characters
// that fold to a chosen character of the search text (its anchor): the item is searched for
// those, and the search text is compared, character by character folded, where each would put
// it.
class Matcher {
public:
    explicit Matcher(std::string_view findText)
        : findText_(findText), findAscii_(IsAscii(findText)) {
        ChooseAnchor();
    }

    bool Matches(std::string_view item) const {
        if (findText_.empty()) return false;
        if (findAscii_) {
            const AsciiResult result = SearchAscii(item);
            if (result != AsciiResult::NotAscii) return result == AsciiResult::Match;
        } else if (IsAscii(item)) {
            return false; // no character of an ASCII text folds to one outside ASCII
        }
        if (anchorForms_.empty()) return FoldCase(item).find(findText_) != std::string::npos;
        for (const std::string& form : anchorForms_)
            for (size_t at = item.find(form); at != std::string_view::npos;
                 at = item.find(form, at + 1))
                if (MatchesAround(item, at)) return true;
        return false;
    }

private:
    enum class AsciiResult { Match, NoMatch, NotAscii };

    // An ASCII search text in the item as it stands, A to Z folded on the way, as long as the
    // item is ASCII: a match there is a match whatever follows (folding goes character by
    // character); any other byte leaves the item to the search that folds it.
    AsciiResult SearchAscii(std::string_view item) const {
        const auto first = static_cast<unsigned char>(findText_[0]);
        // (b | 0x20) is a small letter exactly for that letter and its capital.
        const unsigned char caseBit = first >= 'a' && first <= 'z' ? 0x20 : 0;
        const size_t n = item.size(), m = findText_.size();
        for (size_t i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(item[i]);
            if (b >= 0x80) return AsciiResult::NotAscii;
            if ((b | caseBit) != first || n - i < m) continue;
            size_t k = 1;
            while (k < m && LowerAZ(item[i + k]) == findText_[k])
                ++k;
            if (k == m) return AsciiResult::Match;
        }
        return AsciiResult::NoMatch;
    }

    // Whether the search text, its anchor at byte `at` of the item, is there: the characters
    // before the anchor go back from it (each a lead byte and its continuation bytes), then every
    // character, folded, must be the search text's.
    bool MatchesAround(std::string_view item, size_t at) const {
        size_t start = at;
        for (size_t k = 0; k < anchorIndex_; ++k) {
            if (start == 0) return false;
            size_t back = 1;
            while (back < 4 && back < start &&
                   (static_cast<unsigned char>(item[start - back]) & 0xC0) == 0x80)
                ++back;
            start -= back;
        }
        size_t i = start;
        for (char32_t wanted : findChars_) {
            if (i >= item.size()) return false;
            char32_t c;
            const size_t length = DecodeUtf8Char(item.substr(i), c);
            if (length == 0 || FoldChar(c) != wanted) return false;
            i += length;
        }
        return true;
    }

    // The anchor: the character of the search text with the fewest forms (one that has no case
    // at all, if there is one), a character outside ASCII when there is a choice. A search text
    // with a byte of no character, or a character not folded, has no anchor: each item is then
    // folded whole and searched.
    void ChooseAnchor() {
        size_t best = 0;
        bool bestAscii = true;
        for (size_t i = 0; i < findText_.size();) {
            char32_t c;
            const size_t length = DecodeUtf8Char(findText_.substr(i), c);
            const std::u32string chars = length ? CharsFoldingTo(c) : std::u32string();
            if (chars.empty()) {
                anchorForms_.clear();
                return;
            }
            const bool ascii = c < 0x80;
            if (best == 0 || chars.size() < best || (chars.size() == best && bestAscii && !ascii)) {
                best = chars.size();
                bestAscii = ascii;
                anchorIndex_ = findChars_.size();
                anchorForms_.clear();
                for (char32_t form : chars) {
                    anchorForms_.emplace_back();
                    AppendUtf8(form, anchorForms_.back());
                }
            }
            findChars_ += c;
            i += length;
        }
    }

    std::string_view findText_;
    bool findAscii_;
    std::u32string findChars_;             // the search text's characters
    size_t anchorIndex_ = 0;               // which of them is the anchor
    std::vector<std::string> anchorForms_; // the UTF-8 of every character folding to the anchor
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
