// A preferences file through the Windows profile functions (GetPrivateProfileStringW and
// WritePrivateProfileStringW), so that what they do with other sections and lines holds.
#pragma once

#include "core/PrefsFile.h"

#include <string>

namespace winui {

class ProfileFile final : public core::Profile {
public:
    // A name without a folder is taken in the current folder (the profile functions would look
    // in the Windows folder).
    explicit ProfileFile(const std::string& fileName);
    const std::string& FileName() const { return path_; }

    std::optional<std::string> ReadValue(const std::string& section,
                                         const std::string& key) override;
    void WriteValue(const std::string& section, const std::string& key,
                    const std::string& value) override;
    // Writes out what the system may still hold of the file (the profile functions may cache).
    void Flush();
    // Makes the file one that keeps every character: UTF-16 little-endian with its byte order
    // mark, which the profile functions read whole and go on writing as such. Every line of the
    // file stays (read in the encoding it has, 8-bit text in the ANSI code page); a file in
    // UTF-16 already is left as it is, and a missing one is created empty. Throws Error "Unable
    // to write to <file>" when the file cannot be written.
    void KeepEveryCharacter();

private:
    std::string path_;
};

} // namespace winui
