// The themes: which one is in force, contrast ratios, and the rule that shows stored category
// colours in the dark theme.
#include "core/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using core::Color;
using core::ColorPair;
using core::ThemeKind;
using core::ThemePreference;

std::string Hex(Color c) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
    return text;
}

ColorPair Dark(ColorPair stored) {
    return core::DarkCategoryColors(stored, core::dark::kWindowText, core::dark::kWindow);
}

// The HSL lightness of a colour, 0 to 255 (max + min of the channels, halved).
int Lightness(Color c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// Channel distance: the sum of the three channels' differences.
int Distance(Color a, Color b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF));
    return d;
}

TEST(ThemeInForce, ContrastWinsThenThePreferenceThenTheAppMode) {
    struct Case {
        ThemePreference preference;
        bool appsLight, highContrast;
        ThemeKind kind;
    };
    const Case cases[] = {
        {ThemePreference::System, true, false, ThemeKind::Light},
        {ThemePreference::System, false, false, ThemeKind::Dark},
        {ThemePreference::Light, false, false, ThemeKind::Light},
        {ThemePreference::Dark, true, false, ThemeKind::Dark},
        {ThemePreference::System, true, true, ThemeKind::Contrast},
        {ThemePreference::Light, true, true, ThemeKind::Contrast},
        {ThemePreference::Dark, false, true, ThemeKind::Contrast},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ThemeInForce(c.preference, c.appsLight, c.highContrast), c.kind)
            << static_cast<int>(c.preference) << " " << c.appsLight << " " << c.highContrast;
}

TEST(ThemePreference, OnlyOneAndTwoChooseATheme) {
    EXPECT_EQ(core::ThemePreferenceFromValue(1), ThemePreference::Light);
    EXPECT_EQ(core::ThemePreferenceFromValue(2), ThemePreference::Dark);
    for (int32_t v : {0, 3, -1, 0x7FFFFFFF})
        EXPECT_EQ(core::ThemePreferenceFromValue(v), ThemePreference::System) << v;
}

TEST(ContrastRatio, KnownRatiosBothWaysAndTheTopByteIgnored) {
    struct Case {
        Color a, b;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0},  {0xFFFFFF, 0xFFFFFF, 1.0},
        {0x0000FF, 0xFFFFFF, 3.998}, // pure red on white
        {0xFF0000, 0xFFFFFF, 8.592}, // pure blue on white
        {0x767676, 0xFFFFFF, 4.542}, // the lightest grey that passes on white
        {0x00FFFF, 0xC08000, 4.033}, // yellow on the first-start heading's blue
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(core::ContrastRatio(c.a, c.b), c.ratio, 0.002) << Hex(c.a) << " " << Hex(c.b);
        EXPECT_NEAR(core::ContrastRatio(c.b, c.a), c.ratio, 0.002) << Hex(c.b) << " " << Hex(c.a);
    }
    EXPECT_DOUBLE_EQ(core::ContrastRatio(static_cast<Color>(0x80000000), 0xFFFFFF), 21.0);
}

TEST(DarkCategoryColors, TableOfStoredPairsToShownPairs) {
    const Color text = core::dark::kWindowText, back = core::dark::kWindow;
    struct Case {
        ColorPair stored, shown;
        const char* why;
    };
    const Case cases[] = {
        {{0x000000, 0xFFFFFF}, {text, back}, "black on white is the theme's own pair"},
        {{0xFFFFFF, 0x000000}, {0xFFFFFF, 0x000000}, "light on dark stays"},
        {{0x00FFFF, 0x400000}, {0x00FFFF, 0x400000}, "yellow on navy stays"},
        {{0x000000, 0xE9E9E9}, {text, 0x161616}, "light grey mirrored to dark grey"},
        {{0x404040, 0xFFFFFF}, {0xBFBFBF, back}, "dark grey text mirrored to light grey"},
        {{0xC0C0C0, 0xFFFFFF}, {0xC0C0C0, back}, "light grey text stays"},
        {{0x808080, 0xFFFFFF},
         {0x878787, back},
         "mid grey (4.1:1) lifted to the least grey at 4.5:1"},
    };
    for (const Case& c : cases) {
        const ColorPair shown = Dark(c.stored);
        EXPECT_EQ(Hex(shown.fore), Hex(c.shown.fore)) << c.why;
        EXPECT_EQ(Hex(shown.back), Hex(c.shown.back)) << c.why;
    }
}

