/*
 * Converts a text file's bytes to the ANSI code page: TextInCodePage strips the mark
 * core::DetectTextEncoding found, passes code-page bytes and UTF-8 on a UTF-8 code page through
 * unchanged, and otherwise decodes to UTF-16 with Utf16Of and encodes with WideCharToMultiByte.
 */
#include "winui/TextCodePage.h"

#include "core/TextEncoding.h"

#include <windows.h>

#include <climits>

namespace winui {

namespace {

std::wstring Utf16Of(std::string_view bytes, core::TextEncoding encoding) {
    std::wstring wide;
    if (encoding == core::TextEncoding::Utf8) {
        // The Win32 conversions take an int length, so an empty input or one longer than INT_MAX
        // yields an empty result.
        if (bytes.empty() || bytes.size() > INT_MAX) return wide;
        const int n = static_cast<int>(bytes.size());
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), n, nullptr, 0);
        wide.resize(static_cast<size_t>(length));
        if (length > 0) ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), n, wide.data(), length);
        return wide;
    }
    // UTF-16 in either byte order; an odd last byte is no character.
    const bool big = encoding == core::TextEncoding::Utf16BE;
    // Halving drops an odd trailing byte; for example big-endian 0x00 0x41 gives first 0x00 and
    // second 0x41, so (0 << 8) | 0x41 is L'A'.
    wide.resize(bytes.size() / 2);
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        wide[i] = static_cast<wchar_t>(big ? (first << 8) | second : (second << 8) | first);
    }
    return wide;
}

} // namespace

std::string TextInCodePage(std::string_view bytes, bool* replaced) {
    if (replaced) *replaced = false;
    const core::DetectedEncoding detected = core::DetectTextEncoding(bytes);
    bytes.remove_prefix(detected.byteOrderMark);
    if (detected.encoding == core::TextEncoding::CodePage) return std::string(bytes);
    if (detected.encoding == core::TextEncoding::Utf8 && ::GetACP() == CP_UTF8)
        return std::string(bytes); // the code page is UTF-8 itself

    const std::wstring wide = Utf16Of(bytes, detected.encoding);
    std::string text;
    // An input with no characters, such as a lone odd byte of UTF-16, returns empty text with
    // replaced still false.
    if (wide.empty() || wide.size() > INT_MAX) return text;
    const int n = static_cast<int>(wide.size());
    // The system's own replacement for a missing character would be a look-alike ("e" for "ě")
    // or nothing: "?" says plainly that something was lost.
    const bool utf8 = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // For CP_UTF8 WideCharToMultiByte requires null default-character pointers and no flags; every
    // character fits, so usedDefault stays FALSE.
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const char* question = utf8 ? nullptr : "?";
    const int length =
        ::WideCharToMultiByte(CP_ACP, flags, wide.data(), n, nullptr, 0, question, used);
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    if (length > 0)
        ::WideCharToMultiByte(CP_ACP, flags, wide.data(), n, text.data(), length, question, used);
    if (replaced) *replaced = usedDefault != FALSE;
    return text;
}

} // namespace winui
