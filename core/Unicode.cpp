#include "core/Unicode.h"

#include "core/UnicodeTables.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

// The fold by the ranges alone.
char32_t FoldByRanges(char32_t c) {
    using namespace unicode;
    // Ranges are sorted: start at the first that ends in c's page, stop at the first past c.
    for (size_t i = kCasePageStart[c < 0x10000 ? c >> 8 : 256]; i < kCaseRangeCount; ++i) {
        const CaseRange& r = kCaseRanges[i];
        if (c < r.first) break;
        if (c <= r.last)
            return (c - r.first) % r.stride == 0 ? static_cast<char32_t>(c + r.delta) : c;
    }
    return c;
}

// The fold of every character of two bytes in UTF-8 (below U+0800: Latin, Greek, Cyrillic,
// Armenian, Hebrew, Arabic, ...) looked up directly, and which pages of the rest of the Basic
// Multilingual Plane hold any character that folds (most do not: CJK, kana, Hangul, ...).
struct FoldTables {
    char16_t low[0x800]; // (no character below U+0800 folds beyond U+FFFF)
    bool pageFolds[256];
    FoldTables() {
        for (char32_t c = 0; c < 0x800; ++c)
            low[c] = static_cast<char16_t>(FoldByRanges(c));
        for (char32_t page = 0; page < 256; ++page) {
            const size_t i = unicode::kCasePageStart[page];
            pageFolds[page] =
                i < unicode::kCaseRangeCount && unicode::kCaseRanges[i].first <= page * 256 + 255;
        }
    }
};

const FoldTables& Tables() {
    static const FoldTables tables;
    return tables;
}

} // namespace

char32_t FoldChar(char32_t c) {
    if (c < 0x800) return Tables().low[c];
    if (c < 0x10000 && !Tables().pageFolds[c >> 8]) return c;
    return FoldByRanges(c);
}

std::u32string CharsFoldingTo(char32_t f) {
    std::u32string chars;
    if (FoldChar(f) == f) chars += f;
    for (size_t i = 0; i < unicode::kCaseRangeCount; ++i) {
        const unicode::CaseRange& r = unicode::kCaseRanges[i];
        const char32_t c = static_cast<char32_t>(static_cast<int64_t>(f) - r.delta);
        if (c >= r.first && c <= r.last && (c - r.first) % r.stride == 0) chars += c;
    }
    return chars;
}

namespace {

// The character at the front of non-empty text, as DecodeUtf8Char, the common two- and
// three-byte forms decoded here.
size_t NextChar(std::string_view text, char32_t& c) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (text.size() >= 2 && p[0] >= 0xC2 && p[0] <= 0xDF && (p[1] & 0xC0) == 0x80) {
        c = (static_cast<char32_t>(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (text.size() >= 3 && p[0] >= 0xE1 && p[0] <= 0xEC && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
        c = (static_cast<char32_t>(p[0] & 0x0F) << 12) | (static_cast<char32_t>(p[1] & 0x3F) << 6) |
            (p[2] & 0x3F);
        return 3;
    }
    return DecodeUtf8Char(text, c);
}

} // namespace

void AppendFoldedCase(std::string_view utf8, std::string& out) {
    // The text is copied whole and folded where it lies; only a character whose fold is longer
    // or shorter in UTF-8 (the Kelvin sign, say) makes the rest be rebuilt.
    const size_t base = out.size();
    out.append(utf8);
    const size_t n = utf8.size();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const char16_t* low = Tables().low;
    char* q = out.data() + base; // the copy, folded where it lies
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b >= 'A' && b <= 'Z') q[i] = static_cast<char>(b + ('a' - 'A'));
            ++i;
            continue;
        }
        char32_t c, folded;
        size_t length;
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            c = (static_cast<char32_t>(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            folded = low[c];
            length = 2;
        } else {
            length = NextChar(utf8.substr(i), c);
            if (length == 0) { // a byte that starts no character stays as it is
                ++i;
                continue;
            }
            folded = FoldChar(c);
        }
        if (folded != c) {
            std::string bytes;
            AppendUtf8(folded, bytes);
            if (bytes.size() != length) {
                out.resize(base + i);
                out += bytes;
                i += length;
                break;
            }
            std::memcpy(q + i, bytes.data(), length);
        }
        i += length;
    }
    // The rest after a fold of another length, character by character.
    while (i < n) {
        char32_t c;
        size_t length = NextChar(utf8.substr(i), c);
        if (length == 0) {
            out += utf8[i++];
            continue;
        }
        AppendUtf8(FoldChar(c), out);
        i += length;
    }
}

std::string FoldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendFoldedCase(utf8, out);
    return out;
}

bool IsExtendingChar(char32_t c) {
    if (c < 0x300) return false;
    using namespace unicode;
    const CodeRange* end = kExtendingRanges + kExtendingRangeCount;
    const CodeRange* r = std::upper_bound(
        kExtendingRanges, end, c, [](char32_t v, const CodeRange& x) { return v < x.first; });
    return r != kExtendingRanges && c <= (r - 1)->last;
}

} // namespace core
