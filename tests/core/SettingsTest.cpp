// The settings: value kinds, defaults, reading and writing order, custom colours, first start.
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using core::MemorySettingsStore;
using core::RawValue;
using core::Settings;

// The program folder passed to ReadSettings; the defaults of CurrentFile and of the four directory
// values are built from it.
const std::string kFolder = "C:\\Program Files\\Tyvo\\";

// The 16 custom colour value names, ColorA to ColorP.
std::vector<std::string> CustomColorNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'P'; ++c)
        names.push_back(std::string("Color") + c);
    return names;
}

// The 63 category value names, grouped by category: all seven of category 1, then those of 2, up
// to 9.
std::vector<std::string> CategoryNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= 9; ++n)
        for (const char* stem :
             {"Name", "ForeColor", "BackColor", "Bold", "Italic", "Underline", "Strikethrough"})
            names.push_back(stem + std::to_string(n));
    return names;
}

// a is taken by value, so it is copied and extended and the caller's vectors stay unchanged.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- integer text ---

struct ParseCase {
    const char* text;
    std::optional<int32_t> value;
};

TEST(ParseStoredInteger, DecimalOrDollarHexElseNothing) {
    // Decimal text may carry one sign. $ introduces up to eight hex digits whose bit pattern is
    // read as a signed 32-bit value, so $FFFFFFFF is -1, while decimal 2147483648 is out of range.
    // Spaces, a lone sign or $, fractions and trailing letters give nothing.
    const ParseCase cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"$FF", 255},
        {"$ff", 255},
        {"$FFFFFF", 16777215},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"$FG", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(core::ParseStoredInteger(c.text), c.value) << '"' << c.text << '"';
}

// --- value kinds ---

RawValue Sz(const std::string& text) {
    // A text value; its dword field is 0 and unused.
    return {RawValue::Type::String, text, 0};
}
RawValue Dword(uint32_t v) {
    return {RawValue::Type::Dword, {}, v};
}
// A value of another kind, which each typed read treats as missing.
RawValue Binary() {
    return {RawValue::Type::Other, {}, 0};
}

// The expected results of the three typed reads of one stored value. Each read has a default,
// which shows when the stored value is ignored.
struct ReadCase {
    const char* what;
    std::optional<RawValue> stored;
    int32_t integer;   // ReadInteger(name, 42)
    bool flagFromTrue; // ReadBool(name, true)
    int32_t colour;    // ReadColor(name, 42)
};

// Integers and bools accept a dword or text that parses, and a bool is true for any nonzero
// number. Colours accept only text: each dword case still gives the default 42. Text that does not
// parse, empty text and other kinds all read as missing, so the bool keeps its default of true.
TEST(SettingsStoreKinds, ReadRules) {
    const ReadCase cases[] = {
        {"missing", std::nullopt, 42, true, 42},
        {"dword 12", Dword(12), 12, true, 42},
        {"dword 0", Dword(0), 0, false, 42},
        {"dword all ones", Dword(0xFFFFFFFF), -1, true, 42},
        {"text 12", Sz("12"), 12, true, 12},
        {"text 0", Sz("0"), 0, false, 0},
        {"text $FF", Sz("$FF"), 255, true, 255},
        {"text -1", Sz("-1"), -1, true, -1},
        {"text not a number", Sz("yes"), 42, true, 42},
        {"empty text", Sz(""), 42, true, 42},
        {"binary", Binary(), 42, true, 42},
    };
    for (const ReadCase& c : cases) {
        MemorySettingsStore store;
        if (c.stored) store.Values["V"] = *c.stored;
        EXPECT_EQ(store.ReadInteger("V", 42), c.integer) << c.what;
        EXPECT_EQ(store.ReadBool("V", true), c.flagFromTrue) << c.what;
        EXPECT_EQ(store.ReadColor("V", 42), c.colour) << c.what;
    }
}

