/*
 * Implements the small shared helpers: GDI fonts made from a FontSpec at a DPI, colour conversion,
 * modifier and shortcut-key text, the user's date and time, window text in UTF-8 and window-class
 * registration. Every font comes from MakeFont, which passes FontHeight(spec.size, dpi) as the
 * height. Font owns one handle and keeps the spec and DPI it was made from, so it can be remade
 * when the DPI changes. FontStyles holds eight Font slots for one face and size.
 */
#include "winui/Common.h"

#include "core/Error.h"
#include "winui/Application.h"
#include "winui/Dpi.h"
#include "winui/Utf16.h"

namespace winui {

HFONT MakeFont(const FontSpec& spec, int dpi, bool trueType) {
    return ::CreateFontW(FontHeight(spec.size, dpi), 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL,
                         spec.italic, spec.underline, spec.strikeout, DEFAULT_CHARSET,
                         trueType ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, ToUtf16(spec.name).c_str());
}

void Font::Set(const FontSpec& spec, int dpi) {
    handle_.reset(MakeFont(spec, dpi));
    spec_ = spec;
    dpi_ = dpi;
}

HFONT FontStyles::Get(const FontSpec& base, int dpi, bool bold, bool italic, bool underline) {
    // A change of face, size or DPI resets all eight slots, which deletes their handles. Handles
    // returned by earlier calls then no longer exist.
    if (base.name != name_ || base.size != size_ || dpi != dpi_) {
        for (Font& f : fonts_)
            f = Font();
        name_ = base.name;
        size_ = base.size;
        dpi_ = dpi;
    }
    // Each style combination has its own slot, indexed by bits: bold 1, italic 2, underline 4. For
    // example, bold with underline is slot 5 and plain is slot 0.
    Font& font = fonts_[(bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0)];
    // A slot's font is made only the first time it is asked for. Later calls with the same face,
    // size and DPI return the same handle.
    if (!font.Handle()) {
        FontSpec spec;
        spec.name = name_;
        spec.size = size_;
        spec.bold = bold;
        spec.italic = italic;
        spec.underline = underline;
        font.Set(spec, dpi_);
    }
    return font.Handle();
}

COLORREF ToColorRef(int32_t color) {
    const auto c = static_cast<uint32_t>(color);
    // A top byte of 0x80 marks a system colour index in the low byte. For example, 0x80000005
    // becomes GetSysColor(5), 0x000000FF stays red, and 0x12345678 gives 0x345678.
    if ((c & 0xFF000000u) == 0x80000000u) return ::GetSysColor(static_cast<int>(c & 0xFF));
    return c & 0xFFFFFFu;
}

unsigned CurrentModifiers() {
    unsigned mods = kNoMods;
    // GetKeyState is negative while the key is down, as of the message being handled.
    if (::GetKeyState(VK_SHIFT) < 0) mods |= kShift;
    if (::GetKeyState(VK_CONTROL) < 0) mods |= kCtrl;
    if (::GetKeyState(VK_MENU) < 0) mods |= kAlt;
    return mods;
}

static std::string KeyName(UINT key) {
    switch (key) {
    case VK_INSERT:
        return "Ins";
    case VK_DELETE:
        return "Del";
    case VK_UP:
        return "Up";
    case VK_DOWN:
        return "Down";
    case VK_LEFT:
        return "Left";
    case VK_RIGHT:
        return "Right";
    case VK_HOME:
        return "Home";
    case VK_END:
        return "End";
    case VK_PRIOR:
        return "PgUp";
    case VK_NEXT:
        return "PgDn";
    case VK_RETURN:
        return "Enter";
    case VK_ESCAPE:
        return "Esc";
    case VK_SPACE:
        return "Space";
    case VK_BACK:
        return "BkSp";
    case VK_TAB:
        return "Tab";
    default:
        break;
    }
    // The virtual-key codes of digits and capital letters equal their ASCII characters, so 'Z'
    // becomes "Z". F keys and numpad digits are consecutive codes: VK_F5 gives "F5" and VK_NUMPAD3
    // gives "Num 3".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + std::to_string(key - VK_NUMPAD0);
    wchar_t name[64] = {};
    // Any other key is named by the keyboard layout: its scan code goes in bits 16 to 23, where
    // GetKeyNameTextW looks for it. When there is no scan code or no name, the text is the code
    // itself, such as "Key 186".
    UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    if (scan && ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64) > 0) return ToUtf8(name);
    return "Key " + std::to_string(key);
}

bool IsExtendedKey(UINT key) {
    switch (key) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_NUMLOCK:
    case VK_DIVIDE:
    case VK_SNAPSHOT:
    case VK_CANCEL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_RCONTROL:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

std::string ShortCutText(ShortCut sc) {
    // An empty shortcut gives empty text. Modifiers always appear in the order Shift, Ctrl, Alt.
    if (sc.empty()) return {};
    std::string text;
    if (sc.mods & kShift) text += "Shift+";
    if (sc.mods & kCtrl) text += "Ctrl+";
    if (sc.mods & kAlt) text += "Alt+";
    return text + KeyName(sc.key);
}

std::string NowText() {
    // Passing null for the time makes both calls format the current local time.
    wchar_t date[128] = L"", time[128] = L"";
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128);
    ::GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 128);
    return ToUtf8(date) + " " + ToUtf8(time);
}

std::string WindowText(HWND hwnd) {
    // The length is only an upper bound. The buffer has room for the terminator, and it is cut to
    // the count actually copied (0 on failure).
    int len = ::GetWindowTextLengthW(hwnd);
    std::wstring s(static_cast<size_t>(len) + 1, L'\0');
    len = ::GetWindowTextW(hwnd, s.data(), len + 1);
    s.resize(static_cast<size_t>(len > 0 ? len : 0));
    return ToUtf8(s);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // If the class is already registered for this instance, nothing is done. So each caller may
    // register its class before every create.
    if (::GetClassInfoExW(App().InstanceHandle(), name, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = App().InstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A system colour index plus one, used as the brush, makes the class background follow that
    // system colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    if (!::RegisterClassExW(&wc)) throw core::Error("Cannot register the window class");
}

} // namespace winui
