// The machine's ANSI code page, where a stored format needs it: list files, exported text and
// the clipboard's 8-bit text. Inside, all text is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// One code page, character by character. Bytes below 0x80 are ASCII in every code page and never
// reach these functions.
class CodePage {
public:
    virtual ~CodePage() = default;
    // The character at the front of bytes (bytes[0] >= 0x80): appends its UTF-8 to out and
    // returns the bytes it took (1, or 2 for a double-byte code page); 0 when the code page
    // defines no character there (out untouched).
    virtual size_t DecodeChar(std::string_view bytes, std::string& out) const = 0;
    // Appends the code page's bytes for code point c (>= 0x80); false when it has none (no
    // best-fit look-alikes), out untouched.
    virtual bool EncodeChar(char32_t c, std::string& out) const = 0;
};

// Windows-1252 as Windows maps it: 0x81, 0x8D, 0x8F, 0x90 and 0x9D to U+0081 ... U+009D, so every
// byte is a character and comes back as itself.
const CodePage& Windows1252();
// A machine whose ANSI code page is UTF-8: every character fits.
const CodePage& Utf8AsCodePage();

// A byte that the code page does not define as (the start of) a character is carried in UTF-8 as
// this escape plus the byte: U+F780 ... U+F7FF, in the Private Use Area. Bytes that a code page
// reads as one of these characters (UTF-8 bytes of it, say, or a user-defined character of a
// double-byte code page) are carried as escapes too, byte by byte, so that every byte comes back
// as itself.
inline constexpr char32_t kByteEscapeBase = 0xF700;

// Bytes in the code page as UTF-8. ASCII is copied as it is; each byte that begins no character
// (or an escape character) becomes its escape, so that EncodeCodePage gives the very same bytes
// back.
std::string DecodeCodePage(std::string_view bytes, const CodePage& codePage);

// UTF-8 in the code page, into `out` (replaced). False when some character does not fit (or the
// text is not well-formed UTF-8); then `out` holds no meaning. An escape becomes its byte; the
// result is taken only when it decodes back to the very same text, so no escape ever turns into
// another character (a byte pair of a double-byte code page, say).
bool EncodeCodePage(std::string_view utf8, const CodePage& codePage, std::string& out);

// DecodeCodePage and EncodeCodePage appending to `out` (what they appended holds no meaning when
// encoding returns false).
void AppendDecoded(std::string_view bytes, const CodePage& codePage, std::string& out);
bool AppendEncoded(std::string_view utf8, const CodePage& codePage, std::string& out);

} // namespace core
