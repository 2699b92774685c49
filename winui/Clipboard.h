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
//
// With an owner window, the memory for both is taken at once (TooLarge when there is none) but
// the text is written into it only when a program first asks for it, or when the owner window
// goes: a long list is copied in a moment. The owner's window procedure hands the clipboard's
// messages to HandleClipboardMessage (every Form does).
ClipboardResult SetClipboardText(HWND owner, std::string text);

// For the window procedure of a clipboard owner: WM_RENDERFORMAT, WM_RENDERALLFORMATS and
// WM_DESTROYCLIPBOARD for a text SetClipboardText has yet to write. True when it took the message.
bool HandleClipboardMessage(HWND window, UINT msg, WPARAM wp);

// The clipboard's plain text (UTF-8), or nullopt when it holds none or cannot be opened.
std::optional<std::string> ClipboardText();

} // namespace winui
