// Small value types shared by the winui classes: rectangles, fonts, shortcut keys.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace winui {

// A rectangle as position and size (client coordinates of the parent, or screen for forms).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A font by name, size in points and style.
struct FontSpec {
    std::string name = "MS Sans Serif";
    int size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A new font of spec's face, size and styles at dpi; the caller deletes it. trueType prefers a
// TrueType face of the name (for printers, which do not scale the screen's raster fonts).
HFONT MakeFont(const FontSpec& spec, int dpi, bool trueType = false);

// Owns an HFONT made from a FontSpec at a DPI; deletes it when replaced or destroyed.
class Font {
public:
    Font() = default;
    Font(const FontSpec& spec, int dpi) { Set(spec, dpi); }
    // The point size becomes pixels at dpi (the DPI of the window the font is shown in).
    void Set(const FontSpec& spec, int dpi);
    HFONT Handle() const { return handle_.get(); }
    const FontSpec& Spec() const { return spec_; }
    int Dpi() const { return dpi_; }

private:
    struct Deleter {
        void operator()(HFONT f) const { ::DeleteObject(f); }
    };
    std::unique_ptr<std::remove_pointer_t<HFONT>, Deleter> handle_;
    FontSpec spec_;
    int dpi_ = 0;
};

// One font face and size in every combination of bold, italic and underline, each made on first
// use and kept for reuse until the face or size asked for changes. For code that paints many
// items in a few styles.
class FontStyles {
public:
    // The font of base's name and size at dpi with these styles (base's own styles are not
    // looked at). The handle stays valid until the next call with another face, size or DPI, or
    // destruction.
    HFONT Get(const FontSpec& base, int dpi, bool bold, bool italic, bool underline);

private:
    std::string name_;
    int size_ = 0;
    int dpi_ = 0;
    std::array<Font, 8> fonts_;
};

// A stored colour as GDI takes it: 0x00BBGGRR stays as it is; 0x80000000 plus a system colour
// index (COLOR_WINDOW, ...) is that system colour now; any other top byte is dropped.
COLORREF ToColorRef(int32_t color);

enum class MouseButton { Left, Right, Middle };

// Modifier keys held with a key, as a bit set.
enum Modifiers : unsigned { kNoMods = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
// The modifier keys held right now (GetKeyState).
unsigned CurrentModifiers();

// A shortcut key: a virtual key code and modifiers. key 0 means "no shortcut".
struct ShortCut {
    UINT key = 0;
    unsigned mods = kNoMods;
    bool empty() const { return key == 0; }
    friend bool operator==(const ShortCut&, const ShortCut&) = default;
};

// Whether the key is one of those that share their scan code with a key of the numeric keypad and
// are told apart from it as extended keys (Insert, Delete, Home, End, Page Up, Page Down, the
// arrows, the keypad's slash, Num Lock, ...).
bool IsExtendedKey(UINT key);

// Registers a window class of the program once (later calls with the same name do nothing):
// double clicks, arrow cursor, the face colour of buttons as background.
void RegisterWindowClass(const wchar_t* name, WNDPROC proc);

// A window's text (UTF-8), whatever its length.
std::string WindowText(HWND hwnd);

// The text shown for a shortcut after the menu caption: "Ctrl+Z", "Shift+Ctrl+Z", "Ins", "F2".
std::string ShortCutText(ShortCut sc);

// The date and time now as the user's settings write them (the short date, the time without
// seconds): "13/12/2026 15:42".
std::string NowText();

} // namespace winui
