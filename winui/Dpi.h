// Display scale: the DPI of a window, 96-DPI sizes and point sizes at a DPI, and the functions of
// newer Windows (per-monitor DPI) looked up at run time, with fallbacks for older systems.
#pragma once

#include "winui/Common.h"

namespace winui {

// The DPI that every size in the program's layouts is given at (100 %).
inline constexpr int kBaseDpi = 96;

// A length given at 96 DPI, at dpi (rounded to the nearest pixel).
inline int Scale(int value, int dpi) {
    return ::MulDiv(value, dpi, kBaseDpi);
}
// A length at one DPI, at another.
inline int Rescale(int value, int fromDpi, int toDpi) {
    return ::MulDiv(value, toDpi, fromDpi);
}
Rect Scale(const Rect& r, int dpi);

// The height to ask CreateFont for: a font of `points` points at dpi (the character height).
int FontHeight(int points, int dpi);

// The DPI of the screen the program started on (the system DPI).
int SystemDpi();
// The DPI a window is shown at: the DPI its top-level Form lays it out at, else the window's own
// (GetDpiForWindow where the system has it), else the system DPI.
int WindowDpi(HWND hwnd);
// What the system says: GetDpiForWindow where it exists, else the system DPI.
int SystemWindowDpi(HWND hwnd);

// GetSystemMetricsForDpi, or on older systems the metric scaled from the system DPI.
int SystemMetric(int index, int dpi);
// The outer rectangle of a window whose client area is `client` (AdjustWindowRectExForDpi, or
// AdjustWindowRectEx on older systems).
RECT WindowRectForClient(RECT client, DWORD style, bool menu, DWORD exStyle, int dpi);

// The stock GUI font (DEFAULT_GUI_FONT) made at dpi. The font is kept for the program's lifetime;
// at the system DPI it is the stock object itself.
HFONT DefaultGuiFont(int dpi);

// Pictures are drawn for 100, 125, 150 and 200 %: the one of these nearest dpi (96, 120, 144 or
// 192; halfway goes to the larger).
int PictureDpi(int dpi);
// The resource identifier of a picture drawn at PictureDpi(dpi): pictures of one kind are
// numbered base, base + 1000 (125 %), base + 2000 (150 %) and base + 3000 (200 %). Those drawn for
// the dark theme are numbered the same from base + kDarkPictureOffset.
inline constexpr int kDarkPictureOffset = 5000;
int PictureResource(int baseId, int dpi, bool dark = false);

// A BITMAP resource of the program as drawn for dpi: for a numbered resource the picture of
// PictureResource (the 100 % one where that is missing; in the dark theme the dark picture where
// there is one), else the named one. nullptr when missing.
HBITMAP LoadPicture(const wchar_t* resource, int dpi);

// The icon at the size the system shows small icons at dpi (16 at 96 DPI): LoadImage from the
// program's resources, shared, so never destroyed.
HICON SmallIcon(int iconId, int dpi);
HICON LargeIcon(int iconId, int dpi);

} // namespace winui
