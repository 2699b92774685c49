/*
 * Keeps values under HKEY_CURRENT_USER and manages the program's auto-run entry. A RegistryStore
 * opens its key path_ read-only on the first read and again read-write on the first write, holding
 * one handle in key_ until it is destroyed; Query and the Put functions go through that handle.
 * QueryValue turns a stored value into a RawValue: text in UTF-8, 32-bit numbers, and only the
 * type for any other kind. The auto-run functions write, check or delete kAutoRunValue in each key
 * of kRunKeys.
 */
#include "winui/RegistryStore.h"

#include "winui/Utf16.h"

#include <cwchar>
#include <vector>

namespace winui {

namespace {

// Closes a key when it goes out of scope.
class KeyHandle {
public:
    KeyHandle() = default;
    ~KeyHandle() {
        if (key_) ::RegCloseKey(key_);
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    // Out lets the open and create calls write the handle straight into the object that will close
    // it.
    HKEY* Out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

LONG CreateKey(const std::string& path, REGSAM access, HKEY* key) {
    return ::RegCreateKeyExW(HKEY_CURRENT_USER, ToUtf16(path).c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, access, nullptr, key, nullptr);
}

LONG OpenKey(const std::string& path, REGSAM access, HKEY* key) {
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, ToUtf16(path).c_str(), 0, access, key);
}

// A value with its type, or nothing when it is missing.
std::optional<core::RawValue> QueryValue(HKEY key, const std::string& valueName) {
    const std::wstring name = ToUtf16(valueName);
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;

    core::RawValue value;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // The value may change between the two calls; ask again while it grows. The size is in
        // bytes: an odd last byte is no character.
        std::vector<wchar_t> buf;
        LONG rc;
        do {
            // The buffer gets two spare characters, and the size passed leaves one of them out, so
            // a terminator always remains. For example, 11 bytes give 5 + 2 = 7 characters and a
            // limit of 12 bytes. ERROR_MORE_DATA sets size to the new need and the loop tries
            // again.
            buf.assign(size / sizeof(wchar_t) + 2, L'\0');
            size = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
            rc = ::RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(buf.data()), &size);
        } while (rc == ERROR_MORE_DATA);
        if (rc != ERROR_SUCCESS) return std::nullopt;
        value.type = core::RawValue::Type::String;
        // Up to the first zero: stored text may or may not carry its terminator.
        const size_t chars = size / sizeof(wchar_t);
        // wcsnlen stops at the first zero within the characters returned.
        value.text = ToUtf8(std::wstring_view(buf.data(), ::wcsnlen(buf.data(), chars)));
        break;
    }
    case REG_DWORD: {
        DWORD dword = 0;
        size = sizeof dword;
        // The type is checked again because the value may have changed kind since the first query.
        if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&dword),
                               &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return std::nullopt;
        value.type = core::RawValue::Type::Dword;
        value.dword = dword;
        break;
    }
    // Any other type reports only its kind, with no data.
    default:
        value.type = core::RawValue::Type::Other;
        break;
    }
    return value;
}

} // namespace

// The store's own key is path_, the section under key.
RegistryStore::RegistryStore(std::string key, std::string section) : path_(key + "\\" + section) {
    // The key is there after the store is made, whether anything is read or written or not.
    KeyHandle parent;
    CreateKey(key, KEY_READ, parent.Out());
}

RegistryStore::~RegistryStore() {
    if (key_) ::RegCloseKey(key_);
}

HKEY RegistryStore::ReadKey() {
    if (!key_) {
        // A failed open leaves key_ null, so a later read tries again, for example after a write
        // has created the key.
        if (OpenKey(path_, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    return key_;
}

HKEY RegistryStore::WriteKey() {
    // The first write swaps any read-only handle for a read-write one and keeps it; after that
    // every read and write uses it.
    if (!writable_) {
        HKEY key = nullptr;
        if (CreateKey(path_, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return nullptr;
        if (key_) ::RegCloseKey(key_);
        key_ = key;
        writable_ = true;
    }
    return key_;
}

std::optional<core::RawValue> RegistryStore::Query(const std::string& name) {
    HKEY key = ReadKey();
    // A missing key reads the same as a missing value.
    if (!key) return std::nullopt;
    return QueryValue(key, name);
}

LONG RegistryStore::SetValue(HKEY key, const std::string& name, DWORD type, const BYTE* data,
                             DWORD size) {
    return ::RegSetValueExW(key, ToUtf16(name).c_str(), 0, type, data, size);
}

void RegistryStore::Put(const std::string& name, DWORD type, const BYTE* data, DWORD size) {
    HKEY key = WriteKey();
    if (!key || SetValue(key, name, type, data, size) != ERROR_SUCCESS)
        throw core::SetDataFailed(name);
}

void RegistryStore::PutString(const std::string& name, const std::string& text) {
    const std::wstring wide = ToUtf16(text);
    // The size counts the terminator: "ab" is stored as 3 × 2 = 6 bytes.
    Put(name, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
        static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void RegistryStore::PutDword(const std::string& name, uint32_t value) {
    DWORD dword = value;
    Put(name, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
}

std::string AutoRunCommand(const std::string& exePath) {
    // A path with a space is quoted so the command line is not split at the space, for example
    // "C:\My Tools\a.exe".
    if (exePath.find(' ') == std::string::npos) return exePath;
    return "\"" + exePath + "\"";
}

void WriteAutoRunValue(const char* runKey, const std::string& exePath) {
    const std::wstring command = ToUtf16(AutoRunCommand(exePath));
    KeyHandle key;
    if (CreateKey(runKey, KEY_SET_VALUE, key.Out()) != ERROR_SUCCESS ||
        ::RegSetValueExW(key.get(), ToUtf16(kAutoRunValue).c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(command.c_str()),
                         static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) !=
            ERROR_SUCCESS)
        throw core::SetDataFailed(kAutoRunValue);
}

void WriteAutoRun(const std::string& exePath) {
    // The first key that cannot be written throws, and the later keys are not tried.
    for (const char* runKey : kRunKeys)
        WriteAutoRunValue(runKey, exePath);
}

void DeleteAutoRun() {
    bool failed = false;
    // Every key is tried even after a failure. A key or value that is not there counts as already
    // deleted, and one error is thrown at the end.
    for (const char* runKey : kRunKeys) {
        KeyHandle key;
        LONG r = OpenKey(runKey, KEY_SET_VALUE, key.Out());
        if (r == ERROR_SUCCESS) r = ::RegDeleteValueW(key.get(), ToUtf16(kAutoRunValue).c_str());
        if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) failed = true;
    }
    if (failed) throw core::Error(std::string("Failed to delete value '") + kAutoRunValue + "'");
}

bool AutoRunMissingOrEmpty(const char* runKey) {
    KeyHandle key;
    // A key that cannot be opened counts as holding no value.
    if (OpenKey(runKey, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS) return true;
    std::optional<core::RawValue> value = QueryValue(key.get(), kAutoRunValue);
    // A value of another type counts as holding something: it is left alone.
    return !value || (value->type == core::RawValue::Type::String && value->text.empty());
}

void ApplyAutoRun(bool enabled, const std::string& exePath) {
    if (!enabled) {
        DeleteAutoRun();
        return;
    }
    // Only missing or empty entries are written, so an existing command is left as it is.
    for (const char* runKey : kRunKeys)
        if (AutoRunMissingOrEmpty(runKey)) WriteAutoRunValue(runKey, exePath);
}

} // namespace winui
