// Telling how an imported text file is encoded: the byte order marks, UTF-8 without one, and
// everything else left to the code page.
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

using core::TextEncoding;

TEST(TextEncoding, DetectedFromTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        size_t mark;
    };
    const Case cases[] = {
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         TextEncoding::Utf8, 3},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8, 3},
        {"UTF-8 without a mark", "Caf\xC3\xA9\r\n\t\xE2\x82\xAC 5", TextEncoding::Utf8, 0},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", TextEncoding::Utf8, 0},
        {"UTF-16 little-endian",
         std::string("\xFF\xFE"
                     "C\0a\0",
                     6),
         TextEncoding::Utf16LE, 2},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0C\0a", 6), TextEncoding::Utf16BE, 2},
        {"plain ASCII", "Milk\r\n\tBread\r\n", TextEncoding::CodePage, 0},
        {"empty", "", TextEncoding::CodePage, 0},
        {"code page letters", "Caf\xE9 cr\xE8me", TextEncoding::CodePage, 0},
        {"a sequence cut short", "Caf\xC3", TextEncoding::CodePage, 0},
        {"a lone continuation byte", "a\x80z", TextEncoding::CodePage, 0},
        {"an overlong slash", "\xC0\xAF", TextEncoding::CodePage, 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", TextEncoding::CodePage, 0},
        {"a surrogate", "\xED\xA0\x80", TextEncoding::CodePage, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::CodePage, 0},
        {"a lead byte then ASCII",
         "\xE2\x82"
         "A",
         TextEncoding::CodePage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::DetectedEncoding d = core::DetectTextEncoding(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.byteOrderMark, c.mark);
    }
}
