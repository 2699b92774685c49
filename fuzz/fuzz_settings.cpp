// Any stored settings: every value the reading pass reads, each of any kind with any content.
// Reading them gives a valid NewItemPriority and the hot key the main form reads too, and puts the
// first-start table in place exactly when category 1 reads as "Not set"; what the settings write
// reads back as the same settings, over a fresh store and over the store they came from. Every
// stored text also goes through ParseStoredInteger and is checked against a plain reference
// parser.
#include "core/Records.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kProgramFolder = "C:\\Program Files\\Tyvo\\";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Every value name the reading pass reads, taken from a read of an empty store (not maximized,
// so the window bounds are read too).
const std::vector<std::string>& ValueNames() {
    static const std::vector<std::string> names = [] {
        core::MemorySettingsStore store;
        core::Settings s;
        core::ReadSettings(store, kProgramFolder, s);
        return store.Reads;
    }();
    return names;
}

// Plain reading of stored integer text: optional sign, then decimal digits within a signed 32-bit
// integer, or "$" and 1 to 8 hexadecimal digits taken as a 32-bit pattern.
std::optional<int32_t> ReferenceInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (!text.empty() && text[0] == '$') {
        text.remove_prefix(1);
        if (text.empty() || text.size() > 8) return std::nullopt;
        for (char c : text)
            if (!isHex(c)) return std::nullopt;
        const auto bits = static_cast<uint32_t>(std::stoul(std::string(text), nullptr, 16));
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    while (text.size() > 1 && text[0] == '0')
        text.remove_prefix(1);
    if (text.size() > 10) return std::nullopt;
    const int64_t value = (negative ? -1 : 1) * std::stoll(std::string(text));
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

void CheckParse(std::string_view text) {
    if (core::ParseStoredInteger(text) != ReferenceInteger(text))
        Fail("ParseStoredInteger differs from the reference");
}

// Takes bytes from the front of the input; missing bytes read as 0.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t Dword() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }
    std::string Text(size_t length) {
        std::string s;
        while (s.size() < length && !Empty())
            s += static_cast<char>(Byte());
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The input as a sequence of values: a name (an index into ValueNames), a kind, the contents.
core::MemorySettingsStore StoreFrom(Input& in) {
    const std::vector<std::string>& names = ValueNames();
    core::MemorySettingsStore store;
    while (!in.Empty()) {
        const std::string& name = names[in.Byte() % names.size()];
        const uint8_t kind = in.Byte();
        switch (kind % 6) {
        case 0:
            store.SetString(name, in.Text(in.Byte()));
            break;
        case 1:
            store.SetDword(name, in.Dword());
            break;
        case 2:
            store.Values[name] = core::RawValue{core::RawValue::Type::Other, {}, 0};
            break;
        case 3: // a number as decimal text
            store.SetString(name, std::to_string(static_cast<int32_t>(in.Dword())));
            break;
        case 4: { // a number as "$" and hexadecimal digits, maybe signed
            char hex[16];
            std::snprintf(hex, sizeof hex, "%s$%X", (kind & 8) ? "-" : "", in.Dword());
            store.SetString(name, hex);
            break;
        }
        case 5:
            store.Values.erase(name);
            break;
        }
    }
    return store;
}

// What a second read gives for a custom colour entry after WriteSettings: the first 15
// characters of its text, unless the entry is not written (undefined or empty). `kept` is the
// entry a store that already had it still holds then.
std::string AfterWrite(const std::string& entry, const std::string& kept) {
    if (entry.size() < 7 || entry.find("FFFFFFFF") != std::string::npos) return kept;
    return entry.substr(0, 7 + 15);
}

void CheckFirstStart(const core::Settings& s) {
    const core::CategoryTable& table = core::FirstStartCategories();
    for (int n = 1; n <= core::kCategoryCount; ++n) {
        const core::TCatRec& c = s.Categories[n];
        const core::TCatRec& t = table[n];
        if (c.Name != t.Name || c.ForeColor != t.ForeColor || c.BackColor != t.BackColor ||
            (t.Bold && !c.Bold) || (t.Italic && !c.Italic) || (t.Underline && !c.Underline) ||
            (t.Strikethrough && !c.Strikethrough))
            Fail("a first start did not put the first-start table in place");
    }
    if (s.CustomColors[0] != "ColorA=DAFCFB" || s.CustomColors[1] != "ColorB=E9E9E9")
        Fail("a first start did not put custom colours A and B in place");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckParse(std::string_view(reinterpret_cast<const char*>(data), size));
    Input in(data, size);
    core::MemorySettingsStore store = StoreFrom(in);
    for (const auto& [name, value] : store.Values)
        if (value.type == core::RawValue::Type::String) CheckParse(value.text);

    // A first start is category 1 reading as "Not set": missing, not text, or that very text.
    auto name1 = store.Values.find("Name1");
    const bool firstStart = name1 == store.Values.end() ||
                            name1->second.type != core::RawValue::Type::String ||
                            name1->second.text == "Not set";

    core::Settings first;
    if (core::ReadSettings(store, kProgramFolder, first) != firstStart)
        Fail("ReadSettings misreported a first start");
    if (!core::ValidCategory(first.NewItemPriority)) Fail("NewItemPriority outside 1 to 9");
    const core::HotKeySettings hot = core::ReadHotKey(store);
    if (hot.HotCtrl != first.HotCtrl || hot.HotShift != first.HotShift ||
        hot.HotAlt != first.HotAlt || hot.HotVirtKey != first.HotVirtKey)
        Fail("the main form reads another hot key than the list window");
    if (firstStart) CheckFirstStart(first);
    if (first.Maximized &&
        (first.Top != core::kMaximizedTop || first.Left != core::kMaximizedLeft ||
         first.Width != core::kMaximizedWidth || first.Height != core::kMaximizedHeight))
        Fail("a maximized window does not start from the maximized bounds");

    // Written into a fresh store, the settings read back the same, but for custom colours that
    // are not written or are cut to 15 characters. Written over the store they came from, the
    // entries that are not written keep what the store had.
    core::Settings fresh = first, over = first;
    for (size_t i = 0; i < first.CustomColors.size(); ++i) {
        fresh.CustomColors[i] = AfterWrite(first.CustomColors[i], "");
        over.CustomColors[i] = AfterWrite(first.CustomColors[i], first.CustomColors[i]);
    }
    core::MemorySettingsStore empty;
    for (auto [target, expected] : {std::pair{&empty, &fresh}, std::pair{&store, &over}}) {
        core::WriteSettings(*target, first);
        core::Settings again;
        if (core::ReadSettings(*target, kProgramFolder, again))
            Fail("written settings read as a first start");
        if (again != *expected) Fail("written settings read back differently");
    }
    return 0;
}
