#include "winui/ProfileFile.h"

#include "core/Error.h"
#include "core/TextEncoding.h"
#include "winui/AnsiCodePage.h"
#include "winui/FileIO.h"
#include "winui/Utf16.h"

#include <windows.h>

namespace winui {

namespace {
// What a read gives back when the key is missing: a value cannot hold control characters that a
// line of a profile file does not end at, so a value never reads as this.
const wchar_t kMissing[] = L"\x01\x02missing\x02\x01";
} // namespace

ProfileFile::ProfileFile(const std::string& fileName) : path_(FullPath(fileName)) {}

std::optional<std::string> ProfileFile::ReadValue(const std::string& section,
                                                  const std::string& key) {
    wchar_t buf[2048] = {};
    DWORD n = ::GetPrivateProfileStringW(ToUtf16(section).c_str(), ToUtf16(key).c_str(), kMissing,
                                         buf, 2048, ToUtf16(path_).c_str());
    std::wstring_view value(buf, n);
    if (value == kMissing) return std::nullopt;
    return ToUtf8(value);
}

void ProfileFile::WriteValue(const std::string& section, const std::string& key,
                             const std::string& value) {
    if (!::WritePrivateProfileStringW(ToUtf16(section).c_str(), ToUtf16(key).c_str(),
                                      ToUtf16(value).c_str(), ToUtf16(path_).c_str()))
        throw core::Error("Unable to write to " + path_);
}

void ProfileFile::Flush() {
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, ToUtf16(path_).c_str());
}

void ProfileFile::KeepEveryCharacter() {
    Flush(); // what the profile functions hold of the file goes to it first
    std::string bytes;
    if (FileExists(path_)) {
        try {
            bytes = ReadWholeFile(path_);
        } catch (const core::Error&) {
            throw core::Error("Unable to write to " + path_);
        }
    }
    if (bytes.starts_with("\xFF\xFE")) return; // UTF-16 LE already
    try {
        ReplaceWholeFile(path_, core::Utf16FileBytes(core::TextOfFileBytes(bytes, AnsiCodePage())));
    } catch (const core::Error&) {
        throw core::Error("Unable to write to " + path_);
    }
}

} // namespace winui
