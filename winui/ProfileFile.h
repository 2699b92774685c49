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

private:
    std::string path_;
};

} // namespace winui
