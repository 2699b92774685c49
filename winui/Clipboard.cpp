#include "winui/Clipboard.h"

#include "core/Utf8.h"
#include "winui/AnsiCodePage.h"
#include "winui/Utf16.h"

#include <cstring>
#include <cwchar>

namespace winui {

namespace {

// Clipboard viewers and managers open the clipboard for a moment after each change.
bool OpenClipboardSoon(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::OpenClipboard(owner)) return true;
        ::Sleep(10);
    }
    return false;
}

// The text in the ANSI code page, or nullopt when a character has no place there (no look-alike
// stands in for it).
std::optional<std::string> InCodePage(const std::string& utf8) {
    if (core::IsAscii(utf8)) return utf8; // ASCII is the same in every ANSI code page
    std::string bytes;
    if (!core::EncodeCodePage(utf8, AnsiCodePage(), bytes)) return std::nullopt;
    return bytes;
}

// A text on the clipboard whose formats are written when first asked for: the memory of each
// taken beforehand, the text kept until then.
struct Pending {
    HWND owner = nullptr;
    std::string text;                // UTF-8
    std::optional<std::string> ansi; // in the ANSI code page, when it has every character
    HGLOBAL unicode = nullptr;       // room for CF_UNICODETEXT, not yet given to the clipboard
    HGLOBAL codePage = nullptr;      // room for CF_TEXT, the same
};
Pending pending;

void Forget() {
    if (pending.unicode) ::GlobalFree(pending.unicode);
    if (pending.codePage) ::GlobalFree(pending.codePage);
    pending = Pending{};
}

// Writes a format of the pending text into its memory and gives that to the clipboard (open).
void Render(UINT format) {
    HGLOBAL& memory = format == CF_UNICODETEXT ? pending.unicode : pending.codePage;
    if (!memory) return;
    if (void* bytes = ::GlobalLock(memory)) {
        if (format == CF_UNICODETEXT) {
            const std::wstring wide = ToUtf16(pending.text);
            std::memcpy(bytes, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        } else {
            std::memcpy(bytes, pending.ansi->c_str(), pending.ansi->size() + 1);
        }
        ::GlobalUnlock(memory);
        // The clipboard owns the memory it took.
        if (::SetClipboardData(format, memory)) memory = nullptr;
    }
    if (!pending.unicode && !pending.codePage) Forget();
}

} // namespace

ClipboardResult SetClipboardText(HWND owner, std::string text) {
    std::optional<std::string> ansi = InCodePage(text);
    // A UTF-8 byte gives at most one UTF-16 unit, and a character at most as many bytes in the
    // ANSI code page as in UTF-8.
    HGLOBAL unicode = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    HGLOBAL codePage = ansi ? ::GlobalAlloc(GMEM_MOVEABLE, ansi->size() + 1) : nullptr;
    if (!unicode || (ansi && !codePage)) {
        if (unicode) ::GlobalFree(unicode);
        if (codePage) ::GlobalFree(codePage);
        return ClipboardResult::TooLarge;
    }
    if (!OpenClipboardSoon(owner)) {
        ::GlobalFree(unicode);
        if (codePage) ::GlobalFree(codePage);
        return ClipboardResult::Busy;
    }
    ::EmptyClipboard(); // (the text we had there before is forgotten)
    Forget();
    pending = {owner, std::move(text), std::move(ansi), unicode, codePage};
    if (owner) {
        // Written when asked for: the formats are announced without their data.
        ::SetClipboardData(CF_UNICODETEXT, nullptr);
        if (pending.codePage) ::SetClipboardData(CF_TEXT, nullptr);
    } else {
        Render(CF_UNICODETEXT);
        Render(CF_TEXT);
    }
    const bool taken = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    ::CloseClipboard();
    if (!owner || !taken) Forget(); // what the clipboard did not take
    return taken ? ClipboardResult::Done : ClipboardResult::TooLarge;
}

bool HandleClipboardMessage(HWND window, UINT msg, WPARAM wp) {
    switch (msg) {
    case WM_RENDERFORMAT:
        // The clipboard is open for the program that asks.
        if (window != pending.owner) return false;
        Render(static_cast<UINT>(wp));
        return true;
    case WM_RENDERALLFORMATS:
        // The owner goes: what it still owes is written now.
        if (window != pending.owner) return false;
        if (::OpenClipboard(window)) {
            if (::GetClipboardOwner() == window) {
                Render(CF_UNICODETEXT);
                Render(CF_TEXT);
            }
            ::CloseClipboard();
        }
        Forget();
        return true;
    case WM_DESTROYCLIPBOARD:
        // Another text replaced ours.
        if (window != pending.owner) return false;
        Forget();
        return true;
    default:
        return false;
    }
}

std::optional<std::string> ClipboardText() {
    if (!OpenClipboardSoon(nullptr)) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
            text = ToUtf8(std::wstring_view(p, ::wcsnlen(p, ::GlobalSize(h) / sizeof(wchar_t))));
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}

} // namespace winui