TEST(SettingsStoreKinds, BoolDefaultsAndStrings) {
    MemorySettingsStore store;
    EXPECT_FALSE(store.ReadBool("V", false));
    // Text that is no number gives the bool default, whichever it is.
    store.SetString("V", "nonsense");
    EXPECT_FALSE(store.ReadBool("V", false));
    EXPECT_TRUE(store.ReadBool("V", true));
    // A string read of a value that is not text gives the default.
    store.SetDword("D", 5);
    EXPECT_EQ(store.ReadString("D", "def"), "def");
    // ReadOptionalString tells empty text apart from a value that is not text: the dword gives
    // nullopt, while the empty string gives an empty string.
    EXPECT_EQ(store.ReadOptionalString("D"), std::nullopt);
    store.SetString("S", "");
    EXPECT_EQ(store.ReadOptionalString("S"), std::string());
}

// WriteInteger keeps a value stored as text as text. Otherwise it writes a dword, also for a new
// name. -1 written as a dword is 0xFFFFFFFF.
TEST(SettingsStoreKinds, IntegerKeepsTextStorageElseDword) {
    MemorySettingsStore store;
    store.SetString("FontSize", "12");
    store.SetDword("Top", 1);
    store.WriteInteger("FontSize", 14);
    store.WriteInteger("Top", -1);
    store.WriteInteger("Missing", 7);
    EXPECT_EQ(store.Values["FontSize"].type, RawValue::Type::String);
    EXPECT_EQ(store.Values["FontSize"].text, "14");
    EXPECT_EQ(store.Values["Top"].type, RawValue::Type::Dword);
    EXPECT_EQ(store.Values["Top"].dword, 0xFFFFFFFFu);
    EXPECT_EQ(store.Values["Missing"].type, RawValue::Type::Dword);
    EXPECT_EQ(store.Values["Missing"].dword, 7u);
}

// Bools and colours go out as text even over a dword: HotCtrl changes kind, and a negative colour
// is written in signed decimal.
TEST(SettingsStoreKinds, BoolAndColourAreWrittenAsText) {
    MemorySettingsStore store;
    store.SetDword("HotCtrl", 1);
    store.WriteBool("HotCtrl", true);
    store.WriteBool("HotAlt", false);
    store.WriteColor("BackColor", -16777201);
    EXPECT_EQ(store.Values["HotCtrl"].type, RawValue::Type::String);
    EXPECT_EQ(store.Values["HotCtrl"].text, "1");
    EXPECT_EQ(store.Values["HotAlt"].text, "0");
    EXPECT_EQ(store.Values["BackColor"].type, RawValue::Type::String);
    EXPECT_EQ(store.Values["BackColor"].text, "-16777201");
}

// --- the whole pass ---

class SettingsTest : public ::testing::Test {
protected:
    MemorySettingsStore store;
    Settings settings;

    // Returns true when the first-start table was applied, which here happens when the store holds
    // no Name1.
    bool Read() { return core::ReadSettings(store, kFolder, settings); }
};

