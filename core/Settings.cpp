/*
 * Reads and writes every stored setting through a table of Field entries, each pairing a value
 * name and kind with a pointer to the member it fills, so one ReadField or WriteField pass serves
 * both Settings and the per-category TCatRec records. ReadSettings walks kReadOrder, then the
 * custom colours, then each category's seven values, then Theme, calling the optional hook after
 * each value. WriteSettings walks the same groups in the same order, using kWriteOrder for the
 * first group. The window bounds are skipped on reading when Maximized has already read true, and
 * the first-start table is applied only after everything has been read.
 */
#include "core/Settings.h"

#include "core/Theme.h"

#include <variant>

namespace core {

namespace {

// Picks the SettingsStore read and write calls for a field; Integer and Colour differ only in
// those calls, not in the member type.
enum class Kind { String, Integer, Boolean, Colour };

// One stored value: its name (or name stem, for the category values), its kind and the member
// of Owner it mirrors. The default is that member in the defaults.
template <class Owner> struct Field {
    const char* name;
    Kind kind;
    // Colour fields must point at an int32_t member (Color), because ReadField and WriteField take
    // the int32_t alternative for both Integer and Colour; a member whose alternative does not
    // match the kind makes std::get throw std::bad_variant_access.
    std::variant<std::string Owner::*, int32_t Owner::*, bool Owner::*> member;
};

using SettingsField = Field<Settings>;
using CategoryField = Field<TCatRec>;

// The name is passed apart from f.name so that category values can add their number to the stem;
// the default is the same member read from defaults.
template <class Owner>
void ReadField(SettingsStore& store, const Field<Owner>& f, const std::string& name, Owner& out,
               const Owner& defaults) {
    switch (f.kind) {
    case Kind::String: {
        auto m = std::get<std::string Owner::*>(f.member);
        out.*m = store.ReadString(name, defaults.*m);
        break;
    }
    case Kind::Integer: {
        auto m = std::get<int32_t Owner::*>(f.member);
        out.*m = store.ReadInteger(name, defaults.*m);
        break;
    }
    case Kind::Colour: {
        auto m = std::get<int32_t Owner::*>(f.member);
        out.*m = store.ReadColor(name, defaults.*m);
        break;
    }
    case Kind::Boolean: {
        auto m = std::get<bool Owner::*>(f.member);
        out.*m = store.ReadBool(name, defaults.*m);
        break;
    }
    }
}

// Writes the member's current value under the given name; a refused write throws out of here and
// ends the caller's pass.
template <class Owner>
void WriteField(SettingsStore& store, const Field<Owner>& f, const std::string& name,
                const Owner& in) {
    switch (f.kind) {
    case Kind::String:
        store.WriteString(name, in.*std::get<std::string Owner::*>(f.member));
        break;
    case Kind::Integer:
        store.WriteInteger(name, in.*std::get<int32_t Owner::*>(f.member));
        break;
    case Kind::Colour:
        store.WriteColor(name, in.*std::get<int32_t Owner::*>(f.member));
        break;
    case Kind::Boolean:
        store.WriteBool(name, in.*std::get<bool Owner::*>(f.member));
        break;
    }
}

// Members of the ListValues base, as members of Settings.
constexpr std::string Settings::*kNewItemText = &Settings::NewItemText;
constexpr int32_t Settings::*kNewItemPriority = &Settings::NewItemPriority;

const SettingsField kFontName{"FontName", Kind::String, &Settings::FontName};
const SettingsField kFontSize{"FontSize", Kind::Integer, &Settings::FontSize};
const SettingsField kTop{"Top", Kind::Integer, &Settings::Top};
const SettingsField kLeft{"Left", Kind::Integer, &Settings::Left};
const SettingsField kWidth{"Width", Kind::Integer, &Settings::Width};
const SettingsField kHeight{"Height", Kind::Integer, &Settings::Height};
const SettingsField kMaximized{"Maximized", Kind::Boolean, &Settings::Maximized};
const SettingsField kShowToolBar{"ShowToolBar", Kind::Boolean, &Settings::ShowToolBar};
const SettingsField kShowFilename{"ShowFilename", Kind::Boolean, &Settings::ShowFilename};
const SettingsField kOptionsPage{"OptionsPage", Kind::Integer, &Settings::OptionsPage};
const SettingsField kOptionsTop{"OptionsTop", Kind::Integer, &Settings::OptionsTop};
const SettingsField kOptionsLeft{"OptionsLeft", Kind::Integer, &Settings::OptionsLeft};
const SettingsField kCurrentFile{"CurrentFile", Kind::String, &Settings::CurrentFile};
// The converted pointers are used here because &Settings::NewItemText alone has a ListValues
// member-pointer type, which matches none of the variant's Settings alternatives.
const SettingsField kNewItemTextField{"NewItemText", Kind::String, kNewItemText};
const SettingsField kNewItemPriorityField{"NewItemPriority", Kind::Integer, kNewItemPriority};
const SettingsField kOpenDir1{"OpenDir1", Kind::String, &Settings::OpenDir1};
const SettingsField kOpenDir2{"OpenDir2", Kind::String, &Settings::OpenDir2};
const SettingsField kSaveDir1{"SaveDir1", Kind::String, &Settings::SaveDir1};
const SettingsField kSaveDir2{"SaveDir2", Kind::String, &Settings::SaveDir2};
const SettingsField kBackColor{"BackColor", Kind::Colour, &Settings::BackColor};
const SettingsField kAutoRun{"AutoRun", Kind::Boolean, &Settings::AutoRun};
const SettingsField kHotCtrl{"HotCtrl", Kind::Boolean, &Settings::HotCtrl};
const SettingsField kHotShift{"HotShift", Kind::Boolean, &Settings::HotShift};
const SettingsField kHotAlt{"HotAlt", Kind::Boolean, &Settings::HotAlt};
const SettingsField kHotVirtKey{"HotVirtKey", Kind::Integer, &Settings::HotVirtKey};
const SettingsField kEscape{"Escape", Kind::Boolean, &Settings::Escape};
const SettingsField kTimer{"Timer", Kind::Integer, &Settings::Timer};
const SettingsField kTopItem{"TopItem", Kind::Integer, &Settings::TopItem};
// Read and written after everything else, so that a store written by an older version (which
// neither reads nor writes it) keeps every other value in its place.
const SettingsField kTheme{"Theme", Kind::Integer, &Settings::Theme};

// The window bounds, read only when the window was not stored as maximized.
bool IsBound(const SettingsField* f) {
    // Compares addresses, so only these four table entries count, not other fields with the same
    // names.
    return f == &kTop || f == &kLeft || f == &kWidth || f == &kHeight;
}

// The reading order, up to the custom colours.
const SettingsField* const kReadOrder[] = {
    &kFontName,    &kFontSize,   &kCurrentFile, &kMaximized,        &kTop,
    &kLeft,        &kWidth,      &kHeight,      &kShowToolBar,      &kShowFilename,
    &kOptionsPage, &kOptionsTop, &kOptionsLeft, &kNewItemTextField, &kNewItemPriorityField,
    &kOpenDir1,    &kOpenDir2,   &kSaveDir1,    &kSaveDir2,         &kBackColor,
    &kAutoRun,     &kHotCtrl,    &kHotShift,    &kHotAlt,           &kHotVirtKey,
    &kEscape,      &kTimer,      &kTopItem,
};

// The writing order, up to the custom colours.
const SettingsField* const kWriteOrder[] = {
    &kFontName,
    &kFontSize,
    &kTop,
    &kLeft,
    &kWidth,
    &kHeight,
    &kShowToolBar,
    &kShowFilename,
    &kOptionsPage,
    &kOptionsTop,
    &kOptionsLeft,
    &kCurrentFile,
    &kNewItemTextField,
    &kNewItemPriorityField,
    &kOpenDir1,
    &kOpenDir2,
    &kSaveDir1,
    &kSaveDir2,
    &kBackColor,
    &kAutoRun,
    &kHotCtrl,
    &kHotShift,
    &kHotAlt,
    &kHotVirtKey,
    &kEscape,
    &kMaximized,
    &kTimer,
    &kTopItem,
};

// The seven values of each category, stored under the stem followed by the category number;
// the same order for reading and writing.
const CategoryField kCategoryFields[] = {
    {"Name", Kind::String, &TCatRec::Name},
    {"ForeColor", Kind::Colour, &TCatRec::ForeColor},
    {"BackColor", Kind::Colour, &TCatRec::BackColor},
    {"Bold", Kind::Boolean, &TCatRec::Bold},
    {"Italic", Kind::Boolean, &TCatRec::Italic},
    {"Underline", Kind::Boolean, &TCatRec::Underline},
    {"Strikethrough", Kind::Boolean, &TCatRec::Strikethrough},
};

// i = 0 gives "ColorA", i = 2 gives "ColorC"; the letter is 'A' plus the index.
std::string CustomColorName(int i) {
    return std::string("Color") + static_cast<char>('A' + i);
}

// "ColorA=" : the shortest entry that has a value name and a place for its text.
constexpr size_t kCustomColorPrefix = 7;

} // namespace

// The folder is joined by plain concatenation, so "dir/" gives "dir/Default.tyl" and the four
// folders are "dir/".
Settings DefaultSettings(const std::string& programFolder) {
    Settings s;
    s.CurrentFile = programFolder + "Default.tyl";
    s.OpenDir1 = s.OpenDir2 = s.SaveDir1 = s.SaveDir2 = programFolder;
    return s;
}

// Categories is indexed from 1 here and in the read and write loops below.
bool IsFirstStart(const ListValues& values) {
    return values.Categories[1].Name == "Not set";
}

bool ReadSettings(SettingsStore& store, const std::string& programFolder, Settings& s,
                  const SettingReadHook& onRead) {
    return ReadSettings(store, DefaultSettings(programFolder), s, onRead);
}

bool ReadSettings(SettingsStore& store, const Settings& defaults, Settings& s,
                  const SettingReadHook& onRead) {
    // Called after each value, so the hook sees the settings read so far, including any correction
    // made to that value.
    auto done = [&](std::string_view name) {
        if (onRead) onRead(name, s);
    };

    for (const SettingsField* f : kReadOrder) {
        // Relies on Maximized coming before Top, Left, Width and Height in kReadOrder; before it
        // is read, s.Maximized is whatever the caller passed in.
        if (IsBound(f) && s.Maximized) continue;
        ReadField(store, *f, f->name, s, defaults);
        // Replacing the bounds before done() runs means the hook sees the kMaximized* bounds when
        // it is told "Maximized".
        if (f == &kMaximized && s.Maximized) {
            s.Top = kMaximizedTop;
            s.Left = kMaximizedLeft;
            s.Width = kMaximizedWidth;
            s.Height = kMaximizedHeight;
        }
        // Corrected before the hook sees it, so a stored 0 or 12 reaches the hook as 2.
        if (f == &kNewItemPriorityField && !ValidCategory(s.NewItemPriority)) s.NewItemPriority = 2;
        done(f->name);
    }

    for (int i = 0; i < kCustomColorCount; ++i) {
        const std::string name = CustomColorName(i);
        // Only a present text value replaces the entry, kept whole as "ColorA=<text>" for
        // WriteSettings to split; a missing one leaves the entry as s already held it, not the
        // default.
        if (std::optional<std::string> text = store.ReadOptionalString(name))
            s.CustomColors[i] = name + "=" + *text;
        done(name);
    }

    // Names run Name1, ForeColor1, ..., Strikethrough1, then Name2, and so on through category
    // kCategoryCount.
    for (int n = 1; n <= kCategoryCount; ++n) {
        for (const CategoryField& f : kCategoryFields) {
            const std::string name = f.name + std::to_string(n);
            ReadField(store, f, name, s.Categories[n], defaults.Categories[n]);
            done(name);
        }
    }

    ReadField(store, kTheme, kTheme.name, s, defaults);
    // The stored integer is turned into a ThemePreference and back, so s.Theme holds that
    // function's result rather than the raw value.
    s.Theme = static_cast<int32_t>(ThemePreferenceFromValue(s.Theme));
    done(kTheme.name);

    // Checked only after all categories are read, so a store that sets category 1's name avoids
    // the first-start table.
    if (!IsFirstStart(s)) return false;
    ApplyFirstStart(s);
    return true;
}

void WriteSettings(SettingsStore& store, const Settings& s) {
    for (const SettingsField* f : kWriteOrder)
        WriteField(store, *f, f->name, s);

    // For "ColorA=12345" the value name is "ColorA" and the text "12345"; "ColorA=" itself writes
    // an empty text, and text past 15 characters is cut.
    for (const std::string& entry : s.CustomColors) {
        if (entry.size() < kCustomColorPrefix || entry.find("FFFFFFFF") != std::string::npos)
            continue;
        store.WriteString(entry.substr(0, kCustomColorPrefix - 1),
                          entry.substr(kCustomColorPrefix, 15));
    }

    for (int n = 1; n <= kCategoryCount; ++n) {
        for (const CategoryField& f : kCategoryFields)
            WriteField(store, f, f.name + std::to_string(n), s.Categories[n]);
    }
    // Written last, as it is read last.
    WriteField(store, kTheme, kTheme.name, s);
}

// Uses the HotKeySettings defaults, not any Settings defaults, and reads nothing else.
HotKeySettings ReadHotKey(SettingsStore& store) {
    const HotKeySettings defaults;
    HotKeySettings h;
    h.HotCtrl = store.ReadBool("HotCtrl", defaults.HotCtrl);
    h.HotShift = store.ReadBool("HotShift", defaults.HotShift);
    h.HotAlt = store.ReadBool("HotAlt", defaults.HotAlt);
    h.HotVirtKey = store.ReadInteger("HotVirtKey", defaults.HotVirtKey);
    return h;
}

} // namespace core
