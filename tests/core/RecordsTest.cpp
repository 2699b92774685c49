/*
 * Checks the fixed first-start category table, how ApplyFirstStart merges it into list values read
 * from an empty or partly filled store, and the channel-by-channel fading of FadeColor. The table
 * is indexed from 1 to kCategoryCount, so the expected row for index i sits at rows[i - 1].
 */
#include "core/Records.h"

#include <gtest/gtest.h>

namespace {

TEST(Records, FirstStartTable) {
    struct Row {
        const char* name;
        core::Color fore, back;
        bool bold, italic, underline, strike;
    };
    const Row rows[] = {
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
    const core::CategoryTable& table = core::FirstStartCategories();
    // Index 0 of the table is never checked, and rows must hold kCategoryCount entries or rows[i -
    // 1] reads past its end.
    for (int i = 1; i <= core::kCategoryCount; ++i) {
        const Row& r = rows[i - 1];
        SCOPED_TRACE(r.name);
        core::TCatRec expected{r.name, r.fore, r.back, r.bold, r.italic, r.underline, r.strike};
        EXPECT_EQ(table[i], expected);
    }
}

// Only CustomColors slots 0 and 1 are filled. A slot that already holds text, like slot 2 here,
// keeps it, and the other empty slots stay empty.
TEST(Records, FirstStartOnDefaultsGivesTheTableAndTwoCustomColours) {
    core::ListValues values; // what reading an empty settings store gives
    values.CustomColors[2] = "ColorC=123456";
    core::ApplyFirstStart(values);
    for (int i = 1; i <= core::kCategoryCount; ++i)
        EXPECT_EQ(values.Categories[i], core::FirstStartCategories()[i]) << i;
    EXPECT_EQ(values.CustomColors[0], "ColorA=DAFCFB");
    EXPECT_EQ(values.CustomColors[1], "ColorB=E9E9E9");
    EXPECT_EQ(values.CustomColors[2], "ColorC=123456");
    EXPECT_EQ(values.CustomColors[15], "");
    EXPECT_EQ(values.NewItemPriority, 2);
}

// An Italic or Underline that was read as true survives ApplyFirstStart even where the table row
// has it false. Names, colours and Bold are taken from the table.
TEST(Records, FirstStartKeepsStylesItDoesNotSet) {
    core::ListValues values;
    values.Categories[1].Italic = true; // read from the store
    values.Categories[2].Underline = true;
    values.Categories[2].ForeColor = 12345; // listed: replaced
    core::ApplyFirstStart(values);
    EXPECT_TRUE(values.Categories[1].Bold);
    EXPECT_TRUE(values.Categories[1].Italic);
    EXPECT_TRUE(values.Categories[2].Underline);
    EXPECT_EQ(values.Categories[2].ForeColor, 0);
    EXPECT_EQ(values.Categories[2].Name, "Normal");
}

TEST(Records, FadeColorMovesEachChannelHalfwayToWhite) {
    struct Case {
        int in, out;
    };
    // c + (255 - c) / 2, halves rounded to the even neighbour.
    const Case channels[] = {{0, 128},   {1, 128},   {2, 128},  {3, 129},
                             {128, 192}, {254, 254}, {255, 255}};
    // Each channel is tried at each byte position with the other two at 255, which fade to 255, so
    // only the channel under test can change. Traces: 2 + 253 / 2 = 128.5 goes to 128, and 3 + 252
    // / 2 = 129 exactly.
    for (const Case& c : channels) {
        for (int shift : {0, 8, 16}) {
            SCOPED_TRACE(std::to_string(c.in) + " at bit " + std::to_string(shift));
            const core::Color others = 0xFFFFFF & ~(0xFF << shift); // the other channels at 255
            EXPECT_EQ(core::FadeColor(others | (c.in << shift)), others | (c.out << shift));
        }
    }
    EXPECT_EQ(core::FadeColor(0), 0x808080);        // black to mid grey
    EXPECT_EQ(core::FadeColor(0x0000FF), 0x8080FF); // red (255, 0, 0) to (255, 128, 128)
    // Bits above the low 24 never reach the result: 0xFF000000 fades like black and 0x80FFFFFF
    // like white.
    EXPECT_EQ(core::FadeColor(static_cast<core::Color>(0xFF000000u)),
              0x808080); // high byte dropped
    EXPECT_EQ(core::FadeColor(static_cast<core::Color>(0x80FFFFFFu)), 0xFFFFFF);
}

} // namespace
