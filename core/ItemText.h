// Item text as a list file can carry it.
#pragma once

#include <string>

namespace core {

// The text an item takes from the editor. A list file cannot carry leading blanks or tabs (they
// read back as depth), nor line breaks or zero bytes (they end the item or the text part), so
// leading blanks and tabs are dropped, and each line break (CR LF, CR or LF) and each zero byte
// becomes a single space. The text is UTF-8: an ill-formed part (from outside) becomes U+FFFD.
// Everything else is kept as typed, characters of every script whole.
std::string CleanItemText(const std::string& typed);

} // namespace core
