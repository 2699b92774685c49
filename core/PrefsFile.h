// What the preferences dialog edits, as plain values: the auto-save rows, the font caption, the
// values Reset puts in place, and the preferences file (its key table and value encodings) over
// an abstract profile file.
#pragma once

#include "core/CodePage.h"
#include "core/Records.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// --- the auto-save box: row r stands for an interval in milliseconds (0: never) ---

inline constexpr int kAutoSaveRows = 6;
inline constexpr int32_t kAutoSaveIntervals[kAutoSaveRows] = {300000,  600000,  1200000,
                                                              1800000, 3600000, 0};
inline constexpr const char* kAutoSaveEntries[kAutoSaveRows] = {
    "Every 5 minutes",  "Every 10 minutes", "Every 20 Minutes",
    "Every 30 Minutes", "Every hour",       "Never"};

// The row of an interval; an interval that is none of the six gives row 1 (10 minutes).
int AutoSaveRow(int32_t interval);

// The caption that describes the list font: the face, two blanks, "Bold " and "Italic " when
// they apply, the point size and "pt" ("MS Sans Serif  10pt").
std::string FontCaption(const std::string& face, int32_t points, bool bold, bool italic);

// The colour picker's sixteen custom colours, A to P, as 0x00BBGGRR; undefined ones hold
// kUndefinedColor.
inline constexpr uint32_t kUndefinedColor = 0xFFFFFFFF;
using CustomColorArray = std::array<uint32_t, kCustomColorCount>;
// From the entries "ColorA=DAFCFB" (the letter picks the colour, the text after "=" is its
// hexadecimal value); a colour without a well-formed entry stays undefined.
CustomColorArray CustomColorsFromEntries(const std::array<std::string, kCustomColorCount>& entries);
// One entry per letter, in letter order: "ColorA=DAFCFB", "ColorC=FFFFFFFF" when undefined.
std::array<std::string, kCustomColorCount> CustomColorEntries(const CustomColorArray& colors);

// Everything the dialog shows that a preferences file holds.
struct PrefsValues {
    std::string FontName = "MS Sans Serif";
    int32_t FontSize = 10;
    std::string NewItemText = "New Item";
    int32_t NewItemPriority = 2; // the category box's row + 1; 0 when no row is selected
    Color BackColor = 16777215;
    bool AutoRun = true;
    bool Escape = false;
    bool HotCtrl = true;
    bool HotShift = false;
    bool HotAlt = false;
    int32_t HotVirtKey = 191; // 0 when the hot key field is empty
    int32_t Timer = 1;        // the auto-save box's row, -1 when no row is selected
    int32_t Theme = 0;        // a ThemePreference (the theme box's row)
    CategoryTable Categories{};

    friend bool operator==(const PrefsValues&, const PrefsValues&) = default;
};

// What Reset puts into the dialog: the values a first start gives.
PrefsValues ResetValues();

// --- the preferences file ---

// The section of the file, the same name as the settings section.
inline constexpr const char* kPrefsSection = "TyvoTodoList";

// An initialisation (profile) file seen through its section-and-key operations.
class Profile {
public:
    virtual ~Profile() = default;
    // The value of a key, with the blanks around it and one pair of matching quotes taken away,
    // at most 2047 characters; nothing when the file, the section or the key is missing. Section
    // and key names match without regard to case.
    virtual std::optional<std::string> ReadValue(const std::string& section,
                                                 const std::string& key) = 0;
    // Writes key=value where the key stands, else at the end of its section (a missing section at
    // the end of the file, a missing file created); the rest of the file stays. Throws Error
    // "Unable to write to <file>" when the file cannot be written.
    virtual void WriteValue(const std::string& section, const std::string& key,
                            const std::string& value) = 0;
};

// A profile in memory, for tests: one map of values per section, names without regard to case.
// Values are kept and given back as they are (no blanks or quotes taken away).
class MemoryProfile final : public Profile {
public:
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Section = std::map<std::string, std::string, NoCase>;
    std::map<std::string, Section, NoCase> Sections;
    std::vector<std::string> Writes;     // "section/key=value" in the order written
    std::optional<size_t> FailAfter;     // writing fails once this many writes were made
    std::string FileName = "Memory.tyf"; // for the error text

    std::optional<std::string> ReadValue(const std::string& section,
                                         const std::string& key) override;
    void WriteValue(const std::string& section, const std::string& key,
                    const std::string& value) override;
};

// A number in a preferences file: optional blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after them; it must fit in
// 32 bits (hexadecimal as a 32-bit pattern, decimal as a signed 32-bit integer).
std::optional<int32_t> ParsePrefsInteger(std::string_view text);

// The 76 keys in file order: the twelve single keys, then the seven keys of each category with
// its number appended, category by category, then "Theme" (last: a file from an older version,
// without it, reads as "Use the Windows setting").
std::vector<std::string> PrefsKeys();

// Writes every key in file order. A failed write throws (Profile::WriteValue) and ends the pass
// at that key; the keys written before it stay.
void WritePrefs(Profile& profile, const PrefsValues& values);

// Whether every text of the values (the font's name, the text of new items, the nine category
// names) fits the code page, so that a preferences file in the code page carries them whole; when
// one does not, the file must be one that keeps every character (UTF-16 with its mark, which the
// Windows profile functions read and write as such).
bool PrefsFitCodePage(const PrefsValues& values, const CodePage& codePage);

// Whether the profile is a preferences file: its section holds at least one of the keys. Reading
// any other file would put every default in place (nine categories "Not set").
bool HoldsPreferences(Profile& profile);

// Reads every key in file order into `values`, each key overwriting its field with the value read
// or the key's default: integers and booleans leniently (a missing, empty or malformed value gives
// the default; a "Theme" other than 0 to 2 gives 0), colours strictly (a missing key gives the
// default; an empty or malformed value throws Error "'<text>' is not a valid integer value" and
// ends the pass there, the fields read before it keeping what was read), text as it stands. The
// defaults are the file's own: nine categories "Not set", black on white.
void ReadPrefs(Profile& profile, PrefsValues& values);

} // namespace core
