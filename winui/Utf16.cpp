/*
 * Converts between UTF-8 and UTF-16. DecodeOne checks each non-ASCII UTF-8 sequence, narrowing the
 * allowed range of its second byte, and writes either the code unit(s) or U+FFFD for the bytes it
 * rejected. The ToUtf16 overloads size their output to the byte count up front, fill it through a
 * raw pointer, and shrink it to the units actually written. ToUtf8 goes the other way: it joins
 * surrogate pairs and passes each code point to AppendUtf8.
 */
#include "winui/Utf16.h"

#include <cstdint>

namespace winui {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return b >= low && b <= high;
}

// Writes the character of a multi-byte sequence starting at s[i] (s[i] >= 0x80) at out and
// returns the bytes it took: the whole sequence, or the maximal part of it that could start one
// (for U+FFFD). `written` receives the UTF-16 units written (1 or 2: never more than the bytes).
size_t DecodeOne(std::string_view s, size_t i, wchar_t* out, size_t& written) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    char32_t c = 0;
    written = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // no overlong forms
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        *out = kReplacement;
        return 1;
    }
    size_t taken = 1;
    // The loop stops at the end of the input or at the first byte that doesn't fit. For example,
    // E2 82 followed by 'A' stops with taken = 2.
    for (; taken < length && i + taken < s.size(); ++taken) {
        const auto b = static_cast<unsigned char>(s[i + taken]);
        if (!(taken == 1 ? IsContinuation(b, low, high) : IsContinuation(b))) break;
        c = (c << 6) | (b & 0x3F);
    }
    // That truncated E2 82 becomes a single U+FFFD covering both bytes. The 'A' is not consumed,
    // so it is decoded on the next call.
    if (taken < length) {
        *out = kReplacement;
        return taken;
    }
    if (c < 0x10000) {
        *out = static_cast<wchar_t>(c);
    } else {
        // U+1F600 leaves 0xF600 after the subtraction. The high unit is 0xD800 + 0x3D = 0xD83D and
        // the low unit is 0xDC00 + 0x200 = 0xDE00.
        c -= 0x10000;
        out[0] = static_cast<wchar_t>(0xD800 + (c >> 10));
        out[1] = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        written = 2;
    }
    return length;
}

// Emits one to four bytes, by the usual UTF-8 boundaries, for a code point no greater than
// U+10FFFF, which is all ToUtf8 passes in.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

void ToUtf16(std::string_view utf8, std::wstring& out) {
    // A byte gives at most one UTF-16 unit (four give two).
    out.resize(utf8.size());
    wchar_t* w = out.data();
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            w[n++] = static_cast<wchar_t>(b);
            ++i;
        } else {
            size_t written = 0;
            i += DecodeOne(utf8, i, w + n, written);
            n += written;
        }
    }
    // Drops the unused tail left by the byte-count sizing.
    out.resize(n);
}

void ToUtf16(std::string_view utf8, std::wstring& out, std::vector<int>& unitEnds) {
    out.resize(utf8.size());
    unitEnds.resize(utf8.size());
    wchar_t* w = out.data();
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // These defaults cover an ASCII byte, which is one byte giving one unit. DecodeOne
        // overwrites both for anything else.
        size_t taken = 1, written = 1;
        if (b < 0x80)
            w[n] = static_cast<wchar_t>(b);
        else
            taken = DecodeOne(utf8, i, w + n, written);
        n += written;
        // Every byte of a sequence gets the same running unit count. For "aé" (61 C3 A9), unitEnds
        // is {1, 2, 2}, and the bytes of a rejected part share the end of their U+FFFD.
        for (size_t k = 0; k < taken; ++k)
            unitEnds[i + k] = static_cast<int>(n);
        i += taken;
    }
    out.resize(n);
}

std::wstring ToUtf16(std::string_view utf8) {
    std::wstring out;
    ToUtf16(utf8, out);
    return out;
}

std::string ToUtf8(std::wstring_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        // Going through uint16_t keeps the value in 0..0xFFFF whatever the signedness of wchar_t.
        const auto u = static_cast<char32_t>(static_cast<uint16_t>(utf16[i]));
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                   utf16[i + 1] <= 0xDFFF) {
            const auto low = static_cast<char32_t>(static_cast<uint16_t>(utf16[++i]));
            AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(kReplacement, out);
        } else {
            AppendUtf8(u, out);
        }
    }
    return out;
}

} // namespace winui
