// The preferences values and file: auto-save rows, font caption, reset values, number reading,
// the key table in order, lenient and strict reading, a failing write.
#include "core/PrefsFile.h"

#include "core/Error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using core::MemoryProfile;
using core::PrefsValues;

// A profile holding these keys of the preferences section.
MemoryProfile FileWith(const std::vector<std::pair<std::string, std::string>>& keys) {
    // Fills the section map directly, so each given key reads as if the file held it and every
    // other key is missing.
    MemoryProfile p;
    for (const auto& [k, v] : keys)
        p.Sections[core::kPrefsSection][k] = v;
    return p;
}

// Values that differ from the defaults everywhere.
PrefsValues Unusual() {
    // Every field is set away from its reset value, so a read or write that drops or swaps a field
    // shows as a mismatch. NewItemText keeps leading and trailing blanks, quotes and an equals
    // sign.
    PrefsValues v;
    v.FontName = "Courier New";
    v.FontSize = 14;
    v.NewItemText = "  To do: \"quoted\" = yes  ";
    v.NewItemPriority = 7;
    v.BackColor = 0x123456;
    v.AutoRun = false;
    v.Escape = true;
    v.HotCtrl = false;
    v.HotShift = true;
    v.HotAlt = true;
    v.HotVirtKey = 0x75;
    v.Timer = -1;
    v.Theme = 2;
    // Categories are indexed 1 to 9, each with its own fore colour and a negative back colour of
    // -n, later read back as -2 and written as -3. The style flags follow different residues of n
    // so they vary between categories.
    for (int n = 1; n <= 9; ++n) {
        core::TCatRec& c = v.Categories[n];
        c.Name = "Cat " + std::to_string(n);
        c.ForeColor = n * 1000;
        c.BackColor = -n;
        c.Bold = n % 2 == 0;
        c.Italic = n % 3 == 0;
        c.Underline = n % 4 == 0;
        c.Strikethrough = n == 9;
    }
    return v;
}

TEST(AutoSaveRows, IntervalToRowFallsBackToTenMinutes) {
    // Intervals in milliseconds: 5, 10, 20, 30 and 60 minutes are rows 0 to 4, and 0 is row 5. Any
    // other value, such as 45 minutes, -1 or 1, falls back to row 1.
    const std::pair<int32_t, int> cases[] = {{300000, 0},  {600000, 1},  {1200000, 2},
                                             {1800000, 3}, {3600000, 4}, {0, 5},
                                             {2700000, 1}, {-1, 1},      {1, 1}};
    for (auto [interval, row] : cases)
        EXPECT_EQ(core::AutoSaveRow(interval), row) << interval;
}

TEST(FontCaption, FaceTwoBlanksStylesSizePt) {
    // The face is followed by two blanks even when there is no style, and Bold comes before
    // Italic.
    EXPECT_EQ(core::FontCaption("MS Sans Serif", 10, false, false), "MS Sans Serif  10pt");
    EXPECT_EQ(core::FontCaption("Arial", 12, true, false), "Arial  Bold 12pt");
    EXPECT_EQ(core::FontCaption("Arial", 9, true, true), "Arial  Bold Italic 9pt");
    EXPECT_EQ(core::FontCaption("Arial", 9, false, true), "Arial  Italic 9pt");
}

TEST(ResetValues, AreTheFirstStartValues) {
    PrefsValues v = core::ResetValues();
    EXPECT_EQ(v.FontName, "MS Sans Serif");
    EXPECT_EQ(v.FontSize, 10);
    EXPECT_EQ(v.BackColor, 16777215);
    EXPECT_EQ(v.Categories, core::FirstStartCategories());
    EXPECT_EQ(v.NewItemText, "New Item");
    EXPECT_EQ(v.NewItemPriority, 2);
    EXPECT_TRUE(v.HotCtrl);
    EXPECT_FALSE(v.HotShift || v.HotAlt);
    EXPECT_EQ(v.HotVirtKey, 191);
    EXPECT_TRUE(v.AutoRun);
    EXPECT_FALSE(v.Escape);
    EXPECT_EQ(v.Timer, 1);
}

