#include "core/Records.h"

namespace core {

namespace {

struct FirstStartEntry {
    const char* name;
    Color fore;
    Color back;
    bool bold, italic, underline, strikethrough;
};

// Category 1 to 9 as a first start puts them in place; the style flags are the ones set.
constexpr FirstStartEntry kFirstStart[kCategoryCount] = {
    {"Urgent", 255, 14351611, true, false, false, false},
    {"Normal", 0, 16777215, false, false, false, false},
    {"Low Priority", 8421440, 16777215, false, false, false, false},
    {"Done", 8421504, 15329769, false, false, false, true},
    {"Section heading", 65535, 12615680, true, false, false, false},
    {"Bold", 0, 16777215, true, false, false, false},
    {"Italic", 0, 16777215, false, true, false, false},
    {"Blue", 16711680, 16777215, false, false, false, false},
    {"Red", 255, 16777215, false, false, false, false},
};

// One channel moved halfway towards 255, the half step rounded to the even neighbour.
uint32_t FadeChannel(uint32_t c) {
    uint32_t d = 255 - c;
    uint32_t half = d / 2;
    if (d % 2 != 0 && half % 2 != 0) ++half; // d/2 ends in .5: take the even neighbour
    return c + half;
}

} // namespace

const CategoryTable& FirstStartCategories() {
    static const CategoryTable table = [] {
        CategoryTable t{};
        for (int i = 1; i <= kCategoryCount; ++i) {
            const FirstStartEntry& e = kFirstStart[i - 1];
            t[i].Name = e.name;
            t[i].ForeColor = e.fore;
            t[i].BackColor = e.back;
            t[i].Bold = e.bold;
            t[i].Italic = e.italic;
            t[i].Underline = e.underline;
            t[i].Strikethrough = e.strikethrough;
        }
        return t;
    }();
    return table;
}

void ApplyFirstStart(ListValues& values) {
    // Names and colours are replaced; a style is switched on where the first-start table sets it,
    // and every other style keeps the value that was read.
    for (int i = 1; i <= kCategoryCount; ++i) {
        const FirstStartEntry& e = kFirstStart[i - 1];
        TCatRec& cat = values.Categories[i];
        cat.Name = e.name;
        cat.ForeColor = e.fore;
        cat.BackColor = e.back;
        cat.Bold = cat.Bold || e.bold;
        cat.Italic = cat.Italic || e.italic;
        cat.Underline = cat.Underline || e.underline;
        cat.Strikethrough = cat.Strikethrough || e.strikethrough;
    }
    values.CustomColors[0] = "ColorA=DAFCFB";
    values.CustomColors[1] = "ColorB=E9E9E9";
}

Color FadeColor(Color color) {
    uint32_t c = static_cast<uint32_t>(color);
    uint32_t r = FadeChannel(c & 0xFF);
    uint32_t g = FadeChannel((c >> 8) & 0xFF);
    uint32_t b = FadeChannel((c >> 16) & 0xFF);
    return static_cast<Color>(r | (g << 8) | (b << 16));
}

} // namespace core
