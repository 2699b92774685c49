// Finding items by a piece of their text, letters of every script without regard to case.
#pragma once

#include "core/ItemTree.h"

#include <string>
#include <string_view>

namespace core {

// The search text as Find keeps it: typed text with every letter folded (FoldCase).
std::string FindTextOf(std::string_view typed);

// Whether an item's text contains findText (already folded), letters in any case. An empty
// findText matches nothing. Characters are compared as they are written: "é" typed as one
// character does not match "e" followed by a combining accent.
bool ItemMatches(std::string_view itemText, std::string_view findText);

// The absolute index of the first item from index `start` on whose text matches findText (already
// folded), or -1 when none does (also when start is past the last item). An empty findText
// matches nothing. Walks the tree in pre-order, one step per item.
int FindItem(const ItemTree& tree, int start, std::string_view findText);

} // namespace core
