/*
 * Converts UTF-8 text to UTF-16 and hands it to GDI's "W" functions, which measure or draw it in
 * the DC's selected font. Each call clamps the length to what an int can hold. TextPrefixWidths
 * maps GDI's running widths, which come one per UTF-16 unit, back onto bytes through the unit ends
 * that ToUtf16 reports.
 */
#include "winui/GdiText.h"

#include "winui/Utf16.h"

#include <climits>

namespace winui {

namespace {

// Text of a length GDI takes.
int Length(const std::wstring& text) {
    // GDI takes counts as int, so a longer string is measured or drawn only up to INT_MAX units.
    return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

} // namespace

SIZE TextExtent(HDC dc, std::string_view text) {
    const std::wstring wide = ToUtf16(text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), Length(wide), &size);
    return size;
}

void PaintText(HDC dc, int x, int y, std::string_view text) {
    const std::wstring wide = ToUtf16(text);
    ::TextOutW(dc, x, y, wide.c_str(), Length(wide));
}

void PaintTextClipped(HDC dc, int x, int y, const RECT& clip, std::string_view text) {
    const std::wstring wide = ToUtf16(text);
    ::ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, wide.c_str(), static_cast<UINT>(Length(wide)),
                  nullptr);
}

void TextPrefixWidths(HDC dc, std::string_view text, std::vector<int>& widths) {
    widths.clear();
    if (text.empty()) return;
    std::wstring wide;
    std::vector<int> unitEnds; // per byte: the UTF-16 units to the end of its character
    ToUtf16(text, wide, unitEnds);
    std::vector<int> unitWidths(wide.size(), 0);
    SIZE size{};
    int fit = 0;
    // The maximum extent INT_MAX lets every unit fit and get its running width; if the call fails,
    // widths stays empty.
    if (!::GetTextExtentExPointW(dc, wide.c_str(), Length(wide), INT_MAX, &fit, unitWidths.data(),
                                 &size))
        return;
    widths.resize(text.size());
    // unitEnds[i] - 1 is the last unit of byte i's character, so all bytes of a character share
    // its width; e.g. for "aé" (3 bytes, 2 units), bytes 1 and 2 both take unitWidths[1].
    for (size_t i = 0; i < text.size(); ++i)
        widths[i] = unitWidths[static_cast<size_t>(unitEnds[i]) - 1];
}

} // namespace winui
