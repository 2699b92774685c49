/*
 * Keeps the theme in one function-local State: the test seam, the preference, the decided
 * ThemeKind and a lazily filled brush per role. CurrentTheme decides the kind once; RefreshTheme
 * decides again and, on a change, deletes the brushes and walks the thread's top-level windows,
 * letting a Form handle it and re-theming and redrawing any other. Colours come from fixed light
 * values, core::dark constants or system colours, by kind.
 */
#include "winui/Theme.h"

#include "winui/Form.h"
#include "winui/SystemLibrary.h"

#include <commctrl.h>

#include <array>
#include <string>

namespace winui {

namespace {

using core::ThemeKind;

ThemeSystem& RealSystem() {
    static ThemeSystem real;
    return real;
}

// Built on first use; system starts at the real Windows seam and kind at Light until Decide runs.
struct State {
    ThemeSystem* system = &RealSystem();
    core::ThemePreference preference = core::ThemePreference::System;
    ThemeKind kind = ThemeKind::Light;
    bool read = false; // Windows' settings read at least once
    // One cached brush per ThemeRole, indexed by the role's value; an empty slot means not yet
    // created.
    std::array<HBRUSH, 16> brushes{};
};

State& S() {
    static State s;
    return s;
}

// Deleting every cached brush makes ThemeBrush create new ones in the new colours; brushes handed
// out earlier become invalid.
void DropBrushes() {
    for (HBRUSH& b : S().brushes) {
        if (b) ::DeleteObject(b);
        b = nullptr;
    }
}

ThemeKind Decide() {
    State& s = S();
    return core::ThemeInForce(s.preference, s.system->AppsUseLightTheme(),
                              s.system->HighContrast());
}

void EnsureRead() {
    State& s = S();
    if (s.read) return;
    s.read = true;
    s.kind = Decide();
}

// The comma puts both calls in the else branch: a window that is not a Form gets the theme
// applied, then a full redraw. TRUE continues the enumeration.
BOOL CALLBACK TellWindow(HWND hwnd, LPARAM) {
    if (Form* form = Form::FromHandle(hwnd))
        form->ThemeChanged();
    else
        ApplyThemeToWindow(hwnd),
            ::RedrawWindow(hwnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

void TellEveryWindow() {
    DropBrushes();
    ::EnumThreadWindows(::GetCurrentThreadId(), TellWindow, 0);
}

// Mostly system colours; a hex COLORREF such as 0xECF2F4 is in 0x00BBGGRR order.
COLORREF Light(ThemeRole role) {
    switch (role) {
    case ThemeRole::Window:
        return ::GetSysColor(COLOR_WINDOW);
    case ThemeRole::WindowText:
        return ::GetSysColor(COLOR_WINDOWTEXT);
    case ThemeRole::Face:
        return ::GetSysColor(COLOR_BTNFACE);
    case ThemeRole::FaceText:
        return ::GetSysColor(COLOR_BTNTEXT);
    case ThemeRole::GrayText:
        return ::GetSysColor(COLOR_GRAYTEXT);
    case ThemeRole::Border:
        return ::GetSysColor(COLOR_BTNSHADOW);
    case ThemeRole::Panel:
        return 0xECF2F4; // a warm pale grey
    case ThemeRole::PanelText:
        return ::GetSysColor(COLOR_WINDOWTEXT);
    case ThemeRole::PageRow:
        return RGB(255, 255, 255);
    case ThemeRole::SelectedRow:
        return 0xFFE1C4; // a pale blue
    case ThemeRole::SelectedRowText:
        return RGB(0, 0, 0);
    case ThemeRole::HotRow:
        return 0xFFF4EC; // a paler tint of the selected row's blue
    case ThemeRole::Heading:
        return RGB(0, 0, 128);
    case ThemeRole::Link:
        return RGB(0, 0, 255);
    case ThemeRole::Warning:
        return RGB(176, 0, 0);
    }
    return 0;
}

COLORREF Dark(ThemeRole role) {
    using namespace core::dark;
    switch (role) {
    case ThemeRole::Window:
        return kWindow;
    case ThemeRole::WindowText:
        return kWindowText;
    case ThemeRole::Face:
        return kFace;
    case ThemeRole::FaceText:
        return kFaceText;
    case ThemeRole::GrayText:
        return kGrayText;
    case ThemeRole::Border:
        return kBorder;
    case ThemeRole::Panel:
        return kPanel;
    case ThemeRole::PanelText:
        return kFaceText;
    case ThemeRole::PageRow:
        return kWindow;
    case ThemeRole::SelectedRow:
        return kHighlight;
    case ThemeRole::SelectedRowText:
        return kHighlightText;
    case ThemeRole::HotRow:
        return kHotRow;
    case ThemeRole::Heading:
        return kHeading;
    case ThemeRole::Link:
        return kLink;
    case ThemeRole::Warning:
        return kWarning;
    }
    return 0;
}

// The system colour index a contrast theme uses per role, so every colour follows the user's
// contrast scheme.
int ContrastIndex(ThemeRole role) {
    switch (role) {
    case ThemeRole::Window:
    case ThemeRole::Panel:
    case ThemeRole::PageRow:
    case ThemeRole::HotRow:
        return COLOR_WINDOW;
    case ThemeRole::WindowText:
    case ThemeRole::PanelText:
    case ThemeRole::Heading:
    case ThemeRole::Warning:
        return COLOR_WINDOWTEXT;
    case ThemeRole::Face:
        return COLOR_BTNFACE;
    case ThemeRole::FaceText:
        return COLOR_BTNTEXT;
    case ThemeRole::GrayText:
        return COLOR_GRAYTEXT;
    case ThemeRole::Border:
        return COLOR_WINDOWFRAME;
    case ThemeRole::SelectedRow:
        return COLOR_HIGHLIGHT;
    case ThemeRole::SelectedRowText:
        return COLOR_HIGHLIGHTTEXT;
    case ThemeRole::Link:
        return COLOR_HOTLIGHT;
    }
    return COLOR_WINDOW;
}

// Set on a window while it is dark, so ApplyThemeToWindow knows to restore it once the theme turns
// light.
constexpr wchar_t kDarkProp[] = L"TyvoDarkTheme";

using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// lp is nonzero for dark and zero to return to light; the class name is read into at most 32
// characters.
BOOL CALLBACK ThemeChild(HWND child, LPARAM lp) {
    static SystemFunction<SetWindowThemeFn> setWindowTheme{L"uxtheme.dll", "SetWindowTheme"};
    wchar_t cls[32] = {};
    ::GetClassNameW(child, cls, 32);
    const std::wstring name = cls;
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    const bool pushButton = name == L"Button" && ((style & BS_TYPEMASK) == BS_PUSHBUTTON ||
                                                  (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    // Push buttons, scroll bars and the tree take the system's dark visual style. Edits, combo and
    // list boxes, check boxes and static text are drawn without visual styles in the dark theme,
    // so that the colours their parent gives (WM_CTLCOLOR*) are the ones shown: a styled edit or
    // check box draws its own light field or black text.
    const bool styled = pushButton || name == L"ScrollBar" || name == WC_TREEVIEWW;
    const bool plain = !styled && (name == L"Edit" || name == L"ComboBox" || name == L"ListBox" ||
                                   name == L"Button" || name == L"msctls_hotkey32");
    // Other classes, such as static text, are left as they are; TRUE continues through every
    // child.
    if (!styled && !plain) return TRUE;
    if (lp == 0)
        setWindowTheme(child, nullptr, nullptr); // the window's own visual style again
    else if (styled)
        setWindowTheme(child, L"DarkMode_Explorer", nullptr);
    else
        setWindowTheme(child, L"", L""); // no visual style
    return TRUE;
}

} // namespace

bool ThemeSystem::AppsUseLightTheme() {
    DWORD value = 1, size = sizeof value, type = 0;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                        KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return true;
    const LONG r = ::RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type,
                                      reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    // Each failure answers light: a missing key, a failed or oversized read, or a non-DWORD; only
    // a stored DWORD 0 means dark.
    return r != ERROR_SUCCESS || type != REG_DWORD || value != 0;
}

bool ThemeSystem::HighContrast() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) &&
           (hc.dwFlags & HCF_HIGHCONTRASTON);
}

void ThemeSystem::SetDarkTitleBar(HWND window, bool dark) {
    static SystemFunction<DwmSetWindowAttributeFn> setAttribute{L"dwmapi.dll",
                                                                "DwmSetWindowAttribute"};
    // When dwmapi.dll is missing the call returns a value-initialised HRESULT of 0, which is S_OK,
    // so no second attempt is made.
    const BOOL value = dark;
    if (FAILED(setAttribute(window, 20, &value, sizeof value)))
        setAttribute(window, 19, &value, sizeof value);
}

void SetThemeSystem(ThemeSystem* system) {
    S().system = system ? system : &RealSystem();
    // Clearing read makes RefreshTheme treat the next decision as the first, so every window is
    // told even if the kind is unchanged.
    S().read = false;
    RefreshTheme();
}

core::ThemeKind CurrentTheme() {
    EnsureRead();
    return S().kind;
}

core::ThemePreference ThemePreferenceInForce() {
    return S().preference;
}

void SetThemePreference(core::ThemePreference preference) {
    S().preference = preference;
    RefreshTheme();
}

// For example Light to Light returns false; Dark to Contrast tells every window; Contrast to
// Contrast tells them only when contrastColorsChanged.
bool RefreshTheme(bool contrastColorsChanged) {
    const bool wasRead = S().read;
    const ThemeKind before = S().kind;
    S().read = true;
    S().kind = Decide();
    if (wasRead && before == S().kind &&
        !(contrastColorsChanged && S().kind == ThemeKind::Contrast))
        return false;
    TellEveryWindow();
    return true;
}

COLORREF ThemeColor(ThemeRole role) {
    switch (CurrentTheme()) {
    case ThemeKind::Light:
        return Light(role);
    case ThemeKind::Dark:
        return Dark(role);
    case ThemeKind::Contrast:
        return ::GetSysColor(ContrastIndex(role));
    }
    return Light(role);
}

HBRUSH ThemeBrush(ThemeRole role) {
    HBRUSH& b = S().brushes[static_cast<size_t>(role)];
    if (!b) b = ::CreateSolidBrush(ThemeColor(role));
    return b;
}

core::ColorPair ShownCategoryColors(core::Color fore, core::Color back, bool cut) {
    switch (CurrentTheme()) {
    case ThemeKind::Light:
        // Masking drops the stored colour's top byte, leaving a plain RGB COLORREF; 0x01FF0000
        // shows as 0x00FF0000.
        return cut ? core::ColorPair{core::FadeColor(fore), core::FadeColor(back)}
                   : core::ColorPair{fore & 0xFFFFFF, back & 0xFFFFFF};
    case ThemeKind::Dark: {
        const core::Color window = core::dark::kWindow;
        core::ColorPair shown =
            core::DarkCategoryColors({fore, back}, core::dark::kWindowText, window);
        if (cut)
            shown = {core::FadeToward(shown.fore, window), core::FadeToward(shown.back, window)};
        return shown;
    }
    case ThemeKind::Contrast:
        return {static_cast<core::Color>(::GetSysColor(cut ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)),
                static_cast<core::Color>(::GetSysColor(COLOR_WINDOW))};
    }
    return {fore, back};
}

COLORREF ShownBackground(core::Color stored) {
    switch (CurrentTheme()) {
    case ThemeKind::Light:
        return static_cast<COLORREF>(stored) & 0xFFFFFF;
    case ThemeKind::Dark:
        return static_cast<COLORREF>(core::DarkBackground(stored, core::dark::kWindow));
    case ThemeKind::Contrast:
        return ::GetSysColor(COLOR_WINDOW);
    }
    return static_cast<COLORREF>(stored) & 0xFFFFFF;
}

void ApplyThemeToWindow(HWND window) {
    const bool dark = CurrentTheme() == ThemeKind::Dark;
    const bool wasDark = ::GetPropW(window, kDarkProp) != nullptr;
    // The wasDark check lets a formerly dark window be restored once; afterwards the property is
    // gone and later light calls stop here.
    if (!dark && !wasDark) return;
    S().system->SetDarkTitleBar(window, dark);
    ::EnumChildWindows(window, ThemeChild, dark);
    if (dark)
        ::SetPropW(window, kDarkProp, reinterpret_cast<HANDLE>(1));
    else
        ::RemovePropW(window, kDarkProp);
}

HBRUSH ThemedControlColor(UINT msg, HDC dc, ThemeRole background) {
    // The WM_CTLCOLOR* messages are contiguous from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC, so
    // this range test rejects every other message.
    if (msg < WM_CTLCOLORMSGBOX || msg > WM_CTLCOLORSTATIC) return nullptr;
    if (CurrentTheme() != ThemeKind::Dark) return nullptr;
    // Edit and list-box fields always take the Window colours; other controls take the caller's
    // background, with PanelText on a Panel and FaceText otherwise.
    const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    const ThemeRole back = field ? ThemeRole::Window : background;
    ::SetTextColor(dc, ThemeColor(field                      ? ThemeRole::WindowText
                                  : back == ThemeRole::Panel ? ThemeRole::PanelText
                                                             : ThemeRole::FaceText));
    ::SetBkColor(dc, ThemeColor(back));
    return ThemeBrush(back);
}

void NoteSettingChange(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOLORCHANGE) {
        RefreshTheme(true);
    } else if (msg == WM_SETTINGCHANGE) {
        const auto* area = reinterpret_cast<const wchar_t*>(lp);
        if ((area && ::lstrcmpW(area, L"ImmersiveColorSet") == 0) || wp == SPI_SETHIGHCONTRAST)
            RefreshTheme();
    }
}

bool ThemedDialogMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) {
    // Returning false after noting the change leaves the message to the dialog's default handling
    // too.
    if (msg == WM_SETTINGCHANGE || msg == WM_SYSCOLORCHANGE) {
        NoteSettingChange(msg, wp, lp);
        return false;
    }
    // The dialog's own background gets the Face brush without touching the DC's colours; other
    // messages go through ThemedControlColor.
    HBRUSH brush = msg == WM_CTLCOLORDLG && CurrentTheme() == ThemeKind::Dark
                       ? ThemeBrush(ThemeRole::Face)
                       : ThemedControlColor(msg, reinterpret_cast<HDC>(wp));
    // A null brush means the message is not handled, so the dialog manager does its default
    // processing.
    if (!brush) return false;
    result = reinterpret_cast<INT_PTR>(brush);
    return true;
}

} // namespace winui