// What an empty store reads as, written back: the defaults of every value with its kind.
TEST_F(SettingsTest, EmptyStoreGivesTheDefaultsAndAFirstStart) {
    EXPECT_TRUE(Read());

    MemorySettingsStore out;
    // Writing to a fresh store shows each value with the kind WriteSettings gives it: integers
    // that are not already text go out as dwords, bools and colours as text.
    core::WriteSettings(out, settings);
    struct Expected {
        const char* name;
        RawValue value;
    };
    const Expected expected[] = {
        {"FontName", Sz("MS Sans Serif")},
        {"FontSize", Dword(10)},
        {"Top", Dword(50)},
        {"Left", Dword(50)},
        {"Width", Dword(350)},
        {"Height", Dword(450)},
        {"Maximized", Sz("0")},
        {"ShowToolBar", Sz("1")},
        {"ShowFilename", Sz("1")},
        {"OptionsPage", Dword(0)},
        {"OptionsTop", Dword(150)},
        {"OptionsLeft", Dword(150)},
        {"CurrentFile", Sz(kFolder + "Default.tyl")},
        {"NewItemText", Sz("New Item")},
        {"NewItemPriority", Dword(2)},
        {"OpenDir1", Sz(kFolder)},
        {"OpenDir2", Sz(kFolder)},
        {"SaveDir1", Sz(kFolder)},
        {"SaveDir2", Sz(kFolder)},
        {"BackColor", Sz("16777215")},
        {"AutoRun", Sz("1")},
        {"HotCtrl", Sz("1")},
        {"HotShift", Sz("0")},
        {"HotAlt", Sz("0")},
        {"HotVirtKey", Dword(191)},
        {"Escape", Sz("0")},
        {"Timer", Dword(600000)},
        {"TopItem", Dword(0)},
        // the first-start table
        {"ColorA", Sz("DAFCFB")},
        {"ColorB", Sz("E9E9E9")},
        {"Name1", Sz("Urgent")},
        {"ForeColor1", Sz("255")},
        {"BackColor1", Sz("14351611")},
        {"Bold1", Sz("1")},
        {"Strikethrough1", Sz("0")},
        {"Name4", Sz("Done")},
        {"ForeColor4", Sz("8421504")},
        {"BackColor4", Sz("15329769")},
        {"Strikethrough4", Sz("1")},
        {"Name5", Sz("Section heading")},
        {"BackColor5", Sz("12615680")},
        {"Name9", Sz("Red")},
        {"Bold9", Sz("0")},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(out.Values.count(e.name)) << e.name;
        const RawValue& v = out.Values[e.name];
        EXPECT_EQ(v.type, e.value.type) << e.name;
        EXPECT_EQ(v.text, e.value.text) << e.name;
        EXPECT_EQ(v.dword, e.value.dword) << e.name;
    }
    // Only the two custom colours the first start fills are written; an empty slot writes no
    // value.
    EXPECT_EQ(out.Values.count("ColorC"), 0u);

    // Reading an empty store must give exactly the defaults for this folder with the first start
    // applied.
    Settings firstStart = core::DefaultSettings(kFolder);
    core::ApplyFirstStart(firstStart);
    EXPECT_EQ(settings, firstStart);
}

TEST_F(SettingsTest, ReadingOrder) {
    // The 28 scalar values in reading order. CurrentFile and Maximized come before the window
    // bounds, unlike in the writing order.
    const std::vector<std::string> head = {
        "FontName",    "FontSize",   "CurrentFile", "Maximized",   "Top",
        "Left",        "Width",      "Height",      "ShowToolBar", "ShowFilename",
        "OptionsPage", "OptionsTop", "OptionsLeft", "NewItemText", "NewItemPriority",
        "OpenDir1",    "OpenDir2",   "SaveDir1",    "SaveDir2",    "BackColor",
        "AutoRun",     "HotCtrl",    "HotShift",    "HotAlt",      "HotVirtKey",
        "Escape",      "Timer",      "TopItem",
    };
    std::vector<std::string> hooked;
    // The hook is called once per name and in the same order as the reads: 28 + 16 + 63 + 1 = 108
    // names.
    core::ReadSettings(store, kFolder, settings,
                       [&](std::string_view name, const Settings&) { hooked.emplace_back(name); });
    const auto expected =
        Concat(Concat(Concat(head, CustomColorNames()), CategoryNames()), {"Theme"});
    EXPECT_EQ(store.Reads, expected);
    EXPECT_EQ(hooked, expected);
}

