// Any preferences file: the input as lines "key=value" (a first byte below the number of keys
// names a real key).
// Reading either succeeds or stops with the malformed-colour error; whatever was read writes and
// reads back the same. Every value also goes through ParsePrefsInteger and is checked against a
// plain reference parser.
#include "core/Error.h"
#include "core/PrefsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Plain reading: blanks, a sign, decimal digits or a hexadecimal prefix and digits, nothing else.
std::optional<int32_t> ReferenceInteger(std::string_view text) {
    // Only spaces and tabs are skipped, and only in front, so "5 " is refused because the blank is
    // not a digit.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // Only one sign is taken, so "+-5" is refused when '-' fails the digit test.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // Hexadecimal is marked by "0x" or "0X", or by a single '$', 'x' or 'X'. For example, "-$10"
    // gives base 16 with the digits "10".
    if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    std::string digits(text.substr(i));
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        bool ok = base == 10 ? (c >= '0' && c <= '9')
                             : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                                (c >= 'A' && c <= 'F'));
        if (!ok) return std::nullopt;
    }
    // Leading zeros are dropped so the length limit counts only significant digits: "000000000123"
    // still passes.
    while (digits.size() > 1 && digits[0] == '0')
        digits.erase(0, 1);
    // At most 10 decimal or 8 hexadecimal digits are kept, so strtoull cannot overflow and
    // hexadecimal fits 32 bits.
    if (digits.size() > (base == 10 ? 10u : 8u)) return std::nullopt;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
    if (base == 16) {
        // Hexadecimal is a 32-bit pattern: "$FFFFFFFF" gives -1, and "-$10" gives 0u - 16, which
        // is -16.
        const auto bits = static_cast<uint32_t>(magnitude);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    const long long value =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // Decimal must fit int32: "2147483648" is refused, while "-2147483648" is accepted.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

core::MemoryProfile ProfileFrom(std::string_view input) {
    // The key list is built once and shared by every run.
    static const std::vector<std::string> keys = core::PrefsKeys();
    core::MemoryProfile p;
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        // A last line without '\n' is taken whole, and the input then ends.
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (line.empty()) continue;
        const auto first = static_cast<unsigned char>(line[0]);
        std::string key;
        std::string_view value;
        // A first byte below the key count picks a key by index, and the rest of the line is its
        // value with no '='. Otherwise the line splits at the first '='; with no '=', the whole
        // line is the key and the value is empty.
        if (first < keys.size()) {
            key = keys[first];
            value = line.substr(1);
        } else {
            size_t eq = line.find('=');
            key = std::string(line.substr(0, eq));
            value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
        }
        std::string text(value);
        std::erase(text, '\0'); // a profile file's values are C strings
        if (core::ParsePrefsInteger(text) != ReferenceInteger(text))
            Fail("ParsePrefsInteger differs from the reference");
        // A later line with the same key overwrites the earlier value.
        p.Sections[core::kPrefsSection][key] = text;
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    core::MemoryProfile file = ProfileFrom(input);

    // Reading starts from the reset values, so keys the file lacks keep them.
    core::PrefsValues read = core::ResetValues();
    try {
        core::ReadPrefs(file, read);
    } catch (const core::Error& e) {
        // Only a message of the form "'…' is not a valid integer value" is accepted; any other
        // error aborts.
        std::string_view m = e.what();
        if (m.size() < 2 || m.front() != '\'' ||
            m.substr(m.size() - std::string_view("' is not a valid integer value").size()) !=
                "' is not a valid integer value")
            Fail("reading stopped with an unexpected error");
    }

    core::MemoryProfile copy;
    core::WritePrefs(copy, read);
    if (copy.Writes.size() != core::PrefsKeys().size())
        Fail("a write of the preferences is not one write per key");
    core::PrefsValues again;
    // This read is not guarded, so an exception on the writer's own output crashes the run.
    core::ReadPrefs(copy, again);
    if (again != read) Fail("written preferences read back differently");
    return 0;
}
