// The themes the windows draw in (light, dark, contrast), which one is in force, the dark
// theme's colours, and the rule that shows a category's stored colours in the dark theme.
#pragma once

#include "core/Records.h"

#include <cstdint>

namespace core {

// The "Theme" preference, stored as this number.
enum class ThemePreference : int32_t { System = 0, Light = 1, Dark = 2 };
// A stored number as a preference: anything but 1 and 2 follows the system.
ThemePreference ThemePreferenceFromValue(int32_t value);

enum class ThemeKind { Light, Dark, Contrast };

// A contrast theme wins over everything; then the preference; "Use the Windows setting" follows
// the app mode.
ThemeKind ThemeInForce(ThemePreference preference, bool appsUseLightTheme, bool highContrast);

// The dark theme's colours (0x00BBGGRR). Text colours reach 4.5:1 on the backgrounds they are
// drawn on.
namespace dark {
inline constexpr Color kWindow = 0x202020;        // tree, edits, lists
inline constexpr Color kWindowText = 0xF0F0F0;    // text on kWindow
inline constexpr Color kFace = 0x2B2B2B;          // dialogs, toolbar, buttons
inline constexpr Color kFaceText = 0xF0F0F0;      // text on kFace
inline constexpr Color kGrayText = 0xA0A0A0;      // disabled text on kFace
inline constexpr Color kPanel = 0x333333;         // the preferences dialog's page panel
inline constexpr Color kHighlight = 0x8A4D00;     // selected rows (0x004D8A: a deep blue)
inline constexpr Color kHighlightText = 0xFFFFFF; // text on kHighlight
inline constexpr Color kHotRow = 0x403830;        // a row under the pointer
inline constexpr Color kHeading = 0xFFC890;       // headings (a light blue)
inline constexpr Color kLink = 0xFFB070;          // links (a light blue)
inline constexpr Color kWarning = 0x8080FF;       // warnings (a light red)
inline constexpr Color kBorder = 0x5A5A5A;        // frames and separators
} // namespace dark

// WCAG's relative luminance (0 to 1) and contrast ratio (1 to 21) of plain RGB colours; a top
// byte is ignored.
double RelativeLuminance(Color color);
double ContrastRatio(Color a, Color b);
// The least ratio text should have on its background.
inline constexpr double kLegibleContrast = 4.5;

// A category's colours as shown.
struct ColorPair {
    Color fore = 0;
    Color back = 0xFFFFFF;
    friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

// A stored background in the dark theme: white is the theme's background (themeBack); any other
// light colour (HSL lightness above one half) keeps its hue and saturation and has its lightness
// mirrored (L becomes 1 - L); a dark colour stays.
Color DarkBackground(Color back, Color themeBack);

// The dark-theme rule for a category's stored pair. The background as DarkBackground says. The
// text: black is the theme's text (themeText); any other dark colour (lightness below one half)
// has its lightness mirrored, keeping hue and saturation; a light one stays. Then, while the text
// is below 4.5:1 on the shown background, its lightness is raised (hue and saturation kept) until
// it reaches 4.5:1; should even white fall short, the background's lightness is lowered until it
// does. Stored colours are never changed: this only computes what is shown.
ColorPair DarkCategoryColors(ColorPair stored, Color themeText, Color themeBack);

// A cut item in the dark theme: both shown colours moved halfway towards the theme's background,
// as the light theme fades towards white.
Color FadeToward(Color color, Color target);

} // namespace core