TEST(ParsePrefsInteger, BlanksSignDecimalOrHexPrefixesNothingAfter) {
    // Accepted: leading blanks, at most one sign, then decimal, or hex after $, 0x, 0X, x or X,
    // with nothing after. Hex spans 32 bits, so $FFFFFFFF wraps to -1 while $100000000 is
    // rejected. Decimal must lie within int32, and trailing blanks fail.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"12", 12},
        {"  12", 12},
        {"\t-3", -3},
        {"+4", 4},
        {"$0000FF", 255},
        {"0x1", 1},
        {"0X1f", 31},
        {"x10", 16},
        {"X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"0000000000012", 12},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"$G1", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(core::ParsePrefsInteger(text), value) << "\"" << text << "\"";
}

TEST(PrefsFile, WritesEveryKeyInTableOrder) {
    // 76 writes: 12 general keys, 9 categories of 7 keys each (63), then Theme.
    MemoryProfile p;
    core::WritePrefs(p, core::ResetValues());
    ASSERT_EQ(p.Writes.size(), 76u);
    const std::vector<std::string> first = {"FontName=MS Sans Serif",
                                            "FontSize=10",
                                            "NewItemText=New Item",
                                            "NewItemPriority=2",
                                            "BackColor=16777215",
                                            "AutoRun=1",
                                            "Escape=0",
                                            "HotCtrl=1",
                                            "HotShift=0",
                                            "HotAlt=0",
                                            "HotVirtKey=191",
                                            "Timer=1",
                                            "Name1=Urgent",
                                            "ForeColor1=255",
                                            "BackColor1=14351611",
                                            "Bold1=1",
                                            "Italic1=0",
                                            "Underline1=0",
                                            "Strikethrough1=0",
                                            "Name2=Normal"};
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(p.Writes[i], std::string("TyvoTodoList/") + first[i]) << i;
    EXPECT_EQ(p.Writes[74], "TyvoTodoList/Strikethrough9=0");
    EXPECT_EQ(p.Writes[75], "TyvoTodoList/Theme=0") << "the theme comes last";
    // Category n's keys start at 12 + 7*(n-1), and Strikethrough is the seventh of them, so for
    // category 4 the index is 12 + 21 + 6 = 39.
    EXPECT_EQ(p.Writes[12 + 7 * 3 + 6], "TyvoTodoList/Strikethrough4=1") << "Done is struck out";

    std::vector<std::string> keys = core::PrefsKeys();
    ASSERT_EQ(keys.size(), 76u);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(p.Writes[i].substr(13, keys[i].size() + 1), keys[i] + "=") << i;
}

TEST(PrefsFile, NegativeColoursAndNoSelectionAreWrittenAsSignedDecimal) {
    PrefsValues v = Unusual();
    // Zero stands for no priority selected; Unusual already supplies a Timer of -1 and negative
    // category back colours.
    v.NewItemPriority = 0;
    MemoryProfile p;
    core::WritePrefs(p, v);
    auto& s = p.Sections[core::kPrefsSection];
    EXPECT_EQ(s["Timer"], "-1");
    EXPECT_EQ(s["NewItemPriority"], "0");
    EXPECT_EQ(s["BackColor3"], "-3");
    EXPECT_EQ(s["NewItemText"], v.NewItemText) << "text is written unchanged";
}

TEST(PrefsFile, WrittenValuesReadBackTheSame) {
    for (const PrefsValues& v : {core::ResetValues(), Unusual()}) {
        MemoryProfile p;
        core::WritePrefs(p, v);
        // back starts from other values, with FontName changed as well, so any key the read
        // skipped would show as a difference from v.
        PrefsValues back = core::ResetValues();
        back.FontName = "something else";
        core::ReadPrefs(p, back);
        EXPECT_EQ(back, v);
    }
}

TEST(PrefsFile, MissingFileGivesEveryDefaultWithCategoriesNotSet) {
    MemoryProfile p;
    PrefsValues v = Unusual();
    // An empty profile overwrites every field with the PrefsValues defaults, which differ from the
    // reset values. The categories read as Not set with fore colour 0 and back colour 16777215.
    core::ReadPrefs(p, v);
    PrefsValues defaults;
    EXPECT_EQ(v, defaults);
    EXPECT_EQ(v.Categories[1].Name, "Not set");
    EXPECT_EQ(v.Categories[9].ForeColor, 0);
    EXPECT_EQ(v.Categories[9].BackColor, 16777215);
}

TEST(PrefsFile, AnOlderFileWithoutThemeFollowsWindowsAndNoOtherNumberIsATheme) {
    MemoryProfile older;
    PrefsValues written = Unusual();
    core::WritePrefs(older, written);
    older.Sections[core::kPrefsSection].erase("Theme");
    PrefsValues read = Unusual();
    core::ReadPrefs(older, read);
    // Without a Theme key the theme is 0. Only 1 and 2 read as themselves; 3, -1 or a word also
    // give 0.
    EXPECT_EQ(read.Theme, 0);
    read.Theme = written.Theme;
    EXPECT_EQ(read, written) << "every other key reads as before";

    const std::pair<const char*, int32_t> cases[] = {{"1", 1}, {"2", 2},  {"0", 0},
                                                     {"3", 0}, {"-1", 0}, {"dark", 0}};
    for (auto [text, theme] : cases) {
        MemoryProfile p = FileWith({{"Theme", text}});
        PrefsValues v = Unusual();
        core::ReadPrefs(p, v);
        EXPECT_EQ(v.Theme, theme) << text;
    }
}

TEST(PrefsFile, LenientNumbersAndBooleans) {
    // Booleans read as numbers with any nonzero value true, so 7 and -1 count as true. A value
    // that is empty or not a number gives the default rather than the earlier value. Integers take
    // ParsePrefsInteger's forms, and Timer 7 and priority 12 are kept even outside the usual
    // ranges. Key names match regardless of case.
    MemoryProfile p = FileWith({{"ForeColor3", "$0000FF"},
                                {"Bold3", "0x1"},
                                {"Italic3", "7"},
                                {"Underline3", "yes"},
                                {"FontSize", "abc"},
                                {"HotCtrl", ""},
                                {"HotShift", "-1"},
                                {"Timer", "7"},
                                {"NewItemPriority", "12"},
                                {"HotVirtKey", "  $70"},
                                {"fontname", "Arial"}});
    PrefsValues v = Unusual();
    core::ReadPrefs(p, v);
    EXPECT_EQ(v.Categories[3].ForeColor, 255);
    EXPECT_TRUE(v.Categories[3].Bold);
    EXPECT_TRUE(v.Categories[3].Italic);
    EXPECT_FALSE(v.Categories[3].Underline) << "not a number: the default";
    EXPECT_EQ(v.FontSize, 10);
    EXPECT_TRUE(v.HotCtrl) << "empty: the default";
    EXPECT_TRUE(v.HotShift);
    EXPECT_EQ(v.Timer, 7) << "taken as it stands; the dialog selects no row";
    EXPECT_EQ(v.NewItemPriority, 12);
    EXPECT_EQ(v.HotVirtKey, 0x70);
    EXPECT_EQ(v.FontName, "Arial") << "key names match without regard to case";
}

TEST(PrefsFile, MalformedColourStopsTheReadAtThatKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "'abc' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"12 3", "'12 3' is not a valid integer value"}};
    for (auto [text, message] : cases) {
        // Keys are read in table order: NewItemText, then category 1 (all missing, so its
        // defaults), then category 2 until BackColor2 throws core::Error quoting the bad text.
        // Bold2 and category 3 keep Unusual's values.
        MemoryProfile p = FileWith({{"NewItemText", "Read"},
                                    {"Name2", "Second"},
                                    {"ForeColor2", "42"},
                                    {"BackColor2", text},
                                    {"Bold2", "0"},
                                    {"Name3", "Third"}});
        PrefsValues v = Unusual();
        try {
            core::ReadPrefs(p, v);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_EQ(v.NewItemText, "Read");
        EXPECT_EQ(v.Categories[1].Name, "Not set") << "category 1 was read: missing keys";
        EXPECT_EQ(v.Categories[2].Name, "Second");
        EXPECT_EQ(v.Categories[2].ForeColor, 42);
        EXPECT_EQ(v.Categories[2].BackColor, -2) << "the failing key keeps its value";
        EXPECT_TRUE(v.Categories[2].Bold) << "keys after it are not read";
        EXPECT_EQ(v.Categories[3].Name, "Cat 3");
    }
}

TEST(PrefsFile, FailedWriteEndsThePassAtThatKey) {
    MemoryProfile p;
    p.FileName = "C:\\locked\\My.tyf";
    // Writes after the third fail. The error names FileName, and no write after the failure is
    // recorded.
    p.FailAfter = 3;
    try {
        core::WritePrefs(p, core::ResetValues());
        ADD_FAILURE() << "no error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Unable to write to C:\\locked\\My.tyf");
    }
    EXPECT_EQ(p.Writes.size(), 3u);
    EXPECT_EQ(p.Writes.back(), "TyvoTodoList/NewItemText=New Item");
}

} // namespace

