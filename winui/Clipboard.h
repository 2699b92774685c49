// The system clipboard, for plain text.
#pragma once

#include "winui/Common.h"

#include <optional>
#include <string>

namespace winui {

enum class ClipboardResult {
    Done,
    Busy,     // another program kept the clipboard open
    TooLarge, // no memory for a copy of the text
};

// Replaces what the clipboard holds with the text (UTF-8) as CF_UNICODETEXT, and as CF_TEXT in
// the ANSI code page when every character of it has a place there (otherwise programs that read
// CF_TEXT get the system's own conversion). The clipboard is tried a few times when another
// program holds it.
ClipboardResult SetClipboardText(HWND owner, const std::string& text);

// The clipboard's plain text (UTF-8), or nullopt when it holds none or cannot be opened.
std::optional<std::string> ClipboardText();

} // namespace winui
