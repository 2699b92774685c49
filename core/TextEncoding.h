// How a text file from elsewhere is encoded, told from its bytes (the text import).
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

enum class TextEncoding {
    CodePage, // the program's own 8-bit code page: bytes as they are
    Utf8,
    Utf16LE,
    Utf16BE,
};

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::CodePage;
    size_t byteOrderMark = 0; // bytes of the mark at the start, to skip
};

// UTF-8 with its byte order mark; UTF-16 with its mark (either byte order); UTF-8 without a mark
// when the bytes are valid UTF-8 and some are above 127 (text in the code page with letters above
// 127 is almost never valid UTF-8). Anything else is in the code page.
DetectedEncoding DetectTextEncoding(std::string_view bytes);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

} // namespace core
