// Plain text files and the clipboard's 8-bit text: the text part of a list in the machine's code
// page where it fits, and text from elsewhere in whatever encoding it came.
#pragma once

#include "core/CodePage.h"
#include "core/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

enum class TextEncoding {
    CodePage, // the machine's code page
    Utf8,
    Utf16LE,
    Utf16BE,
    NotText, // zero bytes and control characters that no text holds: a program, a picture, ...
};

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::CodePage;
    size_t byteOrderMark = 0; // bytes of the mark at the start, to skip
};

// How a text file is encoded, told from its bytes:
// - UTF-8 with its byte order mark; UTF-16 with its mark (either byte order);
// - zero bytes with something after them: UTF-16 without a mark when they stand in every second
//   place (in the high byte of at least two characters and one in sixteen, hardly ever in the
//   other place) and the characters so read hold no control character but tab, CR and LF; else
//   NotText when the bytes also hold control characters below 0x20 other than tab, LF, form
//   feed, CR and escape;
// - UTF-8 without a mark when the bytes are well-formed UTF-8 and some are above 127 (text in the
//   code page with letters above 127 is almost never well-formed UTF-8);
// - anything else is in the code page, where a zero byte ends the text.
DetectedEncoding DetectTextEncoding(std::string_view bytes);

// The text of a text file (an import) in UTF-8, in the encoding DetectTextEncoding tells, its
// byte order mark left out. Every character comes in whole: UTF-16 surrogate pairs joined, a lone
// surrogate, an odd last byte or an ill-formed part of marked UTF-8 as U+FFFD; a byte the code
// page does not define as its escape (DecodeCodePage). For NotText, what a zero byte has always
// meant: the text before the first zero byte, in the code page.
std::string TextOfFileBytes(std::string_view bytes, const CodePage& codePage);

// Whether a file can be imported as text (DetectTextEncoding does not say NotText); a file that
// cannot is refused before anything of the list is touched, with NotTextFileMessage.
bool IsTextFile(std::string_view bytes);
// "\"<file>\" is not a text file. The list was left as it is."
std::string NotTextFileMessage(std::string_view fileName);

// The bytes of a text file (an export) of UTF-8 text: in the code page when every character fits
// and the bytes read back as the same text (the bytes written before); otherwise the UTF-8 byte
// order mark and UTF-8. An empty text gives no bytes.
std::string TextFileBytes(std::string_view utf8, const CodePage& codePage);

// The bytes of a UTF-16 little-endian file with its byte order mark holding the UTF-8 text (an
// ill-formed part as U+FFFD): the form in which the Windows profile functions keep every
// character of a preferences file.
std::string Utf16FileBytes(std::string_view utf8);

} // namespace core
