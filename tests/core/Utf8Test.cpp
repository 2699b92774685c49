// UTF-8 as the core keeps text: well-formedness, ill-formed parts replaced, UTF-16.
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// IsAscii is true only when every byte is below 0x80, so empty input and zero bytes both count as
// ASCII. The cases put a high byte at the start, past the whole words and in the tail, so each
// part of the scan is checked.
TEST(Utf8, AsciiIsEveryByteBelow0x80) {
    const struct {
        std::string bytes;
        bool ascii;
    } cases[] = {
        {"", true},
        {"Buy milk\r\n\t~\x7F", true},
        {std::string(40, 'a') + "\x80", false}, // past the first eight-byte words
        {"\xC3\xA9" + std::string(20, 'a'), false},
        {std::string(15, 'a') + "\xFF", false}, // in the tail after the words
        {"\0\0\0\0\0\0\0\0\0"s, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::IsAscii(c.bytes), c.ascii) << c.bytes;
}

// ValidUtf8 keeps a sequence that is only cut short as one replacement, such as "\xE6\x97" giving
// one U+FFFD. Bytes that can start no allowed sequence each get their own replacement, as the
// surrogate's three bytes give three.
TEST(Utf8, IllFormedPartsBecomeOneReplacementEach) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        const char* name;
        std::string bytes;
        std::string valid;
    } cases[] = {
        {"well-formed", "\xC5\xBB\xC3\xB3\xC5\x82w \xF0\x9F\x9A\x80",
         "\xC5\xBB\xC3\xB3\xC5\x82w \xF0\x9F\x9A\x80"},
        {"a code page letter", "caf\xE9!", "caf" + r + "!"},
        {"a character cut short at the end", "ab\xE6\x97", "ab" + r},
        {"cut short before ASCII",
         "\xF0\x9F\x9A"
         "x",
         r + "x"},
        {"a lone continuation byte", "a\x80z", "a" + r + "z"},
        {"two continuation bytes", "\x80\xBF", r + r},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a byte never used", "\xFF", r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::ValidUtf8(c.bytes), c.valid);
        // The output must always be well-formed. IsValidUtf8 holds exactly when ValidUtf8 changed
        // nothing.
        EXPECT_TRUE(core::IsValidUtf8(core::ValidUtf8(c.bytes)));
        EXPECT_EQ(core::IsValidUtf8(c.bytes), c.bytes == c.valid);
    }
}

// DecodeUtf8Char returns the byte length of the character at the front and stores its code point.
// A sequence cut short or a lone continuation byte gives length 0, and got is then expected to be
// 0 as well.
TEST(Utf8, DecodesOneCharacterAtTheFront) {
    const struct {
        std::string bytes;
        size_t length;
        char32_t c;
    } cases[] = {
        {"A\xC3\xA9", 1, U'A'},
        {"\xC3\xA9x", 2, 0xE9},
        {"\xE6\x97\xA5", 3, 0x65E5},
        {"\xF0\x9F\x9A\x80", 4, 0x1F680},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xE6\x97", 0, 0},
        {"\xC3", 0, 0},
        {"\xBF", 0, 0},
    };
    for (const auto& c : cases) {
        // got starts at 0 so the failing cases can expect 0 in it.
        char32_t got = 0;
        EXPECT_EQ(core::DecodeUtf8Char(c.bytes, got), c.length) << c.bytes;
        EXPECT_EQ(got, c.c) << c.bytes;
    }
}

// Utf16Of and Utf8Of must invert each other on well-formed text. U+10FFFF checks the highest
// surrogate pair, and the empty string checks the zero-length path.
TEST(Utf8, Utf16BothWays) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"Milk", u"Milk"},
        {"\xC5\xBB\xC3\xB3\xC5\x82w", u"\u017B\u00F3\u0142w"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
        {"Ready \xF0\x9F\x9A\x80 \xE2\x9C\x93", u"Ready \U0001F680 \u2713"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::Utf16Of(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(core::Utf8Of(c.utf16), c.utf8) << c.utf8;
    }
    // Lone surrogates, a pair in the wrong order and ill-formed UTF-8 become U+FFFD.
    EXPECT_EQ(core::Utf8Of(u"a\xD800"
                           u"b"),
              "a\xEF\xBF\xBD"
              "b");
    // A low surrogate before a high one is two lone surrogates, so each gets its own U+FFFD.
    EXPECT_EQ(core::Utf8Of(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(core::Utf8Of(u"end\xD83D"), "end\xEF\xBF\xBD");
    // In the other direction the code page byte E9 gives one U+FFFD, and the cut-short E6 97 gives
    // one more.
    EXPECT_EQ(core::Utf16Of("caf\xE9\xE6\x97"), u"caf\uFFFD\uFFFD");
}

} // namespace
