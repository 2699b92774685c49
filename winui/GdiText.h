// Text on a device context in UTF-8: measured and drawn with the "W" functions of GDI, in the font
// selected into the DC.
#pragma once

#include "winui/Common.h"

#include <string>
#include <string_view>
#include <vector>

namespace winui {

// The size of the text on one line.
SIZE TextExtent(HDC dc, std::string_view text);

// The text on one line from (x, y), as TextOut draws it (with the DC's alignment, colours and
// background mode).
void PaintText(HDC dc, int x, int y, std::string_view text);
// The same, cut off at clip.
void PaintTextClipped(HDC dc, int x, int y, const RECT& clip, std::string_view text);

// One width for each byte of the text: the width of the text up to and including the character
// that byte belongs to (the bytes of a character share its width). Empty when the DC cannot
// measure.
void TextPrefixWidths(HDC dc, std::string_view text, std::vector<int>& widths);

} // namespace winui