TEST(DarkCategoryColors, MirroringKeepsTheHueAndShortfallsAreLifted) {
    // Teal text (64,128,128): its lightness mirrored, the hue kept (green equals blue, red
    // lowest).
    const ColorPair teal = Dark({0x808040, 0xFFFFFF});
    EXPECT_EQ(Lightness(teal.fore), 255 - Lightness(0x808040));
    EXPECT_EQ((teal.fore >> 8) & 0xFF, (teal.fore >> 16) & 0xFF);
    EXPECT_LT(teal.fore & 0xFF, (teal.fore >> 8) & 0xFF);

    // Pure blue keeps its lightness of one half, 1.9:1 on the dark background: raised until it
    // reads, still blue, and no lighter than needed.
    const ColorPair blue = Dark({0xFF0000, 0xFFFFFF});
    EXPECT_GE(core::ContrastRatio(blue.fore, blue.back), 4.5);
    EXPECT_LT(core::ContrastRatio(blue.fore, blue.back), 4.6);
    EXPECT_EQ((blue.fore >> 16) & 0xFF, 0xFF);
    EXPECT_EQ(blue.fore & 0xFF, (blue.fore >> 8) & 0xFF);
    EXPECT_EQ(blue.back, core::dark::kWindow) << "the background is the theme's";

    // Yellow on a mid blue (4.0:1 even in the light theme): white falls short too, so the yellow
    // stays and the blue darkens just enough.
    const ColorPair heading = Dark({0x00FFFF, 0xC08000});
    EXPECT_EQ(heading.fore, 0x00FFFF);
    EXPECT_GE(core::ContrastRatio(heading.fore, heading.back), 4.5);
    EXPECT_LT(Lightness(heading.back), Lightness(0xC08000));
    EXPECT_GT(Lightness(heading.back), Lightness(0xC08000) - 20) << "darkened no more than needed";

    // A pair that is unreadable in any light: every shown pair reads.
    for (ColorPair p : {ColorPair{0x202020, 0x202020}, ColorPair{0xFFFF00, 0x00FFFF},
                        ColorPair{0x00FF00, 0x00FF00}, ColorPair{0x010101, 0x000000}})
        EXPECT_GE(core::ContrastRatio(Dark(p).fore, Dark(p).back), 4.5)
            << Hex(p.fore) << " on " << Hex(p.back);
}

TEST(DarkCategoryColors, TheNineFirstStartCategoriesReadAndStayDistinguishable) {
    const core::CategoryTable& cats = core::FirstStartCategories();
    ColorPair shown[10];
    for (int n = 1; n <= 9; ++n) {
        shown[n] = Dark({cats[n].ForeColor, cats[n].BackColor});
        EXPECT_GE(core::ContrastRatio(shown[n].fore, shown[n].back), core::kLegibleContrast)
            << cats[n].Name << ": " << Hex(shown[n].fore) << " on " << Hex(shown[n].back);
        EXPECT_LE(Lightness(shown[n].back), 128) << cats[n].Name << ": a dark background";
    }
    // Categories whose stored colours differ stay apart by colour (2, 6 and 7 share black on
    // white, and differ by style, as in the light theme).
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) {
            if (cats[a].ForeColor == cats[b].ForeColor && cats[a].BackColor == cats[b].BackColor)
                continue;
            EXPECT_GE(
                Distance(shown[a].fore, shown[b].fore) + Distance(shown[a].back, shown[b].back), 40)
                << cats[a].Name << " and " << cats[b].Name;
        }
}

TEST(DarkCategoryColors, StoredColoursAreNotTouched) {
    // The rule reads a stored table; the table (what is saved and printed) is the same after.
    core::CategoryTable cats = core::FirstStartCategories();
    for (int n = 1; n <= 9; ++n)
        Dark({cats[n].ForeColor, cats[n].BackColor});
    EXPECT_EQ(cats, core::FirstStartCategories());
    EXPECT_EQ(core::DarkBackground(0x00FFFFFF, 0x202020), 0x202020);
    EXPECT_EQ(core::DarkBackground(static_cast<Color>(0x80FFFFFF), 0x202020), 0x202020)
        << "a top byte is dropped";
}

TEST(DarkPalette, EveryTextReadsOnItsBackground) {
    using namespace core::dark;
    const std::pair<Color, Color> pairs[] = {
        {kWindowText, kWindow}, {kFaceText, kFace},
        {kFaceText, kPanel},    {kHeading, kPanel},
        {kLink, kFace},         {kWarning, kPanel},
        {kGrayText, kFace},     {kHighlightText, kHighlight},
        {kFaceText, kHotRow},
    };
    for (auto [fore, back] : pairs)
        EXPECT_GE(core::ContrastRatio(fore, back), 4.5) << Hex(fore) << " on " << Hex(back);
}

TEST(FadeToward, HalfwayChannelByChannel) {
    EXPECT_EQ(core::FadeToward(0xFFFFFF, 0x000000), 0x808080);
    EXPECT_EQ(core::FadeToward(0x0000FF, 0x202020), 0x101090);
    EXPECT_EQ(core::FadeToward(0x202020, 0x202020), 0x202020);
}

} // namespace
