// The settings store in the per-user registry, and the autorun values under the Run keys.
#pragma once

#include "core/SettingsStore.h"

#include <windows.h>

#include <string>

namespace winui {

// The values of one section, HKEY_CURRENT_USER\<key>\<section>. Making the store creates <key>
// when it is missing; the section itself is created by the first write. Reading a missing
// section gives the defaults. Nothing is ever deleted. Names and texts are UTF-8 here and
// Unicode in the registry, where every value an older version wrote reads as before.
class RegistryStore : public core::SettingsStore {
public:
    static constexpr const char* kKey = "Software\\Quenby Software";
    static constexpr const char* kSection = "TyvoTodoList";

    explicit RegistryStore(std::string key = kKey, std::string section = kSection);
    ~RegistryStore() override;
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // HKEY_CURRENT_USER\<key>\<section>.
    const std::string& SectionPath() const { return path_; }

protected:
    std::optional<core::RawValue> Query(const std::string& name) override;
    void PutString(const std::string& name, const std::string& text) override;
    void PutDword(const std::string& name, uint32_t value) override;

    // Every write goes through here (RegSetValueExW: name in UTF-8, data as stored); tests
    // override it to make a write fail.
    virtual LONG SetValue(HKEY key, const std::string& name, DWORD type, const BYTE* data,
                          DWORD size);

private:
    // The section opened for reading, or nullptr while it does not exist.
    HKEY ReadKey();
    // The section opened for writing, created when missing; nullptr when that fails.
    HKEY WriteKey();
    void Put(const std::string& name, DWORD type, const BYTE* data, DWORD size);

    std::string path_;
    HKEY key_ = nullptr;
    bool writable_ = false;
};

// The two Run keys under HKEY_CURRENT_USER that start the program with Windows.
inline constexpr const char* kRunKeys[2] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Run",
};
inline constexpr const char* kAutoRunValue = "TyvoTodoList";

// The command a Run value holds for the program file: the path, in double quotes when it holds a
// space (unquoted, "C:\Program Files\..." could start C:\Program.exe).
std::string AutoRunCommand(const std::string& exePath);

// Writes "TyvoTodoList" under both Run keys (keys created on the way). Throws core::Error
// "Failed to set data for 'TyvoTodoList'" when a write is refused.
void WriteAutoRun(const std::string& exePath);
// Deletes "TyvoTodoList" under both Run keys; a missing value or key is no error. Throws
// core::Error "Failed to delete value 'TyvoTodoList'" when either could not be deleted (both are
// tried).
void DeleteAutoRun();
// True when "TyvoTodoList" under this Run key (one of kRunKeys) is missing or empty text.
bool AutoRunMissingOrEmpty(const char* runKey);
// Writes "TyvoTodoList" under this Run key (created on the way).
void WriteAutoRunValue(const char* runKey, const std::string& exePath);
// The preferences' rule: ticked, each Run value that is missing or empty is written and any other
// text is left alone; not ticked, both are deleted.
void ApplyAutoRun(bool enabled, const std::string& exePath);

} // namespace winui