namespace {

// Entries are matched by the letter after Color, A to P for slots 0 to 15, not by their position
// in the array.
TEST(CustomColors, EntriesByLetterAndBack) {
    std::array<std::string, 16> entries{};
    entries[0] = "ColorA=DAFCFB";
    entries[1] = "ColorB=e9e9e9";
    entries[2] = "ColorD=FF";     // in C's place: the letter counts
    entries[4] = "ColorE=";       // no digits
    entries[5] = "ColorF=12345G"; // not hexadecimal
    entries[6] = "ColorG=FFFFFFFF";
    entries[7] = "Colour=123456";
    // An empty, non-hexadecimal or FFFFFFFF value, a key not of the Color-letter form, or a letter
    // with no entry leaves kUndefinedColor.
    core::CustomColorArray colors = core::CustomColorsFromEntries(entries);
    EXPECT_EQ(colors[0], 0xDAFCFBu);
    EXPECT_EQ(colors[1], 0xE9E9E9u);
    EXPECT_EQ(colors[2], core::kUndefinedColor);
    EXPECT_EQ(colors[3], 0xFFu);
    for (int i : {4, 5, 6, 7, 15})
        EXPECT_EQ(colors[static_cast<size_t>(i)], core::kUndefinedColor) << i;

    // Every slot is written under its own letter, as six uppercase hex digits, so FF becomes
    // 0000FF; undefined slots are written as FFFFFFFF.
    std::array<std::string, 16> back = core::CustomColorEntries(colors);
    EXPECT_EQ(back[0], "ColorA=DAFCFB");
    EXPECT_EQ(back[1], "ColorB=E9E9E9");
    EXPECT_EQ(back[2], "ColorC=FFFFFFFF");
    EXPECT_EQ(back[3], "ColorD=0000FF");
    EXPECT_EQ(back[15], "ColorP=FFFFFFFF");
}

} // namespace