TEST_F(SettingsTest, AMaximizedWindowSkipsTheStoredBounds) {
    // When Maximized reads true the four bounds are not read at all, and the read after Maximized
    // is ShowToolBar. Top and Left are already 100 when the Maximized hook runs, Width and Height
    // keep their defaults of 350 and 450, and the stored 7 and 900 are ignored.
    store.SetString("Maximized", "1");
    store.SetDword("Top", 7);
    store.SetDword("Width", 900);
    int32_t topSeenAtMaximized = 0;
    core::ReadSettings(store, kFolder, settings, [&](std::string_view name, const Settings& s) {
        if (name == "Maximized") topSeenAtMaximized = s.Top;
    });
    EXPECT_EQ(std::vector<std::string>(store.Reads.begin(), store.Reads.begin() + 6),
              (std::vector<std::string>{"FontName", "FontSize", "CurrentFile", "Maximized",
                                        "ShowToolBar", "ShowFilename"}));
    EXPECT_TRUE(settings.Maximized);
    EXPECT_EQ(topSeenAtMaximized, 100);
    EXPECT_EQ(settings.Top, 100);
    EXPECT_EQ(settings.Left, 100);
    EXPECT_EQ(settings.Width, 350);
    EXPECT_EQ(settings.Height, 450);
}

TEST_F(SettingsTest, TheHookSeesEachValueRightAfterItIsRead) {
    store.SetDword("FontSize", 14);
    store.SetString("CurrentFile", "D:\\work.tyl");
    std::vector<std::string> seen;
    // FontSize is read before CurrentFile, so at FontSize's hook CurrentFile is still empty.
    core::ReadSettings(store, kFolder, settings, [&](std::string_view name, const Settings& s) {
        if (name == "FontSize") seen.push_back(std::to_string(s.FontSize) + " " + s.CurrentFile);
        if (name == "CurrentFile") seen.push_back(std::to_string(s.FontSize) + " " + s.CurrentFile);
    });
    // The fields not yet read still hold what the caller passed in (here: the struct's own).
    EXPECT_EQ(seen, (std::vector<std::string>{"14 ", "14 D:\\work.tyl"}));
}

TEST_F(SettingsTest, WritingOrder) {
    settings = core::DefaultSettings(kFolder);
    settings.CustomColors[1] = "ColorB=112233";
    settings.CustomColors[4] = "ColorE=445566";
    core::WriteSettings(store, settings);
    // Writing differs from reading. CurrentFile follows OptionsLeft, Maximized comes after Escape,
    // and only the non-empty custom colours, here B and E, follow TopItem, before the 63 category
    // values and Theme.
    const std::vector<std::string> head = {
        "FontName",    "FontSize",        "Top",         "Left",       "Width",       "Height",
        "ShowToolBar", "ShowFilename",    "OptionsPage", "OptionsTop", "OptionsLeft", "CurrentFile",
        "NewItemText", "NewItemPriority", "OpenDir1",    "OpenDir2",   "SaveDir1",    "SaveDir2",
        "BackColor",   "AutoRun",         "HotCtrl",     "HotShift",   "HotAlt",      "HotVirtKey",
        "Escape",      "Maximized",       "Timer",       "TopItem",    "ColorB",      "ColorE",
    };
    EXPECT_EQ(store.Writes, Concat(Concat(head, CategoryNames()), {"Theme"}));
}

