// The per-item record, the category table and the list-wide values every part of the program reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace core {

// The 8 bytes attached to each item; the same 8 bytes form one record of a list file.
// Only Category is live: Expanded and Selected carry the states from a file into the tree.
struct TItemRec {
    int32_t Category = 2;
    uint8_t Expanded = 0;
    uint8_t Selected = 0;
    uint8_t Reserved[2] = {0, 0};
};
static_assert(sizeof(TItemRec) == 8, "a record is 8 bytes on disk");

// A colour as Windows keeps it: 0x00BBGGRR, red in the low byte.
using Color = int32_t;

struct TCatRec {
    std::string Name = "Not set";
    Color ForeColor = 0;
    Color BackColor = 16777215;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    friend bool operator==(const TCatRec&, const TCatRec&) = default;
};

constexpr int kCategoryCount = 9;
constexpr int kCustomColorCount = 16;

// Indexed 1 to 9; entry 0 exists only so that the category number is the index, and is never used.
using CategoryTable = std::array<TCatRec, kCategoryCount + 1>;

// The category table a first start puts in place.
const CategoryTable& FirstStartCategories();

// True for 1 to 9, the only numbers the category table has entries for.
inline bool ValidCategory(int32_t c) {
    return c >= 1 && c <= kCategoryCount;
}

// The list-wide values owned by the list window.
struct ListValues {
    CategoryTable Categories{};
    int32_t NewItemPriority = 2;
    std::string NewItemText = "New Item";
    // "ColorA=DAFCFB" ... "ColorP=..."; an empty string is an undefined custom colour.
    std::array<std::string, kCustomColorCount> CustomColors{};

    friend bool operator==(const ListValues&, const ListValues&) = default;
};

// Puts the first-start category table and custom colours A and B in place.
void ApplyFirstStart(ListValues& values);

// The colour moved halfway towards white, channel by channel; any high byte is dropped.
Color FadeColor(Color color);

} // namespace core
