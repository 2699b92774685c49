#include "winui/AnsiCodePage.h"

#include "core/Utf8.h"

#include <windows.h>

namespace winui {

namespace {

// Code points as UTF-16 (one unit, or a surrogate pair).
int UnitsOf(char32_t c, wchar_t units[2]) {
    if (c < 0x10000) {
        units[0] = static_cast<wchar_t>(c);
        return 1;
    }
    c -= 0x10000;
    units[0] = static_cast<wchar_t>(0xD800 + (c >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

class WindowsCodePage final : public core::CodePage {
public:
    explicit WindowsCodePage(UINT id) : id_(id) {}

    size_t DecodeChar(std::string_view bytes, std::string& out) const override {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const size_t length = ::IsDBCSLeadByteEx(id_, first) ? 2 : 1;
        if (bytes.size() < length) return 0;
        wchar_t units[4] = {};
        const int n = ::MultiByteToWideChar(id_, MB_ERR_INVALID_CHARS, bytes.data(),
                                            static_cast<int>(length), units, 4);
        if (n <= 0 || n > 2) return 0;
        char32_t c = units[0];
        if (n == 2) {
            if (units[0] < 0xD800 || units[0] > 0xDBFF || units[1] < 0xDC00 || units[1] > 0xDFFF)
                return 0;
            c = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) +
                (static_cast<char32_t>(units[1]) - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return 0;
        }
        // A character that several byte sequences stand for is written as one of them only: the
        // others are no character of their own, or a file would not come back byte for byte.
        std::string back;
        if (c < 0x80 || !EncodeChar(c, back) || back != bytes.substr(0, length)) return 0;
        core::AppendUtf8(c, out);
        return length;
    }

    bool EncodeChar(char32_t c, std::string& out) const override {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        wchar_t units[2];
        const int n = UnitsOf(c, units);
        char bytes[8];
        // (UTF-7 and UTF-8 take neither the flag nor the question; every character fits them.)
        const bool utf = id_ == CP_UTF7 || id_ == CP_UTF8;
        BOOL usedDefault = FALSE;
        const int size = ::WideCharToMultiByte(id_, utf ? 0 : WC_NO_BEST_FIT_CHARS, units, n, bytes,
                                               sizeof bytes, nullptr, utf ? nullptr : &usedDefault);
        if (size <= 0 || usedDefault) return false;
        // The bytes must read back as the very character: a "?" or a look-alike never passes.
        wchar_t back[4] = {};
        const int m = ::MultiByteToWideChar(id_, MB_ERR_INVALID_CHARS, bytes, size, back, 4);
        if (m != n || back[0] != units[0] || (n == 2 && back[1] != units[1])) return false;
        out.append(bytes, static_cast<size_t>(size));
        return true;
    }

private:
    UINT id_;
};

const core::CodePage* forTests = nullptr;

} // namespace

std::unique_ptr<core::CodePage> SystemCodePage(unsigned id) {
    CPINFO info{};
    if (!::GetCPInfo(id, &info)) return nullptr;
    return std::make_unique<WindowsCodePage>(id);
}

const core::CodePage& AnsiCodePage() {
    if (forTests) return *forTests;
    static const core::CodePage* const system = [] {
        const UINT id = ::GetACP();
        if (id == 1252) return &core::Windows1252();
        if (id == CP_UTF8) return &core::Utf8AsCodePage();
        static std::unique_ptr<core::CodePage> other = SystemCodePage(id);
        return other ? other.get() : &core::Windows1252();
    }();
    return *system;
}

void SetAnsiCodePageForTests(const core::CodePage* page) {
    forTests = page;
}

} // namespace winui
