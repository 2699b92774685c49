// List files and the machine's ANSI code page: texts that fit it are written in it byte for byte
// as always, a list with any other character in UTF-8 with its mark, by every command that
// writes a list file; Open reads both; and the code pages the system gives.
#include "ListWindowFixture.h"

#include "core/ListFileEncoding.h"
#include "core/Utf8.h"
#include "winui/AnsiCodePage.h"

using namespace tyvo_test;
using namespace std::string_literals;

namespace {

// The code page of a case: the program's 1252, or the system's of that number (null when the
// system has none).
std::unique_ptr<core::CodePage> systemPage;
const core::CodePage* PageOf(unsigned id) {
    if (id == 1252) return &core::Windows1252();
    systemPage = winui::SystemCodePage(id);
    return systemPage.get();
}

// The records of the list file of these items, with the mark when `marked`, then `textPart`.
std::string FileOf(const std::vector<Item>& items, bool marked, const std::string& textPart) {
    std::string file = ListBytes(items);
    file.resize(4 + 8 * items.size());
    file.replace(core::kUtf8MarkOffset, 2, marked ? "U8" : "\0\0"s);
    return file + textPart;
}

// The items with these texts, levels as given.
std::vector<Item> Texts(const std::vector<std::pair<int, std::string>>& texts) {
    std::vector<Item> items;
    for (const auto& [level, text] : texts)
        items.push_back({level, text});
    return items;
}

} // namespace

class ListFileEncodingTest : public ListWindowTest {
protected:
    void TearDown() override {
        winui::SetAnsiCodePageForTests(nullptr);
        ListWindowTest::TearDown();
    }
    // A window on Start.tyl whose items (as many as `items`, in their levels) were given these
    // texts as typed ones are, after the list was read.
    ListWindow& Typed(const std::vector<Item>& items) {
        std::vector<Item> plain = items;
        for (Item& it : plain)
            it.text = "x";
        ListWindow& f = MakeWith(plain);
        for (size_t i = 0; i < items.size(); ++i)
            f.Tree.SetText(f.Tree.NodeAt(static_cast<int>(i)), items[i].text);
        return f;
    }
};

