#include "winui/Clipboard.h"

#include "winui/Utf16.h"

#include <climits>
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

// Movable memory holding a copy of the bytes, for the clipboard; nullptr when there is none.
HGLOBAL GlobalCopy(const void* data, size_t size) {
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = copy ? ::GlobalLock(copy) : nullptr;
    if (!bytes) {
        if (copy) ::GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(bytes, data, size);
    ::GlobalUnlock(copy);
    return copy;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The text in the ANSI code page, or nullopt when a character has no place there (no look-alike
// stands in for it).
std::optional<std::string> InCodePage(const std::wstring& text) {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX) return std::nullopt;
    const int n = static_cast<int>(text.size());
    const bool utf8 = ::GetACP() == CP_UTF8; // (which takes no flags and has every character)
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL missing = FALSE;
    BOOL* lost = utf8 ? nullptr : &missing;
    const int size =
        ::WideCharToMultiByte(CP_ACP, flags, text.data(), n, nullptr, 0, nullptr, lost);
    if (size <= 0 || missing) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, flags, text.data(), n, bytes.data(), size, nullptr, lost);
    if (missing) return std::nullopt;
    return bytes;
}

} // namespace

ClipboardResult SetClipboardText(HWND owner, const std::string& text) {
    const std::wstring wide = ToUtf16(text);
    HGLOBAL unicode = GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    if (!unicode) return ClipboardResult::TooLarge;
    HGLOBAL ansi = nullptr;
    // ASCII is the same in every ANSI code page.
    const std::optional<std::string> bytes = IsAscii(text) ? text : InCodePage(wide);
    if (bytes) {
        ansi = GlobalCopy(bytes->c_str(), bytes->size() + 1);
        if (!ansi) {
            ::GlobalFree(unicode);
            return ClipboardResult::TooLarge;
        }
    }
    if (!OpenClipboardSoon(owner)) {
        ::GlobalFree(unicode);
        if (ansi) ::GlobalFree(ansi);
        return ClipboardResult::Busy;
    }
    ::EmptyClipboard();
    // The clipboard owns the memory it took.
    const bool taken = ::SetClipboardData(CF_UNICODETEXT, unicode) != nullptr;
    if (!taken) ::GlobalFree(unicode);
    if (ansi && !(taken && ::SetClipboardData(CF_TEXT, ansi))) ::GlobalFree(ansi);
    ::CloseClipboard();
    return taken ? ClipboardResult::Done : ClipboardResult::TooLarge;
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