// Every value is moved off its default, with negatives, zero and empty strings among them, so a
// value that is dropped, or confused with another, shows in the comparison.
TEST_F(SettingsTest, RoundTripOfEveryValue) {
    Settings s = core::DefaultSettings(kFolder);
    s.FontName = "Tahoma";
    s.FontSize = 12;
    s.Top = -20;
    s.Left = 3000;
    s.Width = 640;
    s.Height = 480;
    s.ShowToolBar = false;
    s.ShowFilename = false;
    s.OptionsPage = -1;
    s.OptionsTop = 11;
    s.OptionsLeft = 12;
    s.CurrentFile = "";
    s.NewItemText = "Todo";
    s.NewItemPriority = 9;
    s.OpenDir1 = "a\\";
    s.OpenDir2 = "";
    s.SaveDir1 = "b\\";
    s.SaveDir2 = "c\\";
    s.BackColor = 0x00ABCDEF;
    s.AutoRun = false;
    s.HotCtrl = false;
    s.HotShift = true;
    s.HotAlt = true;
    s.HotVirtKey = 0x70;
    s.Escape = true;
    s.Timer = 0;
    s.TopItem = -1;
    s.Theme = 2;
    s.CustomColors[0] = "ColorA=DAFCFB";
    s.CustomColors[15] = "ColorP=010203";
    for (int n = 1; n <= 9; ++n) {
        core::TCatRec& c = s.Categories[n];
        c.Name = "Cat " + std::to_string(n);
        c.ForeColor = n * 1000;
        c.BackColor = -n;
        c.Bold = n % 2 == 0;
        c.Italic = n % 3 == 0;
        c.Underline = n % 4 == 0;
        c.Strikethrough = n % 5 == 0;
    }
    core::WriteSettings(store, s);
    // Read returns false because Name1 is now stored, so no first start overwrites the categories
    // or colours read back.
    EXPECT_FALSE(Read());
    EXPECT_EQ(settings, s);
}

TEST_F(SettingsTest, ThemeIsAnIntegerAndAnythingButLightOrDarkFollowsWindows) {
    EXPECT_EQ(settings.Theme, 0) << "a store without it (an older version's) follows Windows";
    // Only 0, 1 and 2 are kept. 3, and -1 stored as the dword 0xFFFFFFFF, both read as 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (auto [stored, read] : cases) {
        store.SetDword("Theme", static_cast<uint32_t>(stored));
        Read();
        EXPECT_EQ(settings.Theme, read) << stored;
    }
    store.SetString("Theme", "$2");
    Read();
    EXPECT_EQ(settings.Theme, 2) << "as text, like every integer";
    // Theme has been text since SetString, so WriteInteger keeps it text.
    settings.Theme = 1;
    core::WriteSettings(store, settings);
    EXPECT_EQ(store.Values.at("Theme").type, RawValue::Type::String) << "stays text once text";
    EXPECT_EQ(store.Values.at("Theme").text, "1");
}

// Stored entries read back as name=text. ColorA is absent from the store, so it keeps what the
// caller put in settings.
TEST_F(SettingsTest, CustomColours) {
    store.SetString("ColorC", "ABCDEF");
    store.SetString("ColorD", "123456");
    store.SetString("Name1", "Work");           // no first start, which would set A and B
    settings.CustomColors[0] = "ColorA=0000FF"; // missing in the store: stays
    Read();
    EXPECT_EQ(settings.CustomColors[0], "ColorA=0000FF");
    EXPECT_EQ(settings.CustomColors[2], "ColorC=ABCDEF");
    EXPECT_EQ(settings.CustomColors[3], "ColorD=123456");
    EXPECT_EQ(settings.CustomColors[4], "");

    // An undefined entry does not erase the stored one; an empty entry writes nothing; the text is
    // the characters from the 8th on, at most 15.
    settings.CustomColors[3] = "ColorD=FFFFFFFF";
    // The entry's text is 20 characters long and is cut to its first 15.
    settings.CustomColors[5] = "ColorF=0123456789ABCDEFGHIJ";
    store.Writes.clear();
    core::WriteSettings(store, settings);
    EXPECT_EQ(store.Values["ColorD"].text, "123456");
    EXPECT_EQ(store.Values["ColorF"].text, "0123456789ABCDE");
    // An empty slot, such as ColorE's, creates no value named by empty text and none named after
    // the slot.
    EXPECT_EQ(store.Values.count(""), 0u);
    EXPECT_EQ(store.Values.count("ColorE"), 0u);
}

