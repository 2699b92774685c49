// Text files and the clipboard's 8-bit text: how an imported file is encoded (the byte order
// marks, UTF-8 and UTF-16 without one, files that are no text, everything else left to the code
// page), its text in UTF-8, and the bytes of an export.
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "core/TextEncoding.h"

#include "ItemTreeConformance.h"
#include "TextSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::TextEncoding;
using namespace std::string_literals;

// The UTF-16 bytes of a text, little- or big-endian, without a mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    // Each code unit is split into its high and low byte, and the endianness only decides which
    // comes first. For example, u'C' (0x0043) gives "C\0" little-endian and "\0C" big-endian.
    std::string out;
    for (char16_t u : text) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// Each case gives the encoding DetectTextEncoding must report and the length of the byte order
// mark it must see. That length is 3 for UTF-8's mark, 2 for either UTF-16 mark, and 0 when the
// encoding comes from the content alone.
TEST(TextEncoding, DetectedFromTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        // The expected byteOrderMark: how many leading bytes are a mark rather than text.
        size_t mark;
    };
    // Any ill-formed UTF-8 (cut short, a lone continuation, overlong, a surrogate, above U+10FFFF)
    // drops the whole input to CodePage, not just that part. Trailing zeros never stop text from
    // being text. Zero bytes count against text only together with another control character.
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
        {"UTF-16 little-endian without a mark", Utf16Bytes(u"Milk\r\n\tBread\r\n", false),
         TextEncoding::Utf16LE, 0},
        {"UTF-16 big-endian without a mark", Utf16Bytes(u"Milk\r\n", true), TextEncoding::Utf16BE,
         0},
        {"UTF-16 of Japanese lines without a mark",
         Utf16Bytes(u"\u65E5\u672C\r\n\t\u8A9E\r\n", false), TextEncoding::Utf16LE, 0},
        {"UTF-16 with a zero character at the end", Utf16Bytes(u"Milk\r\n\0\0", false),
         TextEncoding::Utf16LE, 0},
        {"zeros that pad the end of code page text", "Caf\xE9\r\n\0\0\0"s, TextEncoding::CodePage,
         0},
        {"zeros that pad the end of UTF-8", "Caf\xC3\xA9\0"s, TextEncoding::Utf8, 0},
        {"a program", "MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0"s, TextEncoding::NotText, 0},
        {"a picture", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s, TextEncoding::NotText, 0},
        // A zero byte in text without other control characters ends it, as it always has.
        {"text with a zero byte inside", "Milk\0Bread and butter"s, TextEncoding::CodePage, 0},
        {"a short text with a zero byte inside", "A\r\nB\0C\r\n"s, TextEncoding::CodePage, 0},
        {"UTF-16 with a control character", Utf16Bytes(u"Milk\x01\x02", false),
         TextEncoding::NotText, 0},
        {"zeros on both sides", "a\0\0b\0\0c\0\0d"s, TextEncoding::CodePage, 0},
        {"UTF-8 with a zero byte inside", "Caf\xC3\xA9\0Milk"s, TextEncoding::Utf8, 0},
        {"zero bytes and a control character", "Milk\0\x01\r\n"s, TextEncoding::NotText, 0},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case name, since the table has no
    // line of its own per case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::DetectedEncoding d = core::DetectTextEncoding(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.byteOrderMark, c.mark);
        // IsTextFile must agree with the detection: true for every encoding but NotText. That
        // includes the empty input, which detects as CodePage.
        EXPECT_EQ(core::IsTextFile(c.bytes), c.encoding != TextEncoding::NotText);
    }
}

// TextOfFileBytes turns any input into UTF-8, with Windows1252 as the fallback code page. Broken
// parts inside marked UTF-8 become U+FFFD, as do a lone UTF-16 surrogate and an odd final byte
// after a UTF-16 mark; each yields one replacement.
TEST(TextEncoding, ImportedTextComesInWhole) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ASCII", "Milk\r\n\tBread\r\n", "Milk\r\n\tBread\r\n"},
        {"code page", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "\u00dcn\u00efc\u00f6d\u00e9 \u0141 \U0001F680",
         "\u00dcn\u00efc\u00f6d\u00e9 \u0141 \U0001F680"},
        {"UTF-8 without a mark", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"marked UTF-8 with a broken character",
         "\xEF\xBB\xBF"
         "a\xE6\x97",
         "a" + r},
        {"UTF-16 with its mark and a surrogate pair",
         "\xFF\xFE" + Utf16Bytes(u"Ready \U0001F680 \u2713\r\n", false),
         "Ready \xF0\x9F\x9A\x80 \xE2\x9C\x93\r\n"},
        {"big-endian UTF-16 with its mark",
         "\xFE\xFF" + Utf16Bytes(u"\u05E9\u05DC\u05D5\u05DD", true),
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"UTF-16 with a lone surrogate",
         "\xFF\xFE" + Utf16Bytes(u"a\xD83D"
                                 u"b",
                                 false),
         "a" + r + "b"},
        {"UTF-16 with an odd last byte", "\xFF\xFE" + Utf16Bytes(u"ab", false) + "c", "ab" + r},
        {"UTF-16 without a mark", Utf16Bytes(u"M\u00fcsli\r\n\t\u017b\u00f3\u0142w\r\n", false),
         "M\xC3\xBCsli\r\n\t\xC5\xBB\xC3\xB3\xC5\x82w\r\n"},
        {"a zero byte ends the text", "A\r\nB\0C\r\n"s, "A\r\nB\0C\r\n"s},
        {"no text: what comes before the first zero", "MZ\x90\0\x03\0\0\0\x04\0"s, "MZ\xC2\x90"},
    };
    // For bytes detected as NotText only what precedes the first zero is kept, read through the
    // code page. So "MZ\x90" comes out with 0x90 as the two bytes C2 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::TextOfFileBytes(c.bytes, core::Windows1252()), c.text);
    }
}

