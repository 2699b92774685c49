#include "core/Unicode.h"

#include "core/UnicodeTables.h"
#include "core/Utf8.h"

#include <algorithm>

namespace core {

char32_t FoldChar(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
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

void AppendFoldedCase(std::string_view utf8, std::string& out) {
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            ++i;
            continue;
        }
        char32_t c;
        const size_t length = DecodeUtf8Char(utf8.substr(i), c);
        if (length == 0) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const char32_t folded = FoldChar(c);
        if (folded == c)
            out.append(utf8.substr(i, length));
        else
            AppendUtf8(folded, out);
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
