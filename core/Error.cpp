/*
 * Formats printf-style text in two passes: vsnprintf first measures the text, then writes it into
 * a buffer one byte larger for the terminating zero.
 */
#include "core/Error.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace core {

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and args stays unread for the writing
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

} // namespace core
