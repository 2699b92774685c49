/*
 * Computes DPI-dependent sizes, fonts, picture and icon choices for windows. The per-monitor
 * user32 functions are looked up once, on first use, into a function-local static. Each wrapper
 * calls them when found and otherwise falls back to arithmetic on the system DPI. The pictures and
 * icons pick a resource from the DPI (and, for pictures, the theme), trying fallbacks in a fixed
 * order.
 */
#include "winui/Dpi.h"

#include "winui/Theme.h"

#include "winui/Application.h"
#include "winui/Form.h"

#include <map>

namespace winui {

namespace {

// The functions of Windows 10 (1607 and later), found in user32 at run time.
struct DpiFunctions {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;

    DpiFunctions() {
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        if (!user32) return;
        Find(user32, "GetDpiForWindow", getDpiForWindow);
        Find(user32, "GetSystemMetricsForDpi", getSystemMetricsForDpi);
        Find(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
    }
    // GetProcAddress returns FARPROC, so the cast goes through void* to the typed pointer; a
    // function the system lacks stays nullptr.
    template <class Fn> static void Find(HMODULE module, const char* name, Fn& fn) {
        fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    }
};

const DpiFunctions& Functions() {
    static const DpiFunctions functions;
    return functions;
}

} // namespace

Rect Scale(const Rect& r, int dpi) {
    return {Scale(r.left, dpi), Scale(r.top, dpi), Scale(r.width, dpi), Scale(r.height, dpi)};
}

int FontHeight(int points, int dpi) {
    // The minus sign asks CreateFont for character height rather than cell height: 9 points at 96
    // DPI gives -MulDiv(9, 96, 72) = -12.
    return -::MulDiv(points, dpi, 72);
}

int SystemDpi() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        int d = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ::ReleaseDC(nullptr, screen);
        // A missing screen DC or a zero answer falls back to 96; the value is read once and
        // cached.
        return d > 0 ? d : kBaseDpi;
    }();
    return dpi;
}

int SystemWindowDpi(HWND hwnd) {
    if (hwnd && Functions().getDpiForWindow)
        if (UINT dpi = Functions().getDpiForWindow(hwnd)) return static_cast<int>(dpi);
    return SystemDpi();
}

int WindowDpi(HWND hwnd) {
    if (hwnd)
        if (Form* form = Form::FromHandle(::GetAncestor(hwnd, GA_ROOT))) return form->Dpi();
    return SystemWindowDpi(hwnd);
}

int SystemMetric(int index, int dpi) {
    if (Functions().getSystemMetricsForDpi)
        return Functions().getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    // Scaled from the system DPI: a 16-pixel metric at system 96 becomes 24 at dpi 144.
    return Rescale(::GetSystemMetrics(index), SystemDpi(), dpi);
}

RECT WindowRectForClient(RECT client, DWORD style, bool menu, DWORD exStyle, int dpi) {
    if (Functions().adjustWindowRectExForDpi)
        Functions().adjustWindowRectExForDpi(&client, style, menu, exStyle, static_cast<UINT>(dpi));
    else
        ::AdjustWindowRectEx(&client, style, menu, exStyle);
    return client;
}

HFONT DefaultGuiFont(int dpi) {
    auto* stock = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (dpi == SystemDpi()) return stock;
    // A failed CreateFontIndirectW leaves a null entry, so the next call for that dpi tries again.
    static auto* fonts = new std::map<int, HFONT>; // lives as long as the program
    HFONT& font = (*fonts)[dpi];
    if (!font) {
        LOGFONTW lf{};
        ::GetObjectW(stock, sizeof lf, &lf);
        lf.lfHeight = Rescale(lf.lfHeight, SystemDpi(), dpi);
        // Zero lets the font mapper choose the width that matches the rescaled height.
        lf.lfWidth = 0;
        font = ::CreateFontIndirectW(&lf);
        if (!font) return stock;
    }
    return font;
}

int PictureDpi(int dpi) {
    int best = kBaseDpi;
    for (int d : {96, 120, 144, 192}) {
        const int distance = dpi > d ? dpi - d : d - dpi;
        const int bestDistance = dpi > best ? dpi - best : best - dpi;
        // Candidates rise, so <= hands a tie to the larger: 108 is 12 from both 96 and 120 and
        // yields 120; 300 yields 192.
        if (distance <= bestDistance) best = d;
    }
    return best;
}

int PictureResource(int baseId, int dpi, bool dark) {
    const int darkOffset = dark ? kDarkPictureOffset : 0;
    switch (PictureDpi(dpi)) {
    case 120:
        // For example, base 100 at 144 DPI in the dark theme gives 100 + 5000 + 2000 = 7100.
        return baseId + darkOffset + 1000;
    case 144:
        return baseId + darkOffset + 2000;
    case 192:
        return baseId + darkOffset + 3000;
    default:
        return baseId + darkOffset;
    }
}

HBITMAP LoadPicture(const wchar_t* resource, int dpi) {
    auto load = [](const wchar_t* name) {
        return static_cast<HBITMAP>(
            ::LoadImageW(App().InstanceHandle(), name, IMAGE_BITMAP, 0, 0, 0));
    };
    if (!IS_INTRESOURCE(resource)) return load(resource);
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(resource));
    // Tried in order: dark at this DPI, dark at 100 %, light at this DPI, then the base
    // identifier.
    if (CurrentTheme() == core::ThemeKind::Dark) {
        if (HBITMAP dark = load(MAKEINTRESOURCEW(PictureResource(id, dpi, true)))) return dark;
        if (HBITMAP dark = load(MAKEINTRESOURCEW(id + kDarkPictureOffset))) return dark;
    }
    if (HBITMAP scaled = load(MAKEINTRESOURCEW(PictureResource(id, dpi)))) return scaled;
    return load(resource);
}

static HICON IconAt(int iconId, int size) {
    return static_cast<HICON>(::LoadImageW(App().InstanceHandle(), MAKEINTRESOURCEW(iconId),
                                           IMAGE_ICON, size, size, LR_SHARED));
}

HICON SmallIcon(int iconId, int dpi) {
    // The icon size follows the small-icon metric at dpi, so on older systems it is scaled from
    // the system DPI.
    return IconAt(iconId, SystemMetric(SM_CXSMICON, dpi));
}

HICON LargeIcon(int iconId, int dpi) {
    return IconAt(iconId, SystemMetric(SM_CXICON, dpi));
}

} // namespace winui
