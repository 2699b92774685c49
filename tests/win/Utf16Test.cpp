// winui's UTF-8 and UTF-16 conversions at the Windows calls, and text measured on a DC a
// character at a time.
#include "winui/GdiText.h"
#include "winui/Utf16.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using winui::ToUtf16;
using winui::ToUtf8;

namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

// Texts that are UTF-8, and their UTF-16: each converts into the other.
const Conversion kWhole[] = {
    {"empty", "", L""},
    {"ASCII with a zero inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {"two bytes", "caf\u00E9 \u0141\u00F3d\u017A", L"caf\u00E9 \u0141\u00F3d\u017A"},
    {"three bytes", "\u65E5\u672C\u8A9E \u20AC \uFFFD", L"\u65E5\u672C\u8A9E \u20AC \uFFFD"},
    {"four bytes: surrogate pairs", "\U0001F680\U00010000\U0010FFFF",
     L"\U0001F680\U00010000\U0010FFFF"},
    {"right to left", "\u05E9\u05DC\u05D5\u05DD", L"\u05E9\u05DC\u05D5\u05DD"},
    {"the last of each length", "\x7F\u07FF\uD7FF\uE000\uFFFF", L"\x7F\u07FF\uD7FF\uE000\uFFFF"},
};

} // namespace

TEST(Utf16Test, UnicodeTextsConvertBothWays) {
    for (const Conversion& c : kWhole) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
        // As the system converts them.
        if (!c.utf8.empty()) {
            std::wstring system(c.utf8.size(), L'\0');
            const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(),
                                                static_cast<int>(c.utf8.size()), system.data(),
                                                static_cast<int>(system.size()));
            system.resize(static_cast<size_t>(n));
            EXPECT_EQ(system, c.utf16);
        }
    }
}

// Bytes that are no UTF-8 never stop a conversion: each maximal part of a broken sequence
// becomes one U+FFFD, and what follows converts as it is.
TEST(Utf16Test, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    const Conversion cases[] = {
        {"a stray continuation byte", "a\x80z", L"a\uFFFDz"},
        {"a byte of the ANSI code page", "caf\xE9!", L"caf\uFFFD!"},
        {"a lead byte at the end", "ab\xC3", L"ab\uFFFD"},
        {"a three-byte lead with one continuation", "\xE6\x97z", L"\uFFFDz"},
        {"a four-byte lead with two continuations", "\xF0\x9F\x9A", L"\uFFFD"},
        {"overlong forms", "\xC0\x80\xC1\xBF\xE0\x80\x80",
         L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bytes that never occur", "\xF5\xFE\xFF", L"\uFFFD\uFFFD\uFFFD"},
        {"a broken sequence before a whole one", "\xE6\x97\xE6\x97\xA5", L"\uFFFD\u65E5"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16Test, HalvesOfSurrogatePairsBecomeReplacementCharacters) {
    const struct {
        const char* name;
        std::wstring utf16;
        std::string utf8;
    } cases[] = {
        {"a high half alone", std::wstring(L"a") + wchar_t(0xD83D) + L"b", "a\uFFFDb"},
        {"a low half alone", std::wstring(L"a") + wchar_t(0xDE80), "a\uFFFD"},
        {"a high half at the end", std::wstring(L"\U0001F680") + wchar_t(0xD83D),
         "\U0001F680\uFFFD"},
        {"two high halves, then a low one",
         std::wstring{wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE80)}, "\uFFFD\U0001F680"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

// For each byte, the UTF-16 units up to the end of its character: what a measure of the text a
// character at a time needs.
TEST(Utf16Test, EachByteKnowsWhereItsCharacterEnds) {
    const struct {
        const char* name;
        std::string utf8;
        std::vector<int> unitEnds;
    } cases[] = {
        {"ASCII", "ab", {1, 2}},
        {"two, three and four bytes", "\u00E9\u65E5\U0001F680", {1, 1, 2, 2, 2, 4, 4, 4, 4}},
        {"a broken sequence", "\xE6\x97z\x80", {1, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring wide;
        std::vector<int> ends;
        winui::ToUtf16(c.utf8, wide, ends);
        EXPECT_EQ(wide, ToUtf16(c.utf8));
        EXPECT_EQ(ends, c.unitEnds);
    }
}

// The widths of a text a character at a time: every byte of a character has the character's
// width, they grow along the text, and the last one is the whole text's.
TEST(GdiTextTest, PrefixWidthsGoByCharacters) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const std::string text = "a\u00E9\u65E5\U0001F680b";
    std::vector<int> widths;
    winui::TextPrefixWidths(dc, text, widths);
    ASSERT_EQ(widths.size(), text.size());
    const std::vector<std::pair<size_t, size_t>> characters = {
        {0, 1}, {1, 3}, {3, 6}, {6, 10}, {10, 11}};
    int before = 0;
    for (auto [begin, end] : characters) {
        SCOPED_TRACE(begin);
        for (size_t i = begin; i < end; ++i)
            EXPECT_EQ(widths[i], widths[end - 1]);
        EXPECT_EQ(widths[end - 1], winui::TextExtent(dc, text.substr(0, end)).cx);
        EXPECT_GE(widths[end - 1], before);
        before = widths[end - 1];
    }
    EXPECT_GT(widths.back(), widths.front());
    winui::TextPrefixWidths(dc, "", widths);
    EXPECT_TRUE(widths.empty());
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}
