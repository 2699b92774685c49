/*
 * Converts between UTF-8 and byte strings in a code page, with Windows-1252 and UTF-8 itself as
 * the two pages. Decoding copies ASCII runs directly and hands every other byte to the page's
 * DecodeChar. A byte it cannot decode becomes an escape character, kByteEscapeBase plus the byte,
 * so any byte string decodes. Encoding turns escape characters back into their bytes and asks the
 * page for every other non-ASCII character.
 */
#include "core/CodePage.h"

#include "core/Utf8.h"

#include <algorithm>

namespace core {

namespace {

// Windows-1252's 0x80 to 0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for the C1 control of the
// same number, as Windows maps them. 0xA0 to 0xFF are U+00A0 to U+00FF.
constexpr char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

class Windows1252Page final : public CodePage {
public:
    size_t DecodeChar(std::string_view bytes, std::string& out) const override {
        const auto b = static_cast<unsigned char>(bytes[0]);
        // AppendDecoded calls this only where an ASCII run ends, so b is at least 0x80: byte 0x80
        // indexes entry 0, U+20AC, and 0xA0 up maps to itself.
        AppendUtf8(b < 0xA0 ? k1252High[b - 0x80] : b, out);
        return 1;
    }
    bool EncodeChar(char32_t c, std::string& out) const override {
        if (c >= 0xA0 && c <= 0xFF) {
            out += static_cast<char>(c);
            return true;
        }
        // A table hit gives its byte by index, e.g. U+2122 sits at index 25, giving 0x99.
        const char16_t* at = std::find(std::begin(k1252High), std::end(k1252High), c);
        if (c > 0xFFFF || at == std::end(k1252High)) return false;
        out += static_cast<char>(0x80 + (at - std::begin(k1252High)));
        return true;
    }
};

class Utf8Page final : public CodePage {
public:
    size_t DecodeChar(std::string_view bytes, std::string& out) const override {
        char32_t c;
        // Valid bytes are copied unchanged; a length of 0 appends nothing, and AppendDecoded then
        // escapes the byte.
        const size_t length = DecodeUtf8Char(bytes, c);
        out.append(bytes.substr(0, length));
        return length;
    }
    bool EncodeChar(char32_t c, std::string& out) const override {
        // Surrogates and values above U+10FFFF have no UTF-8 form.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        AppendUtf8(c, out);
        return true;
    }
};

// The length of the run of ASCII bytes at the front.
size_t AsciiRun(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool IsEscapeChar(char32_t c) {
    // Only bytes 0x80 to 0xFF are escaped, since ASCII always decodes.
    return c >= kByteEscapeBase + 0x80 && c <= kByteEscapeBase + 0xFF;
}

// Whether the UTF-8 is one escape character.
bool IsEscape(std::string_view utf8) {
    char32_t c;
    return utf8.size() == 3 && DecodeUtf8Char(utf8, c) == 3 && IsEscapeChar(c);
}

} // namespace

const CodePage& Windows1252() {
    static const Windows1252Page page;
    return page;
}

const CodePage& Utf8AsCodePage() {
    static const Utf8Page page;
    return page;
}

void AppendDecoded(std::string_view bytes, const CodePage& codePage, std::string& out) {
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t run = AsciiRun(bytes.substr(i));
        out.append(bytes.substr(i, run));
        i += run;
        if (i == bytes.size()) break;
        const size_t before = out.size();
        size_t length = codePage.DecodeChar(bytes.substr(i), out);
        // A page claiming more bytes than remain, or decoding to an escape character, is undone so
        // the byte is escaped instead.
        if (length > bytes.size() - i || IsEscape(std::string_view(out).substr(before))) {
            out.resize(before); // (an escape character is read as the bytes it came as)
            length = 0;
        }
        if (length == 0) {
            AppendUtf8(kByteEscapeBase + static_cast<unsigned char>(bytes[i]), out);
            length = 1;
        }
        i += length;
    }
}

std::string DecodeCodePage(std::string_view bytes, const CodePage& codePage) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    AppendDecoded(bytes, codePage, out);
    return out;
}

bool AppendEncoded(std::string_view utf8, const CodePage& codePage, std::string& out) {
    const size_t start = out.size();
    bool escaped = false;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t run = AsciiRun(utf8.substr(i));
        out.append(utf8.substr(i, run));
        i += run;
        if (i == utf8.size()) break;
        char32_t c;
        const size_t length = DecodeUtf8Char(utf8.substr(i), c);
        // Invalid UTF-8 input fails the whole encode.
        if (length == 0) return false;
        i += length;
        if (IsEscapeChar(c)) {
            out += static_cast<char>(c - kByteEscapeBase);
            escaped = true;
        } else if (!codePage.EncodeChar(c, out)) {
            return false;
        }
    }
    // Escaped bytes may join their neighbours into a different character. In UTF-8, escaped 0xC3
    // then escaped 0xA9 give bytes C3 A9, which decode as é rather than two escapes, so the round
    // trip fails.
    return !escaped || DecodeCodePage(std::string_view(out).substr(start), codePage) == utf8;
}

bool EncodeCodePage(std::string_view utf8, const CodePage& codePage, std::string& out) {
    // Unlike AppendEncoded, out is emptied first; on failure it keeps the partial output.
    out.clear();
    out.reserve(utf8.size());
    return AppendEncoded(utf8, codePage, out);
}

} // namespace core
