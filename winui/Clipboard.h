// The system clipboard, for plain text in the ANSI code page.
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

// Replaces what the clipboard holds with the text as CF_TEXT (the system offers it as Unicode
// too). The clipboard is tried a few times when another program holds it.
ClipboardResult SetClipboardText(HWND owner, const std::string& text);

// The clipboard's plain text, or nullopt when it holds none or cannot be opened.
std::optional<std::string> ClipboardText();

} // namespace winui
