/*
 * Turns the four setting kinds into operations on raw typed values, and implements those raw
 * operations in memory. Each read goes through one Query, and the result falls back to the
 * caller's default when the value is missing, of the wrong type or not a number. Text is parsed by
 * ParseStoredInteger, and each write ends in PutString or PutDword. The memory store logs every
 * Query in Reads and every attempted put in Writes, and fails the puts named in FailingWrites.
 */
#include "core/SettingsStore.h"

namespace core {

namespace {

// Returns -1 for any character that is not a hexadecimal digit, which the caller treats as "not a
// number".
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> ParseStoredInteger(std::string_view text) {
    bool negative = false;
    // The sign is taken before the "$", so "-$1" is accepted and gives the bit pattern 0xFFFFFFFF,
    // which is -1.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;

    uint32_t magnitude = 0;
    if (text[0] == '$') {
        text.remove_prefix(1);
        // At most eight digits, so the magnitude cannot overflow 32 bits.
        if (text.empty() || text.size() > 8) return std::nullopt;
        for (char c : text) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            magnitude = magnitude * 16 + static_cast<uint32_t>(d);
        }
        // Hexadecimal text is a 32-bit pattern.
        uint32_t bits = negative ? 0u - magnitude : magnitude;
        return static_cast<int32_t>(bits);
    }

    // The negative limit is one larger, so "-2147483648" gives INT32_MIN, while "2147483648" is
    // refused.
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // The check after every digit keeps value within uint64_t, so long inputs fail instead of
        // wrapping.
        if (value > limit) return std::nullopt;
    }
    magnitude = static_cast<uint32_t>(value);
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

Error SetDataFailed(const std::string& name) {
    return Error("Failed to set data for '" + name + "'");
}

// Uses the optional read, so a DWORD or other non-text value also gives def.
std::string SettingsStore::ReadString(const std::string& name, const std::string& def) {
    return ReadOptionalString(name).value_or(def);
}

std::optional<std::string> SettingsStore::ReadOptionalString(const std::string& name) {
    std::optional<RawValue> v = Query(name);
    if (!v || v->type != RawValue::Type::String) return std::nullopt;
    return v->text;
}

int32_t SettingsStore::ReadInteger(const std::string& name, int32_t def) {
    std::optional<RawValue> v = Query(name);
    if (!v) return def;
    switch (v->type) {
    case RawValue::Type::String:
        return ParseStoredInteger(v->text).value_or(def);
    case RawValue::Type::Dword:
        // The DWORD is taken as a bit pattern: 0xFFFFFFFF reads as -1.
        return static_cast<int32_t>(v->dword);
    case RawValue::Type::Other:
        break;
    }
    return def;
}

bool SettingsStore::ReadBool(const std::string& name, bool def) {
    // Any non-zero integer is true; text that is not a number gives def, as 1 or 0.
    return ReadInteger(name, def ? 1 : 0) != 0;
}

Color SettingsStore::ReadColor(const std::string& name, Color def) {
    // Only text is accepted, so a colour stored as a DWORD reads as def.
    std::optional<std::string> text = ReadOptionalString(name);
    if (!text) return def;
    return ParseStoredInteger(*text).value_or(def);
}

void SettingsStore::WriteString(const std::string& name, const std::string& text) {
    PutString(name, text);
}

void SettingsStore::WriteInteger(const std::string& name, int32_t value) {
    // Keeps the value's existing form: a value already stored as text "600000" is rewritten as
    // decimal text, while a missing value or a DWORD is written as a DWORD.
    std::optional<RawValue> existing = Query(name);
    if (existing && existing->type == RawValue::Type::String)
        PutString(name, std::to_string(value));
    else
        PutDword(name, static_cast<uint32_t>(value));
}

void SettingsStore::WriteBool(const std::string& name, bool value) {
    // Always text, whatever form the value had before.
    PutString(name, value ? "1" : "0");
}

void SettingsStore::WriteColor(const std::string& name, Color value) {
    PutString(name, std::to_string(value));
}

void MemorySettingsStore::SetString(const std::string& name, const std::string& text) {
    // Replaces any earlier value of either type.
    Values[name] = RawValue{RawValue::Type::String, text, 0};
}

void MemorySettingsStore::SetDword(const std::string& name, uint32_t value) {
    Values[name] = RawValue{RawValue::Type::Dword, {}, value};
}

std::optional<RawValue> MemorySettingsStore::Query(const std::string& name) {
    // Logged before the lookup, so missing names appear in Reads too.
    Reads.push_back(name);
    auto it = Values.find(name);
    if (it == Values.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::PutString(const std::string& name, const std::string& text) {
    // Logged before the failure check, so a refused name appears in Writes while its stored value
    // stays unchanged.
    Writes.push_back(name);
    if (FailingWrites.count(name)) throw SetDataFailed(name);
    SetString(name, text);
}

void MemorySettingsStore::PutDword(const std::string& name, uint32_t value) {
    Writes.push_back(name);
    if (FailingWrites.count(name)) throw SetDataFailed(name);
    SetDword(name, value);
}

} // namespace core
