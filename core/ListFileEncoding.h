// A list file's bytes on disk and the snapshot they stand for: the text part in the machine's
// code page, as always, or in UTF-8 with a mark when some text does not fit the code page.
#pragma once

#include "core/CodePage.h"

#include <string>
#include <string_view>

namespace core {

// The mark of a text part in UTF-8: record 0's two reserved bytes (offsets 10 and 11) hold "U8".
// The writer has always written zeros there, and readers ignore them, so an older reader still
// gets every item, level, category and state (texts outside the ASCII range then show as the
// code page reads their UTF-8 bytes).
inline constexpr char kUtf8Mark[2] = {'U', '8'};
inline constexpr size_t kUtf8MarkOffset = 10;

// The bytes to write to a list file for a snapshot (WriteSnapshot's bytes, text part in UTF-8).
// When every text fits the code page: the records as they are and the text part in the code page,
// record 0's reserved bytes zero (an all-ASCII text part is not converted at all). Otherwise the
// text part in UTF-8 (an ill-formed part as U+FFFD) and the mark in record 0. Data whose record
// table does not fit is returned as it is; so is a text part that does not fit the code page in
// data without records, which WriteSnapshot never makes (it has nowhere to put the mark).
std::string ListFileBytes(std::string_view snapshot, const CodePage& codePage);

// The snapshot of a list file's bytes, for ReadSnapshot: the records as they are, record 0's
// mark cleared, and the text part in UTF-8, read as UTF-8 when the mark is there and the text
// part is well-formed UTF-8, else decoded from the code page (so every file written before reads
// as it always did, and writing it back gives the same bytes). Data whose record table does not
// fit (damaged, or fewer than 4 bytes) is returned as it is, for ReadSnapshot to report.
std::string SnapshotOfListFile(std::string_view fileBytes, const CodePage& codePage);

} // namespace core
