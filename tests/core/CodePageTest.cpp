// The code page at the file edges: Windows-1252 as Windows maps it, UTF-8 as a code page, a
// double-byte code page, and the escapes that carry bytes a code page does not define.
#include "core/CodePage.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tyvo_test::TestDoubleByteCodePage;

std::string Escape(unsigned char byte) {
    std::string out;
    core::AppendUtf8(core::kByteEscapeBase + byte, out);
    return out;
}

TEST(CodePage, Windows1252ReadsEveryByteAndWritesItBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string text = core::DecodeCodePage(all, core::Windows1252());
    EXPECT_TRUE(core::IsValidUtf8(text));
    EXPECT_EQ(text.find("\xEF\x9E"), std::string::npos) << "no escapes: every byte is defined";
    std::string back;
    ASSERT_TRUE(core::EncodeCodePage(text, core::Windows1252(), back));
    EXPECT_EQ(back, all);

    const struct {
        unsigned char byte;
        char32_t c;
    } cases[] = {{0x80, 0x20AC}, {0x81, 0x81},   {0x8D, 0x8D},  {0x8F, 0x8F}, {0x90, 0x90},
                 {0x9D, 0x9D},   {0x96, 0x2013}, {0x9F, 0x178}, {0xA0, 0xA0}, {0xE9, 0xE9}};
    for (const auto& c : cases) {
        std::string expected;
        core::AppendUtf8(c.c, expected);
        EXPECT_EQ(
            core::DecodeCodePage(std::string(1, static_cast<char>(c.byte)), core::Windows1252()),
            expected)
            << int(c.byte);
    }
}

TEST(CodePage, ACharacterOutsideTheCodePageDoesNotFit) {
    // No best-fit look-alikes: "Ł" is not written as "L", nor a C1 control Windows does not map.
    const char* cases[] = {"\xC5\x81",     "\xC2\x80",         "\xC2\x9F",
                           "\xE6\x97\xA5", "\xF0\x9F\x9A\x80", "caf\xC3\xA9 \xC5\x82",
                           "\xEF\x9F\xA9", // U+F7E9, not byte 0xE9
                           "caf\xE9"};     // not UTF-8 at all
    for (const char* text : cases) {
        std::string out;
        EXPECT_FALSE(core::EncodeCodePage(text, core::Windows1252(), out)) << text;
    }
}

TEST(CodePage, Utf8AsTheCodePageEscapesIllFormedBytes) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xC5\xBB\xC3\xB3\xC5\x82w \xF0\x9F\x9A\x80",
         "\xC5\xBB\xC3\xB3\xC5\x82w \xF0\x9F\x9A\x80"},
        {"caf\xE9", "caf" + Escape(0xE9)},
        {"\xE6\x97", Escape(0xE6) + Escape(0x97)},
        {"\xED\xA0\x80", Escape(0xED) + Escape(0xA0) + Escape(0x80)},
        {"\xFF\xFE", Escape(0xFF) + Escape(0xFE)},
        // The UTF-8 of an escape character comes as its bytes, so it is written back as them.
        {"\xEF\x9F\xA9", Escape(0xEF) + Escape(0x9F) + Escape(0xA9)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::DecodeCodePage(c.bytes, core::Utf8AsCodePage()), c.text) << c.bytes;
        std::string back;
        ASSERT_TRUE(core::EncodeCodePage(c.text, core::Utf8AsCodePage(), back)) << c.bytes;
        EXPECT_EQ(back, c.bytes);
    }
}

TEST(CodePage, DoubleByteLeadAndTrailBytesAndBrokenPairs) {
    const TestDoubleByteCodePage dbcs;
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"pairs", "\x93\xFA\x96\x7B\x8C\xEA", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"a backslash as a trail byte", "C:\\\x95\x5C", "C:\\\xE8\xA1\xA8"},
        {"an ASCII letter as a trail byte",
         "\x82\x41"
         "A",
         "\xE3\x81\x82"
         "A"},
        {"single-byte katakana", "\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},
        {"a lead byte at the end", "ab\x93", "ab" + Escape(0x93)},
        {"a lead byte before ASCII",
         "\x93"
         "ab",
         Escape(0x93) + "ab"},
        {"a lead byte before a pair", "\x93\x93\xFA", Escape(0x93) + "\xE6\x97\xA5"},
        {"a pair the code page lacks", "\x81\x41", Escape(0x81) + "A"},
        {"undefined single bytes", "\x80\xA0\xFD", Escape(0x80) + Escape(0xA0) + Escape(0xFD)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = core::DecodeCodePage(c.bytes, dbcs);
        EXPECT_EQ(text, c.text);
        std::string back;
        ASSERT_TRUE(core::EncodeCodePage(text, dbcs, back));
        EXPECT_EQ(back, c.bytes);
    }
}

TEST(CodePage, AnEscapeNeverBecomesAnotherCharacter) {
    // Bytes that escapes would give but that read back as something else do not fit.
    const TestDoubleByteCodePage dbcs;
    const std::string texts[] = {
        Escape(0x81) + "@",          // 0x81 0x40 is an ideographic space
        Escape(0x93) + Escape(0xFA), // 0x93 0xFA is a character
        Escape(0xB1),                // 0xB1 is a katakana
        Escape(0x41),                // an escape of an ASCII byte is no escape
    };
    for (const std::string& text : texts) {
        std::string out;
        EXPECT_FALSE(core::EncodeCodePage(text, dbcs, out)) << out;
    }
}

TEST(CodePage, TheSamplesFitWindows1252AsTheTableSays) {
    for (const tyvo_test::TextSample& s : tyvo_test::TextSamples()) {
        std::string bytes;
        EXPECT_EQ(core::EncodeCodePage(s.text, core::Windows1252(), bytes), s.fits1252) << s.name;
        if (!s.fits1252) continue;
        EXPECT_EQ(bytes, s.bytes1252) << s.name;
        EXPECT_EQ(core::DecodeCodePage(bytes, core::Windows1252()), s.text) << s.name;
    }
}

} // namespace
