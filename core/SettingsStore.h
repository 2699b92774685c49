// The per-user settings store: the registry-style value kinds over raw values, and an in-memory
// store.
#pragma once

#include "core/Error.h"
#include "core/Records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A stored value as the registry keeps it.
struct RawValue {
    enum class Type { String, Dword, Other };
    Type type = Type::String;
    std::string text;   // Type::String
    uint32_t dword = 0; // Type::Dword
};

// Text as an integer the way stored settings are read: optional sign, then decimal digits or "$"
// and 1 to 8 hexadecimal digits (a full 32-bit pattern, so "$FFFFFFFF" is -1). Decimal must fit
// a signed 32-bit integer. Anything else (empty, spaces, trailing characters) is not a number.
std::optional<int32_t> ParseStoredInteger(std::string_view text);

// The error a failed write raises; it ends the writing pass at that value.
Error SetDataFailed(const std::string& name);

// One section of named values. The kind rules live here; a store provides the raw operations.
//
//   string   written as text; read as the text, or the default when missing
//   integer  written as a DWORD, or as decimal text when the value already exists as text; read
//            as the DWORD, or text parsed by ParseStoredInteger; the default when missing or
//            not a number
//   boolean  written as the text "1" or "0"; read as an integer with default 1 or 0, true when
//            not 0
//   colour   written as signed decimal text; read as text parsed by ParseStoredInteger; the
//            default when missing or not a number
//
// A value of another type (binary, say, or a DWORD where text is expected) reads as the default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    std::string ReadString(const std::string& name, const std::string& def);
    // The text of a string value, or nothing when it is missing (or not text).
    std::optional<std::string> ReadOptionalString(const std::string& name);
    int32_t ReadInteger(const std::string& name, int32_t def);
    bool ReadBool(const std::string& name, bool def);
    Color ReadColor(const std::string& name, Color def);

    // Each write throws SetDataFailed(name) when the store refuses it.
    void WriteString(const std::string& name, const std::string& text);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBool(const std::string& name, bool value);
    void WriteColor(const std::string& name, Color value);

protected:
    // The stored value, or nothing when it is missing. Every read above calls it exactly once;
    // WriteInteger calls it too, to see whether the value exists as text.
    virtual std::optional<RawValue> Query(const std::string& name) = 0;
    // Store a value (creating or replacing it); throw SetDataFailed(name) on failure.
    virtual void PutString(const std::string& name, const std::string& text) = 0;
    virtual void PutDword(const std::string& name, uint32_t value) = 0;
};

// A store in memory, for tests: keeps each value with its type and logs the reads and writes.
class MemorySettingsStore final : public SettingsStore {
public:
    std::map<std::string, RawValue> Values;
    std::vector<std::string> Reads;      // value names in the order they were read
    std::vector<std::string> Writes;     // value names in the order writing was tried
    std::set<std::string> FailingWrites; // writing one of these names fails

    // Puts a value in place without logging.
    void SetString(const std::string& name, const std::string& text);
    void SetDword(const std::string& name, uint32_t value);

protected:
    std::optional<RawValue> Query(const std::string& name) override;
    void PutString(const std::string& name, const std::string& text) override;
    void PutDword(const std::string& name, uint32_t value) override;
};

} // namespace core
