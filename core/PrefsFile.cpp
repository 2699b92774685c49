/*
 * Reads and writes the preferences in one section of a Profile, driven by key tables. Each Key
 * pairs a key name with its encoding and a member pointer, so PrefsKeys, WritePrefs, ReadPrefs and
 * HoldsPreferences all walk the same tables in the same order: the single keys, then each
 * category's keys with its number appended, then Theme. MemoryProfile is a map-held Profile that
 * records every write and can be set to throw after a number of writes. Around these sit helpers
 * for the preferences dialog: the auto-save row, the font caption and the custom colour entries.
 */
#include "core/PrefsFile.h"

#include "core/Error.h"
#include "core/SettingsStore.h"
#include "core/Theme.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <variant>

namespace core {

// The row whose interval in kAutoSaveIntervals equals `interval`; an interval the table lacks
// falls back to row 1.
int AutoSaveRow(int32_t interval) {
    for (int row = 0; row < kAutoSaveRows; ++row)
        if (kAutoSaveIntervals[row] == interval) return row;
    return 1;
}

// Two spaces follow the face, then the styles, e.g. ("Arial", 10, true, false) gives "Arial  Bold
// 10pt".
std::string FontCaption(const std::string& face, int32_t points, bool bold, bool italic) {
    std::string caption = face + "  ";
    if (bold) caption += "Bold ";
    if (italic) caption += "Italic ";
    return caption + std::to_string(points) + "pt";
}

PrefsValues ResetValues() {
    PrefsValues v;
    v.Categories = FirstStartCategories();
    return v;
}

// Entries that do not match leave their colour at kUndefinedColor; when two entries name the same
// letter, the later one wins.
CustomColorArray
CustomColorsFromEntries(const std::array<std::string, kCustomColorCount>& entries) {
    CustomColorArray colors;
    colors.fill(kUndefinedColor);
    for (const std::string& e : entries) {
        // "ColorX=" and 1 to 8 hexadecimal digits.
        if (e.size() < 8 || e.size() > 15 || e.compare(0, 5, "Color") != 0 || e[6] != '=') continue;
        // The letter picks the slot: 'A' is 0, so "ColorC=FF" sets colors[2] to 255.
        const int letter = e[5] - 'A';
        if (letter < 0 || letter >= kCustomColorCount) continue;
        // The digits are always read as hexadecimal through the "$" prefix.
        std::optional<int32_t> value = ParsePrefsInteger("$" + e.substr(7));
        if (value) colors[static_cast<size_t>(letter)] = static_cast<uint32_t>(*value);
    }
    return colors;
}

std::array<std::string, kCustomColorCount> CustomColorEntries(const CustomColorArray& colors) {
    std::array<std::string, kCustomColorCount> entries;
    for (int i = 0; i < kCustomColorCount; ++i) {
        char text[24];
        // At least six hex digits, so 255 gives "ColorA=0000FF"; eight digits at most still make
        // 15 characters, which CustomColorsFromEntries reads back.
        std::snprintf(text, sizeof text, "Color%c=%.6X", 'A' + i,
                      static_cast<unsigned>(colors[static_cast<size_t>(i)]));
        entries[static_cast<size_t>(i)] = text;
    }
    return entries;
}

// --- MemoryProfile ---

bool MemoryProfile::NoCase::operator()(const std::string& a, const std::string& b) const {
    // Compares bytes by their lowercase form, so two names that differ only in case are equal in
    // this order.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// nullopt when either the section or the key is absent.
std::optional<std::string> MemoryProfile::ReadValue(const std::string& section,
                                                    const std::string& key) {
    auto s = Sections.find(section);
    if (s == Sections.end()) return std::nullopt;
    auto k = s->second.find(key);
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

void MemoryProfile::WriteValue(const std::string& section, const std::string& key,
                               const std::string& value) {
    // Once Writes holds FailAfter entries, each further write throws before recording anything:
    // with FailAfter 3 the fourth write fails, and Writes and Sections keep exactly the three that
    // succeeded.
    if (FailAfter && Writes.size() >= *FailAfter) throw Error("Unable to write to " + FileName);
    Writes.push_back(section + "/" + key + "=" + value);
    Sections[section][key] = value;
}

// --- value encodings ---

std::optional<int32_t> ParsePrefsInteger(std::string_view text) {
    // Accepts blanks, an optional sign, then decimal or hex with a "0x", "$" or "x" prefix.
    // Example: " -0x00FF" becomes "-$FF" for ParseStoredInteger.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::string sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front();
        text.remove_prefix(1);
    }
    bool hex = false;
    // "0x" is tested before the one-character prefixes so that its '0' is not taken as a decimal
    // digit.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    } else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        hex = true;
        text.remove_prefix(1);
    }
    if (!hex) return ParseStoredInteger(sign + std::string(text));
    // Stored settings take up to 8 hexadecimal digits: leading zeros do not count here.
    while (text.size() > 1 && text[0] == '0')
        text.remove_prefix(1);
    return ParseStoredInteger(sign + "$" + std::string(text));
}

namespace {

enum class Kind { Text, Integer, Boolean, Colour };

// One key of the file: its name (a stem, for the category keys), how its value is encoded and
// the field it belongs to. The default is the field in kDefaults.
template <class Owner> struct Key {
    // The member's type must match kind: Text is a string, Integer and Colour are int32_t, Boolean
    // is bool; any other pairing makes std::get throw.
    const char* name;
    Kind kind;
    std::variant<std::string Owner::*, int32_t Owner::*, bool Owner::*> field;
};

const Key<PrefsValues> kSingleKeys[] = {
    {"FontName", Kind::Text, &PrefsValues::FontName},
    {"FontSize", Kind::Integer, &PrefsValues::FontSize},
    {"NewItemText", Kind::Text, &PrefsValues::NewItemText},
    {"NewItemPriority", Kind::Integer, &PrefsValues::NewItemPriority},
    {"BackColor", Kind::Colour, &PrefsValues::BackColor},
    {"AutoRun", Kind::Boolean, &PrefsValues::AutoRun},
    {"Escape", Kind::Boolean, &PrefsValues::Escape},
    {"HotCtrl", Kind::Boolean, &PrefsValues::HotCtrl},
    {"HotShift", Kind::Boolean, &PrefsValues::HotShift},
    {"HotAlt", Kind::Boolean, &PrefsValues::HotAlt},
    {"HotVirtKey", Kind::Integer, &PrefsValues::HotVirtKey},
    {"Timer", Kind::Integer, &PrefsValues::Timer},
};

// Kept apart from kSingleKeys so it is written and read after all the categories.
const Key<PrefsValues> kThemeKey{"Theme", Kind::Integer, &PrefsValues::Theme};

const Key<TCatRec> kCategoryKeys[] = {
    {"Name", Kind::Text, &TCatRec::Name},
    {"ForeColor", Kind::Colour, &TCatRec::ForeColor},
    {"BackColor", Kind::Colour, &TCatRec::BackColor},
    {"Bold", Kind::Boolean, &TCatRec::Bold},
    {"Italic", Kind::Boolean, &TCatRec::Italic},
    {"Underline", Kind::Boolean, &TCatRec::Underline},
    {"Strikethrough", Kind::Boolean, &TCatRec::Strikethrough},
};

// The defaults of a read: the values of a fresh PrefsValues, whose categories are "Not set",
// black on white.
const PrefsValues kDefaults{};

// Category 0 gives the bare stem; ("Name", 3) gives "Name3".
std::string KeyName(const char* stem, int category) {
    return category ? stem + std::to_string(category) : std::string(stem);
}

template <class Owner>
void WriteKey(Profile& p, const Key<Owner>& k, const std::string& name, const Owner& in) {
    // Colours are written in decimal like integers, booleans as "1" or "0".
    std::string text;
    switch (k.kind) {
    case Kind::Text:
        text = in.*std::get<std::string Owner::*>(k.field);
        break;
    case Kind::Integer:
    case Kind::Colour:
        text = std::to_string(in.*std::get<int32_t Owner::*>(k.field));
        break;
    case Kind::Boolean:
        text = in.*std::get<bool Owner::*>(k.field) ? "1" : "0";
        break;
    }
    p.WriteValue(kPrefsSection, name, text);
}

template <class Owner>
void ReadKey(Profile& p, const Key<Owner>& k, const std::string& name, Owner& out,
             const Owner& defaults) {
    // A missing key takes its default. An unparsable integer or boolean also falls back silently,
    // and any nonzero number is true.
    std::optional<std::string> text = p.ReadValue(kPrefsSection, name);
    switch (k.kind) {
    case Kind::Text: {
        auto f = std::get<std::string Owner::*>(k.field);
        out.*f = text ? *text : defaults.*f;
        break;
    }
    case Kind::Integer: {
        auto f = std::get<int32_t Owner::*>(k.field);
        std::optional<int32_t> n = text ? ParsePrefsInteger(*text) : std::nullopt;
        out.*f = n.value_or(defaults.*f);
        break;
    }
    case Kind::Boolean: {
        auto f = std::get<bool Owner::*>(k.field);
        std::optional<int32_t> n = text ? ParsePrefsInteger(*text) : std::nullopt;
        out.*f = n ? *n != 0 : defaults.*f;
        break;
    }
    case Kind::Colour: {
        auto f = std::get<int32_t Owner::*>(k.field);
        if (!text) {
            out.*f = defaults.*f;
            break;
        }
        std::optional<int32_t> n = ParsePrefsInteger(*text);
        // Only a colour throws on bad text, so a read can stop partway, leaving the fields read
        // before it already changed in `out`.
        if (!n) throw Error("'" + *text + "' is not a valid integer value");
        out.*f = *n;
        break;
    }
    }
}

} // namespace

// Same order as WritePrefs: single keys, then categories 1 to kCategoryCount, then Theme.
std::vector<std::string> PrefsKeys() {
    std::vector<std::string> keys;
    for (const auto& k : kSingleKeys)
        keys.push_back(k.name);
    for (int n = 1; n <= kCategoryCount; ++n)
        for (const auto& k : kCategoryKeys)
            keys.push_back(KeyName(k.name, n));
    keys.push_back(kThemeKey.name);
    return keys;
}

void WritePrefs(Profile& profile, const PrefsValues& values) {
    for (const auto& k : kSingleKeys)
        WriteKey(profile, k, k.name, values);
    // Category slot 0 is never written; categories run from 1.
    for (int n = 1; n <= kCategoryCount; ++n)
        for (const auto& k : kCategoryKeys)
            WriteKey(profile, k, KeyName(k.name, n), values.Categories[n]);
    WriteKey(profile, kThemeKey, kThemeKey.name, values);
}

// Only the text fields are checked; `bytes` is scratch space reused by each call.
bool PrefsFitCodePage(const PrefsValues& values, const CodePage& codePage) {
    std::string bytes;
    auto fits = [&](const std::string& text) { return EncodeCodePage(text, codePage, bytes); };
    if (!fits(values.FontName) || !fits(values.NewItemText)) return false;
    for (int n = 1; n <= kCategoryCount; ++n)
        if (!fits(values.Categories[n].Name)) return false;
    return true;
}

// True as soon as any one known key is present; other keys in the section do not count.
bool HoldsPreferences(Profile& profile) {
    for (const std::string& key : PrefsKeys())
        if (profile.ReadValue(kPrefsSection, key)) return true;
    return false;
}

void ReadPrefs(Profile& profile, PrefsValues& values) {
    for (const auto& k : kSingleKeys)
        ReadKey(profile, k, k.name, values, kDefaults);
    for (int n = 1; n <= kCategoryCount; ++n)
        for (const auto& k : kCategoryKeys)
            ReadKey(profile, k, KeyName(k.name, n), values.Categories[n], kDefaults.Categories[n]);
    ReadKey(profile, kThemeKey, kThemeKey.name, values, kDefaults);
    // A stored theme value is passed through ThemePreferenceFromValue before it is kept, so Theme
    // holds what that function returns for the read value.
    values.Theme = static_cast<int32_t>(ThemePreferenceFromValue(values.Theme));
}

} // namespace core
