// Every stored setting with its default, and the passes that read and write them all.
#pragma once

#include "core/Records.h"
#include "core/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {

// The settings mirrors of the list window, each named after its stored value, with the defaults
// a store without them gives. The list-wide values (Categories, NewItemPriority, NewItemText,
// CustomColors) come from ListValues.
struct Settings : ListValues {
    std::string FontName = "MS Sans Serif";
    int32_t FontSize = 10;
    int32_t Top = 50;
    int32_t Left = 50;
    int32_t Width = 350;
    int32_t Height = 450;
    bool Maximized = false;
    bool ShowToolBar = true;
    bool ShowFilename = true;
    int32_t OptionsPage = 0;
    int32_t OptionsTop = 150;
    int32_t OptionsLeft = 150;
    std::string CurrentFile; // default: program folder + "Default.tyl"
    std::string OpenDir1;    // the four folders default to the program folder
    std::string OpenDir2;
    std::string SaveDir1;
    std::string SaveDir2;
    Color BackColor = 0xFFFFFF;
    bool AutoRun = true;
    bool HotCtrl = true;
    bool HotShift = false;
    bool HotAlt = false;
    int32_t HotVirtKey = 191;
    bool Escape = false;
    int32_t Timer = 600000; // autosave interval in ms, 0 for never
    int32_t TopItem = 0;    // absolute index of the top item, -1 for an empty list
    int32_t Theme = 0;      // a ThemePreference: 0 the Windows setting, 1 light, 2 dark

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The bounds a window stored as maximized starts from (it is then maximized).
inline constexpr int32_t kMaximizedTop = 100;
inline constexpr int32_t kMaximizedLeft = 100;
inline constexpr int32_t kMaximizedWidth = 350;
inline constexpr int32_t kMaximizedHeight = 450;

// The defaults; programFolder ends with a path separator.
Settings DefaultSettings(const std::string& programFolder);

// Called after each value is read, with its name ("FontName", "ColorA", "Name1", ...) and the
// settings read so far, so the window can apply each value as it comes. When "Maximized" reads
// true, Top, Left, Width and Height are not read: they hold the kMaximized* bounds when the hook
// sees "Maximized".
using SettingReadHook = std::function<void(std::string_view name, const Settings& settings)>;

// Reads every value in the reading order, each falling back to its default. A "NewItemPriority"
// outside 1 to 9 reads as 2; a "Theme" other than 0 to 2 as 0; colour text that is not a number
// reads as the value's default. Then, when category 1's name is "Not set", puts the first-start
// table in place and returns true (the caller then writes the autorun values); otherwise returns
// false.
bool ReadSettings(SettingsStore& store, const std::string& programFolder, Settings& settings,
                  const SettingReadHook& onRead = {});
// The same with the defaults given (DefaultSettings with another default list, say).
bool ReadSettings(SettingsStore& store, const Settings& defaults, Settings& settings,
                  const SettingReadHook& onRead = {});

// Writes every value in the writing order. A custom colour entry is written unless it contains
// "FFFFFFFF" (undefined) or is shorter than "ColorA=" (empty): the value name is its first 6
// characters, the text its characters from the 8th on, at most 15. A refused write throws
// SetDataFailed and the values after it are not written.
void WriteSettings(SettingsStore& store, const Settings& settings);

// True when the category table is the one a store without settings gives: category 1 "Not set".
bool IsFirstStart(const ListValues& values);

// The hot key values the hidden main form reads at start-up.
struct HotKeySettings {
    bool HotCtrl = true;
    bool HotShift = false;
    bool HotAlt = false;
    int32_t HotVirtKey = 191;
};
HotKeySettings ReadHotKey(SettingsStore& store);

} // namespace core
