#include "core/Find.h"

#include <algorithm>

namespace core {

namespace {
char LowerAZChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string LowerAZ(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAZChar);
    return out;
}

bool ItemMatches(std::string_view itemText, std::string_view findText) {
    if (findText.empty()) return false;
    auto equal = [](char a, char b) { return LowerAZChar(a) == b; };
    return std::search(itemText.begin(), itemText.end(), findText.begin(), findText.end(), equal) !=
           itemText.end();
}

int FindItem(const ItemTree& tree, int start, std::string_view findText) {
    if (start < 0) start = 0;
    if (findText.empty() || start >= tree.Count()) return -1;
    int index = start;
    for (Node n = tree.NodeAt(start); n; n = tree.Next(n), ++index)
        if (ItemMatches(tree.Text(n), findText)) return index;
    return -1;
}

} // namespace core
