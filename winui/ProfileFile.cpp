#include "winui/ProfileFile.h"

#include "core/Error.h"

#include <windows.h>

namespace winui {

namespace {
// What a read gives back when the key is missing: a value cannot hold control characters that a
// line of a profile file does not end at, so a value never reads as this.
const char kMissing[] = "\x01\x02missing\x02\x01";
} // namespace

ProfileFile::ProfileFile(const std::string& fileName) : path_(fileName) {
    char full[MAX_PATH * 2] = {};
    DWORD n = ::GetFullPathNameA(fileName.c_str(), sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full) path_.assign(full, n);
}

std::optional<std::string> ProfileFile::ReadValue(const std::string& section,
                                                  const std::string& key) {
    char buf[2048] = {};
    DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buf, sizeof buf,
                                         path_.c_str());
    std::string value(buf, n);
    if (value == kMissing) return std::nullopt;
    return value;
}

void ProfileFile::WriteValue(const std::string& section, const std::string& key,
                             const std::string& value) {
    if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str()))
        throw core::Error("Unable to write to " + path_);
}

void ProfileFile::Flush() {
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
}

} // namespace winui
