#include "core/ItemText.h"

#include "core/Utf8.h"

namespace core {

std::string CleanItemText(const std::string& typed) {
    if (!IsValidUtf8(typed)) return CleanItemText(ValidUtf8(typed));
    std::string out;
    out.reserve(typed.size());
    for (size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\r') {
            out += ' ';
            if (i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
        } else if (c == '\n' || c == '\0') {
            out += ' ';
        } else {
            out += c;
        }
    }
    // Blanks that a line break became at the start are leading blanks too.
    out.erase(0, out.find_first_not_of(" \t"));
    return out;
}

} // namespace core
