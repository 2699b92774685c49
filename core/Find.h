// Finding items by a piece of their text.
#pragma once

#include "core/ItemTree.h"

#include <string>
#include <string_view>

namespace core {

// The text with each capital letter A to Z replaced by its small letter; every other byte
// (accented letters too) stays as it is.
std::string LowerAZ(std::string_view text);

// Whether an item's text contains findText (already lowered by LowerAZ), A to Z in either case.
bool ItemMatches(std::string_view itemText, std::string_view findText);

// The absolute index of the first item from index `start` on whose text matches findText (already
// lowered), or -1 when none does (also when start is past the last item). An empty findText
// matches nothing. Walks the tree in pre-order, one step per item.
int FindItem(const ItemTree& tree, int start, std::string_view findText);

} // namespace core
