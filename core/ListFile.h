// The list file format: the bytes of a list file and of every undo snapshot, and its text part.
#pragma once

#include "core/ItemTree.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// A list file is N (int32, little-endian), N records of 8 bytes (Category int32, Expanded,
// Selected, 2 reserved bytes) in absolute order, then the text part: one line per node, as many
// tabs as its level, its text, CR LF.

// Empties `stream` and writes the whole tree into it. A node without a record is written with
// newItemPriority; the expanded and selected bytes come from the tree's states; reserved bytes 0.
void WriteSnapshot(const ItemTree& tree, int32_t newItemPriority, std::string& stream);
std::string WriteSnapshot(const ItemTree& tree, int32_t newItemPriority);

// Removes all nodes and rebuilds the tree from `data`. Fewer than 3 bytes read as an empty list.
// Throws Error with "The list file is damaged" (tree left empty) when the record table does not fit
// the data, and passes on the errors of ReadTreeText and "Invalid index" (more records than lines;
// the records before stay attached). A record's category outside 1 to 9 is replaced by
// newItemPriority (by 2 if that is out of range too).
void ReadSnapshot(ItemTree& tree, std::string_view data, int32_t newItemPriority);

// Makes the tree what ReadSnapshot(data) makes of it (the same texts, structure, records,
// expanded states, selection and errors), changing only the nodes that differ when most of the
// list is the same: the nodes that both begin and end with stay, and the tree is told once
// (ViewAsRebuilt) to show itself as built afresh.
void RestoreSnapshot(ItemTree& tree, std::string_view data, int32_t newItemPriority);

// Appends the text part of the tree to `out`; nothing for an empty tree.
void WriteTreeText(const ItemTree& tree, std::string& out);

// Removes all nodes, then builds nodes (without records) from `text` up to its end or its first
// zero byte. Lines end at CR LF, a lone CR or a lone LF; leading tabs and spaces give the level.
// Throws Error("Invalid level (L) for item \"text\"") for a line more than one level deeper than
// the one before; the nodes made before it stay.
void ReadTreeText(ItemTree& tree, std::string_view text);

// The text part of a snapshot: its bytes after the record table, the same text WriteTreeText
// writes. Empty for data of fewer than 4 bytes or whose record table does not fit.
std::string_view TextPart(std::string_view snapshot);

// The text of the error for damaged list data.
inline constexpr const char* kDamagedListText = "The list file is damaged";

} // namespace core
