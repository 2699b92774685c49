/*
 * Checks, decodes and encodes UTF-8, and converts between UTF-8 and UTF-16. LeadOf and
 * WellFormedPrefix decide what is well-formed and how many bytes an ill-formed part spans.
 * DecodeUtf8Char, IsValidUtf8, ValidUtf8 and Utf16Of all rely on them, so they agree on both.
 * AppendUtf8 is the single encoder: it turns surrogates and values above U+10FFFF into U+FFFD, so
 * it always writes well-formed bytes.
 */
#include "core/Utf8.h"

#include <cstdint>
#include <cstring>

namespace core {

namespace {

// What a lead byte allows: the sequence's length and the range of its second byte (which rules
// out overlong forms, surrogates and code points above U+10FFFF). Length 0: no lead byte.
struct Lead {
    size_t length;
    unsigned char low, high;
};

Lead LeadOf(unsigned char c) {
    // Leads 0xC0 and 0xC1 are excluded because they could only encode values below U+0080. The
    // narrowed second-byte ranges below rule out overlong forms for 0xE0 and 0xF0, surrogates for
    // 0xED, and values above U+10FFFF for 0xF4.
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    // Continuation bytes 0x80 to 0xBF and leads 0xF5 to 0xFF start nothing.
    return {0, 0, 0};
}

// How many bytes at the front of a non-ASCII position belong to a well-formed start: the whole
// character when `whole`, else the bytes before the first one that breaks it (at least 1).
size_t WellFormedPrefix(const unsigned char* p, size_t n, bool& whole) {
    const Lead lead = LeadOf(p[0]);
    whole = false;
    if (lead.length == 0) return 1;
    size_t k = 1;
    for (; k < lead.length; ++k) {
        // A sequence cut off by the end returns the bytes it has. "E2 82" at the end gives 2 with
        // `whole` false, so both bytes form one ill-formed part.
        if (k >= n) return k;
        // Only the second byte has a narrowed range; every later byte may be any continuation
        // byte.
        const unsigned char low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xBF;
        if (p[k] < low || p[k] > high) return k;
    }
    whole = true;
    return k;
}

} // namespace

bool IsAscii(std::string_view bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    // Tests eight bytes per step against each byte's top bit. memcpy reads the word without any
    // alignment requirement.
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; n > 0; ++p, --n)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

size_t DecodeUtf8Char(std::string_view bytes, char32_t& c) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // p[0] is read unconditionally, hence the non-empty precondition.
    if (p[0] < 0x80) {
        c = p[0];
        return 1;
    }
    bool whole;
    const size_t length = WellFormedPrefix(p, bytes.size(), whole);
    if (!whole) return 0;
    // 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07. "C3 A9" gives (0x03 << 6)
    // | 0x29 = 0xE9.
    char32_t value = p[0] & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        value = (value << 6) | (p[k] & 0x3F);
    c = value;
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        bool whole;
        i += WellFormedPrefix(p + i, n - i, whole);
        if (!whole) return false;
    }
    return true;
}

void AppendUtf8(char32_t c, std::string& out) {
    // Substituting here keeps the output well-formed for any input value.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ValidUtf8(std::string_view bytes) {
    // Well-formed input takes the fast path: it is copied unchanged with no byte-by-byte pass.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    std::string out;
    // Extra room is reserved because each U+FFFD takes three bytes where the part it replaces may
    // be just one.
    out.reserve(n + n / 2);
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        bool whole;
        const size_t length = WellFormedPrefix(p + i, n - i, whole);
        if (whole)
            out.append(bytes.substr(i, length));
        else
            AppendUtf8(kReplacementChar, out);
        // A cut-short part is skipped whole, so "E2 82 41" becomes U+FFFD followed by "A".
        i += length;
    }
    return out;
}

std::u16string Utf16Of(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        // The preset matters because DecodeUtf8Char leaves c untouched on failure, so an
        // ill-formed part yields U+FFFD.
        char32_t c = kReplacementChar;
        size_t length = DecodeUtf8Char(utf8.substr(i), c);
        if (length == 0) {
            bool whole;
            // This advances at least one byte, and by the same span ValidUtf8 uses, so the loop
            // always progresses.
            length = WellFormedPrefix(reinterpret_cast<const unsigned char*>(utf8.data()) + i,
                                      utf8.size() - i, whole);
        }
        i += length;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600 has 0xF600 left after subtracting 0x10000, which splits into D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf8Of(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // A high surrogate is joined only when a low one follows it.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                           (utf16[i + 1] - 0xDC00),
                       out);
            ++i;
        } else {
            AppendUtf8(u, out); // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

} // namespace core
