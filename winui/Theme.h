// The one place that decides the theme the program's windows draw in (light, dark or a contrast
// theme) and gives the colours they draw with; seams for tests; telling every window of a change.
#pragma once

#include "core/Theme.h"

#include <windows.h>

namespace winui {

// What the theme asks of Windows. Tests install their own: Wine refuses SPI_SETHIGHCONTRAST, and
// without a window manager no title bar is drawn.
class ThemeSystem {
public:
    virtual ~ThemeSystem() = default;
    // The app mode: "AppsUseLightTheme" in the current user's Themes\Personalize key (under
    // Software\Microsoft\Windows\CurrentVersion), true when missing (no dark mode: older Windows).
    virtual bool AppsUseLightTheme();
    // Whether a contrast theme is on (SPI_GETHIGHCONTRAST, HCF_HIGHCONTRASTON).
    virtual bool HighContrast();
    // The title bar light or dark: DwmSetWindowAttribute with DWMWA_USE_IMMERSIVE_DARK_MODE (20),
    // and 19, the number the Windows 10 builds before 20H1 used, where 20 is refused.
    virtual void SetDarkTitleBar(HWND window, bool dark);
};

// Installs the seam (nullptr: Windows itself) and reads the theme again.
void SetThemeSystem(ThemeSystem* system);

// The theme in force, and the preference it was decided from.
core::ThemeKind CurrentTheme();
core::ThemePreference ThemePreferenceInForce();
// Sets the preference (the Appearance page's "Theme"); windows redraw when the theme changes.
void SetThemePreference(core::ThemePreference preference);
// Reads Windows' app mode and contrast setting again. When the theme in force changed, or when
// contrast colours may have (contrastColorsChanged, on WM_SYSCOLORCHANGE in a contrast theme),
// every window of the thread is told (Form::ThemeChanged). Returns whether it was told.
bool RefreshTheme(bool contrastColorsChanged = false);

// The colours the windows draw with, by what they are for. The light theme gives exactly the
// colours the windows had before themes; a contrast theme gives system colours only.
enum class ThemeRole {
    Window,          // edits, lists, the tree
    WindowText,      // text on Window
    Face,            // dialogs, the toolbar, buttons
    FaceText,        // text on Face
    GrayText,        // disabled text
    Border,          // frames and separators
    Panel,           // the preferences' page panel, the about box
    PanelText,       // text on Panel
    PageRow,         // a row of the preferences' page list
    SelectedRow,     // the selected row of the page list
    SelectedRowText, // text on SelectedRow
    HotRow,          // the page-list row under the pointer
    Heading,         // headings on Panel
    Link,            // links
    Warning,         // warnings on Panel
};
COLORREF ThemeColor(ThemeRole role);
// A solid brush of ThemeColor(role), owned by the theme; valid until the theme changes.
HBRUSH ThemeBrush(ThemeRole role);

// What a category's stored colours are shown as. Light: the stored colours (faded halfway to
// white for a cut item). Dark: core::DarkCategoryColors on the theme's window colours (a cut
// item faded halfway to the theme's background). Contrast: window text on window, grey text for a
// cut item, whatever is stored.
core::ColorPair ShownCategoryColors(core::Color fore, core::Color back, bool cut);
// The tree's background for the stored "BackColor".
COLORREF ShownBackground(core::Color stored);

// Puts the theme in force on a top-level window: its title bar through the seam (only once a
// window has been dark, so the light theme makes no call at all), and its child controls' system
// parts where the theme is or was dark: the "DarkMode_Explorer" visual style for push buttons,
// scroll bars and the tree view; no visual style for edits, combo and list boxes and check boxes,
// which then show the colours of WM_CTLCOLOR*; back to their own styles in the light theme.
void ApplyThemeToWindow(HWND window);

// For the window procedure of a parent of controls (forms, panels, dialogs): the colours of a
// WM_CTLCOLOR* message in the dark theme. Returns nullptr (do as before) in the light and
// contrast themes, where the system's colours are the theme's.
HBRUSH ThemedControlColor(UINT msg, HDC dc, ThemeRole background = ThemeRole::Face);

// For a dialog procedure (DialogBoxIndirect, CreateDialogIndirect): the dark theme's colours for
// WM_CTLCOLOR* (the dialog's own background too), and the theme read again on WM_SETTINGCHANGE and
// WM_SYSCOLORCHANGE. Returns true with the procedure's result when it handled the message. Call
// ApplyThemeToWindow at WM_INITDIALOG.
bool ThemedDialogMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result);
// What a top-level window does with WM_SETTINGCHANGE and WM_SYSCOLORCHANGE: reads the theme again
// when the app mode ("ImmersiveColorSet") or the contrast setting changed.
void NoteSettingChange(UINT msg, WPARAM wp, LPARAM lp);

} // namespace winui