TEST_F(SettingsTest, AStoredFirstCategoryNameMeansNoFirstStart) {
    // With Name1 present, no category is taken from the table. Category 1 has its stored name,
    // colour 0 and Bold false, the others read as Not set, and no custom colour is filled.
    store.SetString("Name1", "Work");
    EXPECT_FALSE(Read());
    EXPECT_EQ(settings.Categories[1].Name, "Work");
    EXPECT_EQ(settings.Categories[1].ForeColor, 0);
    EXPECT_FALSE(settings.Categories[1].Bold);
    EXPECT_EQ(settings.Categories[2].Name, "Not set");
    EXPECT_EQ(settings.CustomColors[0], "");
}

TEST_F(SettingsTest, NewItemPriorityOutOfRangeReadsAsTwo) {
    // Valid priorities are 1 to 9; anything else, parsed or not, reads as 2. Here $FF is 255 and
    // the dword 0xFFFFFFFF is -1.
    const struct {
        RawValue stored;
        int32_t read;
    } cases[] = {
        {Dword(0), 2}, {Dword(10), 2}, {Dword(0xFFFFFFFF), 2}, {Sz("$FF"), 2},
        {Sz("x"), 2},  {Dword(1), 1},  {Sz("9"), 9},
    };
    for (const auto& c : cases) {
        store.Values["NewItemPriority"] = c.stored;
        Read();
        EXPECT_EQ(settings.NewItemPriority, c.read) << c.stored.text << c.stored.dword;
    }
}

TEST_F(SettingsTest, ColourTextThatIsNotANumberReadsAsTheDefault) {
    // Colour text must parse completely. A trailing space or empty text gives the default, which
    // is 0 for a category's fore colour and 16777215 for a back colour. $00FF00 parses as 0xFF00.
    // Name1 keeps the first start from replacing categories 3 and 4.
    store.SetString("BackColor", "white");
    store.SetString("ForeColor3", "12 ");
    store.SetString("BackColor3", "");
    store.SetString("BackColor4", "$00FF00");
    store.SetString("Name1", "Work");
    Read();
    EXPECT_EQ(settings.BackColor, 16777215);
    EXPECT_EQ(settings.Categories[3].ForeColor, 0);
    EXPECT_EQ(settings.Categories[3].BackColor, 16777215);
    EXPECT_EQ(settings.Categories[4].BackColor, 0xFF00);
}

TEST_F(SettingsTest, AFailedWriteStopsThePass) {
    // WriteSettings throws core::Error naming the value at the first failing write, and stops
    // there. The values before HotAlt are stored, HotAlt and everything after it are not, and
    // Writes ends with the name that failed.
    store.FailingWrites = {"HotAlt"};
    settings = core::DefaultSettings(kFolder);
    try {
        core::WriteSettings(store, settings);
        FAIL() << "expected an error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'HotAlt'");
    }
    EXPECT_EQ(store.Writes.back(), "HotAlt");
    EXPECT_EQ(store.Values.count("HotShift"), 1u);
    for (const char* later : {"HotAlt", "HotVirtKey", "Escape", "Name1"})
        EXPECT_EQ(store.Values.count(later), 0u) << later;
}

TEST_F(SettingsTest, HotKeyAsTheMainFormReadsIt) {
    // With an empty store the hot key defaults to Ctrl on, Shift and Alt off, and key 191. Stored
    // values may be of any kind an integer read accepts: dword 0 turns Ctrl off, and $70 is parsed
    // as hex.
    core::HotKeySettings h = core::ReadHotKey(store);
    EXPECT_TRUE(h.HotCtrl);
    EXPECT_FALSE(h.HotShift);
    EXPECT_FALSE(h.HotAlt);
    EXPECT_EQ(h.HotVirtKey, 191);

    store.SetDword("HotCtrl", 0);
    store.SetString("HotAlt", "1");
    store.SetString("HotVirtKey", "$70");
    h = core::ReadHotKey(store);
    EXPECT_FALSE(h.HotCtrl);
    EXPECT_TRUE(h.HotAlt);
    EXPECT_EQ(h.HotVirtKey, 0x70);
}

} // namespace
