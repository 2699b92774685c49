// UTF-8, the core's text: checking, stepping through characters, and UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Whether every byte is below 0x80: ASCII reads the same in UTF-8 and in every code page.
bool IsAscii(std::string_view bytes);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed character at the front of bytes (1 to 4), with its code point in
// `c`; 0 when the front is not one (then `c` is untouched). bytes must not be empty.
size_t DecodeUtf8Char(std::string_view bytes, char32_t& c);

// Appends the UTF-8 of code point c (a surrogate or anything above U+10FFFF as U+FFFD).
void AppendUtf8(char32_t c, std::string& out);

// The text with each ill-formed part replaced by U+FFFD: a sequence cut short as one, every other
// byte that starts no character as one of its own. Well-formed text comes back as it is.
std::string ValidUtf8(std::string_view bytes);

// UTF-16 of well-formed UTF-8 (an ill-formed part as U+FFFD, as in ValidUtf8), and UTF-8 of
// UTF-16 (surrogate pairs joined, a lone surrogate as U+FFFD).
std::u16string Utf16Of(std::string_view utf8);
std::string Utf8Of(std::u16string_view utf16);

} // namespace core
