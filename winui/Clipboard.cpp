#include "winui/Clipboard.h"

#include <cstring>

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

} // namespace

ClipboardResult SetClipboardText(HWND owner, const std::string& text) {
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    void* bytes = copy ? ::GlobalLock(copy) : nullptr;
    if (!bytes) {
        if (copy) ::GlobalFree(copy);
        return ClipboardResult::TooLarge;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    ::GlobalUnlock(copy);
    if (!OpenClipboardSoon(owner)) {
        ::GlobalFree(copy);
        return ClipboardResult::Busy;
    }
    ::EmptyClipboard();
    // The clipboard owns the memory once it took it.
    const bool taken = ::SetClipboardData(CF_TEXT, copy) != nullptr;
    ::CloseClipboard();
    if (!taken) {
        ::GlobalFree(copy);
        return ClipboardResult::TooLarge;
    }
    return ClipboardResult::Done;
}

std::optional<std::string> ClipboardText() {
    if (!OpenClipboardSoon(nullptr)) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(h))) {
            text = std::string(p, ::strnlen(p, ::GlobalSize(h)));
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}

} // namespace winui