// Save As writes the text part in the code page when every text fits it, byte for byte as the
// list file always was, and otherwise in UTF-8 with "U8" in record 0's reserved bytes; Open reads
// each back whole.
TEST_F(ListFileEncodingTest, SaveWritesTheCodePageOrMarkedUtf8AndOpenReadsItBackWhole) {
    struct Case {
        const char* name;
        unsigned codePage;
        std::vector<Item> items;
        bool marked;
        std::string textPart;
    };
    const std::string scripts =
        "\xC5\xBB\xC3\xB3\xC5\x82w i \xC5\xBA\xC5\xBA\x62\xC5\x82o\r\n"
        "\t\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1\r\n"
        "\t\t\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"
        "Ready \xF0\x9F\x9A\x80\r\n";
    const Case cases[] = {
        {"Windows-1252 accents", 1252,
         Texts({{0, "Caf\u00E9 cr\u00E8me"}, {1, "na\u00EFve \u20AC5"}}), false,
         "Caf\xE9 cr\xE8me\r\n\tna\xEFve \x80"
         "5\r\n"},
        {"Polish, Greek, Japanese and an emoji in 1252", 1252,
         Texts({{0, "\u017B\u00F3\u0142w i \u017A\u017Ab\u0142o"},
                {1, "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1"},
                {2, "\u65E5\u672C\u8A9E"},
                {0, "Ready \U0001F680"}}),
         true, scripts},
        {"Japanese in 932", 932, Texts({{0, "\u65E5\u672C\u8A9E"}, {1, "\u30AB\u30CA"}}), false,
         "\x93\xFA\x96\x7B\x8C\xEA\r\n\t\x83J\x83i\r\n"},
        {"Japanese and Polish in 932", 932,
         Texts({{0, "\u65E5\u672C"}, {0, "\u0141\u00F3d\u017A"}}), true,
         "\xE6\x97\xA5\xE6\x9C\xAC\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"},
        {"Cyrillic in 1251", 1251, Texts({{0, "\u0416\u0443\u043A"}}), false, "\xC6\xF3\xEA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::CodePage* page = PageOf(c.codePage);
        if (!page) {
            ADD_FAILURE() << "the system has no code page " << c.codePage;
            continue;
        }
        winui::SetAnsiCodePageForTests(page);
        form.reset();
        ListWindow& f = Typed(c.items);
        dialogs.AnswerSave(dir + "Saved");
        f.SaveAsClick();
        EXPECT_EQ(ReadBytes(dir + "Saved.tyl"), FileOf(c.items, c.marked, c.textPart));

        f.NewClick();
        ASSERT_EQ(f.Tree.Count(), 0);
        dialogs.AnswerOpen(dir + "Saved.tyl");
        f.OpenClick();
        EXPECT_EQ(Outline(f.Tree), Outline(c.items));
        // Saved again unchanged, the file is the same.
        f.SaveClick();
        EXPECT_EQ(ReadBytes(dir + "Saved.tyl"), FileOf(c.items, c.marked, c.textPart));
    }
}

// Files written before: bytes that the code page reads as no character of its own (a lead byte
// without its second byte, a byte no character begins with, a second spelling of a character)
// and UTF-8 without the mark open as they always did and are saved back byte for byte.
TEST_F(ListFileEncodingTest, OldFilesOpenAsBeforeAndSaveBackByteForByte) {
    struct Case {
        const char* name;
        unsigned codePage;
        std::string textPart;
        std::string outline; // as Open shows it
    };
    const Case cases[] = {
        {"0x81 in 1252", 1252, "A\x81Z\r\n\t\xE9t\xE9\r\n", "A\u0081Z\r\n\t\u00E9t\u00E9\r\n"},
        {"UTF-8 without the mark in 1252", 1252, "\xC5\x81\r\n", "\u00C5\u0081\r\n"},
        {"a lead byte before a line end in 932", 932, "\x93\xFA\x81\r\n\t\x81\r\n", ""},
        {"a byte no character begins with in 932", 932, "\xA0\xFD\xFE\xFF\r\n", ""},
        {"a second spelling of a character in 932", 932, "\xED\x40\xFA\x5C\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::CodePage* page = PageOf(c.codePage);
        if (!page) {
            ADD_FAILURE() << "the system has no code page " << c.codePage;
            continue;
        }
        winui::SetAnsiCodePageForTests(page);
        form.reset();
        const size_t lines =
            static_cast<size_t>(std::count(c.textPart.begin(), c.textPart.end(), '\n'));
        std::vector<Item> shape;
        for (size_t i = 0; i < lines; ++i)
            shape.push_back({i == 0 ? 0 : 1, "x"});
        const std::string file = FileOf(shape, false, c.textPart);
        WriteBytes(dir + "Start.tyl", file);
        store.SetString("CurrentFile", dir + "Start.tyl");
        ListWindow& f = Make();
        ASSERT_EQ(f.Tree.Count(), static_cast<int>(lines));
        if (!c.outline.empty()) {
            EXPECT_EQ(Outline(f.Tree), c.outline);
        }
        f.SaveClick();
        EXPECT_EQ(ReadBytes(dir + "Start.tyl"), file);
    }
}

// Every other write of a list file encodes it the same way: the autosave, the conflict file
// beside a file changed elsewhere, and the kept file of an untitled list at the end.
TEST_F(ListFileEncodingTest, EveryWriteOfAListFileMarksUtf8) {
    const std::vector<Item> items = Texts({{0, "\u65E5\u672C"}, {1, "\u039A\u03B1\u03BB\u03AC"}});
    const std::string expected = FileOf(items, true,
                                        "\xE6\x97\xA5\xE6\x9C\xAC\r\n\t"
                                        "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAC\r\n");
    // Each writes the list and says which file holds it.
    struct Case {
        const char* name;
        std::function<std::string(ListWindow&)> write;
    };
    const Case cases[] = {
        {"autosave",
         [&](ListWindow& f) {
             f.AutosaveTimerTick();
             return dir + "Start.tyl";
         }},
        {"conflict file",
         [&](ListWindow& f) {
             WriteBytes(dir + "Start.tyl", ListBytes({{0, "theirs, changed elsewhere"}}));
             f.AutosaveTimerTick();
             for (const std::string& name : Files())
                 if (name != "Start.tyl") return dir + name;
             return "(none)"s;
         }},
        {"untitled list kept at the end",
         [&](ListWindow& f) {
             f.CurrentFile.clear();
             std::filesystem::remove(FsPath(dir + "Start.tyl"));
             f.FormCloseQuery(ListWindow::Closing::ProgramEnds);
             for (const std::string& name : Files())
                 if (name.rfind("Untitled (kept ", 0) == 0) return dir + name;
             return "(none)"s;
         }},
    };
    winui::SetAnsiCodePageForTests(&core::Windows1252());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        store.SetString("KeptList", ""); // told at a start: nothing to tell
        for (const std::string& name : Files())
            std::filesystem::remove(FsPath(dir + name));
        ListWindow& f = Typed(items);
        const std::string written = c.write(f);
        EXPECT_EQ(ReadBytes(written), expected) << written;
    }
}

// The code pages the system gives: a character only where its bytes read back as itself, never a
// look-alike or "?"; bytes that begin no such character are none.
TEST(AnsiCodePage, SystemCodePagesTakeOnlyExactCharacters) {
    struct Case {
        unsigned codePage;
        char32_t c;
        std::string bytes; // empty: the code page has no bytes for it
    };
    const Case cases[] = {
        {932, U'\u65E5', "\x93\xFA"}, {932, U'\uFF76', "\xB6"},     {932, U'\u00E9', ""},
        {932, U'\u0141', ""},         {932, U'\U0001F680', ""},     {932, U'\u7E8A', "\xFA\x5C"},
        {1250, U'\u0141', "\xA3"},    {1250, U'\u00E8', ""},        {1251, U'\u0416', "\xC6"},
        {1251, U'\u00E9', ""},        {1253, U'\u03A9', "\xD9"},    {1253, U'\u0386', "\xA2"},
        {936, U'\u4E2D', "\xD6\xD0"}, {936, U'\u0416', "\xA7\xA8"}, {949, U'\uD55C', "\xC7\xD1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.codePage << " U+" << std::hex << +c.c);
        std::unique_ptr<core::CodePage> page = winui::SystemCodePage(c.codePage);
        ASSERT_TRUE(page);
        std::string out = "<";
        EXPECT_EQ(page->EncodeChar(c.c, out), !c.bytes.empty());
        EXPECT_EQ(out, "<" + c.bytes);
        if (c.bytes.empty()) continue;
        std::string text;
        EXPECT_EQ(page->DecodeChar(c.bytes + "tail", text), c.bytes.size());
        std::string utf8;
        core::AppendUtf8(c.c, utf8);
        EXPECT_EQ(text, utf8);
    }

    // Bytes that begin no character of their own: a lead byte cut short or before a byte that
    // cannot follow it, a second spelling of a character written otherwise.
    const std::unique_ptr<core::CodePage> japanese = winui::SystemCodePage(932);
    ASSERT_TRUE(japanese);
    for (const std::string& bytes : {"\x81"s, "\x81\r"s, "\x93\x7F"s, "\xED\x40"s}) {
        std::string text = "kept";
        EXPECT_EQ(japanese->DecodeChar(bytes, text), 0u) << bytes;
        EXPECT_EQ(text, "kept");
    }
    EXPECT_EQ(winui::SystemCodePage(12345), nullptr);
}

// The program's code page is the machine's, and a test can choose another.
TEST(AnsiCodePage, TheMachinesUnlessATestChoosesOne) {
    if (::GetACP() == 1252) {
        EXPECT_EQ(&winui::AnsiCodePage(), &core::Windows1252());
    } else if (::GetACP() == CP_UTF8) {
        EXPECT_EQ(&winui::AnsiCodePage(), &core::Utf8AsCodePage());
    }
    const core::CodePage& machine = winui::AnsiCodePage();
    winui::SetAnsiCodePageForTests(&core::Utf8AsCodePage());
    EXPECT_EQ(&winui::AnsiCodePage(), &core::Utf8AsCodePage());
    winui::SetAnsiCodePageForTests(nullptr);
    EXPECT_EQ(&winui::AnsiCodePage(), &machine);
}