// Unmarked little-endian UTF-16 goes through the same path as any other file. TextOfFileBytes
// gives UTF-8 lines, and ReadTreeText builds the items from them, with the tab-indented line
// becoming a child.
TEST(TextEncoding, UnmarkedUtf16ImportsAsItsLines) {
    core::MemoryTree tree;
    core::ReadTreeText(tree,
                       core::TextOfFileBytes(Utf16Bytes(u"Milk\r\n\tBread\r\nEggs\r\n", false),
                                             core::Windows1252()));
    EXPECT_EQ(tyvo_test::ByIndex(tree), "Milk|.Bread|Eggs");
}

// The message quotes the path exactly as given, backslashes included, and tells the user the list
// is unchanged.
TEST(TextEncoding, NotATextFileIsNamedInTheMessage) {
    EXPECT_EQ(core::NotTextFileMessage("C:\\Lists\\photo.txt"),
              "\"C:\\Lists\\photo.txt\" is not a text file. The list was left as it is.");
}

// Each sample is doubled around a CRLF and a tab so line breaks and indentation go through the
// export too. A sample that fits Windows-1252 is written as code page bytes; one that does not is
// written as UTF-8 behind its mark.
TEST(TextEncoding, ExportAndClipboardKeepTheCodePageWhereTheTextFits) {
    for (const tyvo_test::TextSample& s : tyvo_test::TextSamples()) {
        SCOPED_TRACE(s.name);
        const std::string text = s.text + "\r\n\t" + s.text + "\r\n";
        const std::string file = core::TextFileBytes(text, core::Windows1252());
        if (s.fits1252)
            EXPECT_EQ(file, s.bytes1252 + "\r\n\t" + s.bytes1252 + "\r\n");
        else
            EXPECT_EQ(file, "\xEF\xBB\xBF" + text);
        // Whichever form the export took, reading it back must give the exact text again.
        EXPECT_EQ(core::TextOfFileBytes(file, core::Windows1252()), text);

        // The clipboard's 8-bit text: the code page bytes when the text fits.
        std::string clip;
        // EncodeCodePage reports whether every character fits. The clipboard bytes are compared
        // only when it does, and then they equal the file's bytes, with no mark.
        EXPECT_EQ(core::EncodeCodePage(text, core::Windows1252(), clip), s.fits1252);
        if (s.fits1252) {
            EXPECT_EQ(clip, file);
        }
    }
    // Neither the empty text nor plain ASCII gets a mark, because both fit the code page.
    EXPECT_EQ(core::TextFileBytes("", core::Windows1252()), "");
    EXPECT_EQ(core::TextFileBytes("Milk\r\n", core::Windows1252()), "Milk\r\n");
}

// Utf16FileBytes writes the little-endian mark FF FE and then each code unit low byte first.
// U+1F680 becomes the pair D83D DE80, seen as 3D D8 80 DE before the final CR LF.
TEST(TextEncoding, Utf16FilesKeepEveryCharacter) {
    const std::string text =
        "[TyvoTodoList]\r\nName1=\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
        "\U0001F680\r\n";
    const std::string bytes = core::Utf16FileBytes(text);
    EXPECT_EQ(bytes.substr(0, 6), "\xFF\xFE[\0T\0"s);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x3D\xD8\x80\xDE\r\0\n\0"s); // a surrogate pair
    EXPECT_EQ(core::TextOfFileBytes(bytes, core::Windows1252()), text);
    // Even empty text is written with its two-byte mark, so the file still detects as UTF-16.
    EXPECT_EQ(core::Utf16FileBytes(""), "\xFF\xFE");
}

TEST(TextEncoding, AnExportThatWouldReadBackOtherwiseIsUtf8) {
    // Code page bytes that read as UTF-8, or that begin like a byte order mark, would come back as
    // other text: such an export is written in marked UTF-8.
    const char* texts[] = {
        "\xC3\x83\xC2\xA9",         // "Ã©", in 1252 the UTF-8 of "é"
        "\xC3\xBE\xC3\xBF list",    // "þÿ", in 1252 the mark of big-endian UTF-16
        "\xC3\xAF\xC2\xBB\xC2\xBF", // "ï»¿", in 1252 the mark of UTF-8
    };
    // Each text fits Windows-1252, yet its code page bytes would be detected as UTF-8 or as a
    // mark. TextFileBytes must therefore choose marked UTF-8, and the read-back must give the same
    // text.
    for (const char* text : texts) {
        const std::string file = core::TextFileBytes(text, core::Windows1252());
        EXPECT_EQ(file, "\xEF\xBB\xBF"s + text);
        EXPECT_EQ(core::TextOfFileBytes(file, core::Windows1252()), text);
    }
}

} // namespace
