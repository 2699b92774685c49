// Any item text and search text (split at the first zero byte): Find's match, with its shortcuts
// for ASCII items and for items without a form of the search text's anchor character, is exactly
// whether the folded item holds the folded search text; folding a folded text changes nothing.
#include "core/Find.h"
#include "core/Unicode.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    if (split == std::string_view::npos) return 0;
    const std::string_view item = input.substr(0, split), typed = input.substr(split + 1);

    const std::string findText = core::FindTextOf(typed);
    if (core::FoldCase(findText) != findText) {
        std::fprintf(stderr, "a folded text folds to another\n");
        std::abort();
    }
    const bool expected =
        !findText.empty() && core::FoldCase(item).find(findText) != std::string::npos;
    if (core::ItemMatches(item, findText) != expected) {
        std::fprintf(stderr, "Find says %d where the folded texts say %d\n", !expected, expected);
        std::abort();
    }
    return 0;
}
