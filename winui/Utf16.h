// UTF-8 (every text of the program and of winui's functions) to UTF-16 (the Windows calls) and
// back. Used only at the Windows calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winui {

// The UTF-16 of a UTF-8 text. A byte sequence that is no UTF-8 (a stray continuation byte, a
// lead byte without its continuation, an overlong form, a surrogate, a code point above
// U+10FFFF) becomes U+FFFD, one for each maximal part of it; nothing is ever refused. ASCII is
// copied as it is.
std::wstring ToUtf16(std::string_view utf8);
// The same into out (its storage reused), replacing what it held.
void ToUtf16(std::string_view utf8, std::wstring& out);

// ToUtf16 that also tells, for each byte of the text, how many UTF-16 units of out reach to the end
// of the character that byte belongs to (for measuring text a character at a time).
void ToUtf16(std::string_view utf8, std::wstring& out, std::vector<int>& unitEnds);

// The UTF-8 of a UTF-16 text: surrogate pairs joined, a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view utf16);

} // namespace winui
