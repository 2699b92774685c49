#include "core/TextEncoding.h"

namespace core {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// The UTF-16 code unit at byte `at`.
char16_t UnitAt(std::string_view bytes, size_t at, bool bigEndian) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

std::string Utf8OfUtf16Bytes(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = UnitAt(bytes, 2 * i, bigEndian);
    std::string text = Utf8Of(units);
    if (bytes.size() % 2 != 0) AppendUtf8(kReplacementChar, text); // an odd last byte
    return text;
}

// Whether bytes with zero bytes in them read as UTF-16 without a mark, and in which byte order.
bool LooksLikeUtf16(std::string_view bytes, bool& bigEndian) {
    const size_t units = bytes.size() / 2;
    size_t zeros[2] = {0, 0}; // zero bytes at even and at odd offsets
    for (size_t i = 0; i < 2 * units; ++i)
        if (bytes[i] == '\0') ++zeros[i % 2];
    bigEndian = zeros[0] > zeros[1]; // the high byte comes first
    const size_t high = zeros[bigEndian ? 0 : 1], low = zeros[bigEndian ? 1 : 0];
    if (high < 2 || 16 * high < units || 8 * low > high) return false;
    // No control character but tab, CR and LF; zeros only where nothing but zeros follows.
    size_t end = units;
    while (end > 0 && UnitAt(bytes, 2 * (end - 1), bigEndian) == 0)
        --end;
    for (size_t i = 0; i < end; ++i) {
        const char16_t u = UnitAt(bytes, 2 * i, bigEndian);
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n') return false;
    }
    return true;
}

// Whether the bytes hold control characters that text does not (beside the zero bytes): all
// below 0x20 but tab, line feed, form feed, carriage return and escape.
bool HoldsBinaryControls(std::string_view bytes) {
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b != 0 && b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1B)
            return true;
    }
    return false;
}

} // namespace

DetectedEncoding DetectTextEncoding(std::string_view bytes) {
    if (StartsWith(bytes, kUtf8Mark)) return {TextEncoding::Utf8, 3};
    if (StartsWith(bytes, "\xFF\xFE")) return {TextEncoding::Utf16LE, 2};
    if (StartsWith(bytes, "\xFE\xFF")) return {TextEncoding::Utf16BE, 2};
    const size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos &&
        bytes.find_first_not_of('\0', zero) != std::string_view::npos) {
        bool bigEndian = false;
        if (LooksLikeUtf16(bytes, bigEndian))
            return {bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE, 0};
        if (HoldsBinaryControls(bytes)) return {TextEncoding::NotText, 0};
        // Else text with a zero byte in it, which ends the text as it always has.
    }
    if (!IsAscii(bytes) && IsValidUtf8(bytes)) return {TextEncoding::Utf8, 0};
    return {};
}

std::string TextOfFileBytes(std::string_view bytes, const CodePage& codePage) {
    const DetectedEncoding detected = DetectTextEncoding(bytes);
    bytes.remove_prefix(detected.byteOrderMark);
    switch (detected.encoding) {
    case TextEncoding::Utf8:
        return ValidUtf8(bytes);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return Utf8OfUtf16Bytes(bytes, detected.encoding == TextEncoding::Utf16BE);
    case TextEncoding::NotText:
        return DecodeCodePage(bytes.substr(0, bytes.find('\0')), codePage);
    case TextEncoding::CodePage:
        break;
    }
    return IsAscii(bytes) ? std::string(bytes) : DecodeCodePage(bytes, codePage);
}

bool IsTextFile(std::string_view bytes) {
    return DetectTextEncoding(bytes).encoding != TextEncoding::NotText;
}

std::string NotTextFileMessage(std::string_view fileName) {
    return "\"" + std::string(fileName) + "\" is not a text file. The list was left as it is.";
}

std::string TextFileBytes(std::string_view utf8, const CodePage& codePage) {
    if (IsAscii(utf8)) return std::string(utf8);
    const std::string text = ValidUtf8(utf8);
    std::string encoded;
    if (EncodeCodePage(text, codePage, encoded) && TextOfFileBytes(encoded, codePage) == text)
        return encoded;
    return std::string(kUtf8Mark) + text;
}

std::string Utf16FileBytes(std::string_view utf8) {
    const std::u16string units = Utf16Of(utf8);
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * units.size());
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

} // namespace core
