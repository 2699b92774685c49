// Texts of many scripts, and a small double-byte code page, shared by the tests of the code page
// edges (list files, text files, the clipboard's 8-bit text).
#pragma once

#include "core/CodePage.h"
#include "core/Utf8.h"

#include <map>
#include <string>
#include <vector>

namespace tyvo_test {

// One text (UTF-8) and its bytes in Windows-1252 when it fits there.
struct TextSample {
    const char* name;
    std::string text;
    bool fits1252;
    std::string bytes1252; // when fits1252
};

inline const std::vector<TextSample>& TextSamples() {
    static const std::vector<TextSample> samples = {
        {"ASCII", "Buy milk, 2 eggs & bread", true, "Buy milk, 2 eggs & bread"},
        {"Latin-1 letters", "caf\u00e9 cr\u00e8me \u00c9t\u00e9", true,
         "caf\xE9 cr\xE8me \xC9t\xE9"},
        {"1252 punctuation", "\u20ac5 \u2013 \u201cquoted\u201d \u2122", true,
         "\x80"
         "5 \x96 \x93quoted\x94 \x99"},
        // The five bytes Windows-1252 leaves undefined, as Windows reads them.
        {"1252 undefined bytes", "x\u0081\u008d\u008f\u0090\u009dy", true,
         "x\x81\x8D\x8F\x90\x9Dy"},
        {"Polish", "\u017b\u00f3\u0142w i \u017ad\u017ab\u0142o", false, ""},
        {"Greek", "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", false, ""},
        {"Japanese", "\u65e5\u672c\u8a9e", false, ""},
        {"emoji with surrogate pairs", "Ready \U0001F680 \u2713", false, ""},
        {"right-to-left Hebrew", "\u05e9\u05dc\u05d5\u05dd", false, ""},
        // A character that looks like the escape of byte 0xE9 is no "é".
        {"private use", "mark \uf7e9", false, ""},
    };
    return samples;
}

// A double-byte code page of a few characters, shaped like Shift-JIS: lead bytes 0x81 to 0x9F
// and 0xE0 to 0xFC, each defined only with the trail bytes below; single bytes 0xA1 to 0xDF are
// half-width katakana; 0x80, 0xA0 and 0xFD to 0xFF are undefined.
class TestDoubleByteCodePage final : public core::CodePage {
public:
    size_t DecodeChar(std::string_view bytes, std::string& out) const override {
        const auto b = static_cast<unsigned char>(bytes[0]);
        if (b >= 0xA1 && b <= 0xDF) {
            core::AppendUtf8(0xFF61 + (b - 0xA1), out);
            return 1;
        }
        if (!IsLead(b) || bytes.size() < 2) return 0;
        auto it = Pairs().find(bytes.substr(0, 2));
        if (it == Pairs().end()) return 0;
        core::AppendUtf8(it->second, out);
        return 2;
    }
    bool EncodeChar(char32_t c, std::string& out) const override {
        if (c >= 0xFF61 && c <= 0xFF61 + (0xDF - 0xA1)) {
            out += static_cast<char>(0xA1 + (c - 0xFF61));
            return true;
        }
        for (const auto& [pair, value] : Pairs())
            if (value == c) {
                out += pair;
                return true;
            }
        return false;
    }
    static bool IsLead(unsigned char b) {
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }

private:
    static const std::map<std::string, char32_t, std::less<>>& Pairs() {
        static const std::map<std::string, char32_t, std::less<>> pairs = {
            {"\x93\xFA", 0x65E5}, // 日
            {"\x96\x7B", 0x672C}, // 本
            {"\x8C\xEA", 0x8A9E}, // 語
            {"\x95\x5C", 0x8868}, // 表, its trail byte a backslash
            {"\x82\x60", 0xFF21}, // full-width A, its trail byte an ASCII "`"
            {"\x82\x41", 0x3042}, // あ, its trail byte an ASCII "A"
            {"\x81\x40", 0x3000}, // ideographic space
        };
        return pairs;
    }
};

} // namespace tyvo_test
