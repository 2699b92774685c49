// Text exchange in the list window: export to and import from text files, and all items to the
// clipboard. The reading and writing of the text itself is tested with the core.
#include "ListWindowFixture.h"

#include "winui/Clipboard.h"
#include "winui/Utf16.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace tyvo_test;
using winui::MsgResult;
using winui::Question;

namespace {

// Shopping (category 1, expanded by the test) with Milk and Bread; Call the bank (category 3).
const std::vector<Item> kShopping = {
    {0, "Shopping", 1}, {1, "Milk", 4}, {1, "Bread", 4}, {0, "Call the bank", 3}};
const std::string kShoppingText = "Shopping\r\n\tMilk\r\n\tBread\r\nCall the bank\r\n";

// The clipboard's text in one format, read as any program reads it; nullopt when there is none.
template <class Char> std::optional<std::basic_string<Char>> Clipboard(UINT format) {
    if (!::OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::basic_string<Char>> text;
    if (HANDLE h = ::GetClipboardData(format)) {
        if (const Char* p = static_cast<const Char*>(::GlobalLock(h))) {
            text = p;
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}
std::optional<std::string> ClipboardText() {
    const auto text = Clipboard<wchar_t>(CF_UNICODETEXT);
    return text ? std::optional<std::string>(winui::ToUtf8(*text)) : std::nullopt;
}

void SetClipboardText(const std::string& text) {
    const std::wstring wide = winui::ToUtf16(text);
    const size_t size = (wide.size() + 1) * sizeof(wchar_t);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(h), wide.c_str(), size);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_UNICODETEXT, h);
    ::CloseClipboard();
}

// Keeps the clipboard open from a window of another thread, as a program reading it does.
class ClipboardHolder {
public:
    ClipboardHolder() {
        thread_ = std::thread([this] {
            HWND w = ::CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, nullptr, nullptr);
            const bool opened = ::OpenClipboard(w) != FALSE;
            {
                std::lock_guard<std::mutex> lock(m_);
                held_ = opened ? 1 : -1;
            }
            cv_.notify_all();
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [this] { return release_; });
            if (opened) ::CloseClipboard();
            ::DestroyWindow(w);
        });
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return held_ != 0; });
    }
    ~ClipboardHolder() {
        {
            std::lock_guard<std::mutex> lock(m_);
            release_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool Holds() const { return held_ == 1; }

private:
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    int held_ = 0;
    bool release_ = false;
};

// Every item's category, and whether any item is expanded or selected.
std::string Records(const core::ItemTree& tree) {
    std::string out;
    for (core::Node n = tree.First(); n; n = tree.Next(n)) {
        const core::TItemRec* rec = tree.Record(n);
        out += rec ? std::to_string(rec->Category) : "-";
        if (tree.Expanded(n)) out += "+";
        if (tree.IsSelected(n)) out += "*";
    }
    return out;
}

} // namespace

class TextExchangeTest : public ListWindowTest {
protected:
    ListWindow& Shopping() {
        ListWindow& f = MakeWith(kShopping);
        f.Tree.SetExpanded(f.Tree.NodeAt(0), true);
        f.Tree.Select(f.Tree.NodeAt(2));
        return f;
    }
    std::string StartBytes() { return ReadBytes(dir + "Start.tyl"); }
    // Runs a menu command as the menu does: an error goes to the error box, answered with OK.
    void RunExpectingError(winui::MenuItem* item) {
        dialogs.AnswerMessage(MsgResult::OK);
        winui::Guard([item] { item->Click(); });
    }
    const Question& Last() { return dialogs.Asked().back(); }
};

// --- export ---

TEST_F(TextExchangeTest, ExportWritesTheTextPartAndChangesNothingElse) {
    struct Case {
        std::vector<Item> items;
        std::string file;
    };
    const Case cases[] = {
        {{}, ""}, // an empty list gives 0 bytes
        {{{0, "Milk"}}, "Milk\r\n"},
        {kShopping, kShoppingText},
        // Texts that fit the code page: its bytes, as before.
        {{{0, "Caf\xC3\xA9"}, {1, "cr\xC3\xA8me \xE2\x82\xAC"}}, "Caf\xE9\r\n\tcr\xE8me \x80\r\n"},
        // Some that do not: UTF-8 with its byte order mark, every text whole.
        {{{0, "\xE6\x97\xA5\xE6\x9C\xAC"}, {1, "Caf\xC3\xA9"}},
         "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\r\n\tCaf\xC3\xA9\r\n"},
    };
    for (const Case& c : cases) {
        form.reset();
        ListWindow& f = MakeWith(c.items);
        // A typed name without an extension gets ".txt"; an existing file is replaced.
        WriteBytes(dir + "Export.txt", "older content, longer than the new one");
        dialogs.AnswerSave(dir + "Export");
        f.ExportTextMenu->Click();
        EXPECT_EQ(ReadBytes(dir + "Export.txt"), c.file);
        const Question& q = Last();
        EXPECT_EQ(q.kind, Question::Kind::SaveFile);
        EXPECT_EQ(q.file.filter, "Text Files (*.txt)|*.txt");
        EXPECT_EQ(q.file.defaultExt, "txt");
        EXPECT_TRUE(q.file.overwritePrompt);
        EXPECT_TRUE(q.file.hideReadOnly);
        EXPECT_EQ(q.file.initialDir, dir) << "SaveDir2 is the program's folder at first";
        EXPECT_EQ(f.History.UndoCount, 0);
        EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
        EXPECT_EQ(Outline(f.Tree), Outline(c.items));
    }
}

TEST_F(TextExchangeTest, ExportCancelledOrFailingLeavesTheFileAsItWas) {
    ListWindow& f = Shopping();
    WriteBytes(dir + "Export.txt", "kept");
    dialogs.AnswerSave(std::nullopt);
    f.ExportTextMenu->Click();
    EXPECT_EQ(ReadBytes(dir + "Export.txt"), "kept");

    winui::SetWriteFaultForTests([](winui::WriteStep s) -> unsigned long {
        return s == winui::WriteStep::Replace ? ERROR_DISK_FULL : 0;
    }); // a full disk
    dialogs.AnswerSave(dir + "Export.txt");
    RunExpectingError(f.ExportTextMenu);
    EXPECT_EQ(Last().text.rfind("Cannot create file \"" + dir + "Export.txt\". ", 0), 0u)
        << Last().text;
    EXPECT_EQ(ReadBytes(dir + "Export.txt"), "kept");
}

// --- import ---

TEST_F(TextExchangeTest, ExportThenImportGivesTheSameItemsUntitledCollapsedInTheNewCategory) {
    ListWindow& f = Shopping();
    f.Settings.NewItemPriority = 5;
    dialogs.AnswerSave(dir + "Round.txt");
    f.ExportTextClick();
    const std::string before = core::WriteSnapshot(f.Tree, 5);

    dialogs.AnswerOpen(dir + "Round.txt");
    f.ImportTextMenu->Click();
    // With a current file the list was written to it first, without a question.
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    const Question& q = dialogs.Asked()[1];
    EXPECT_EQ(q.kind, Question::Kind::OpenFile);
    EXPECT_EQ(q.file.filter, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(q.file.defaultExt, "txt");
    EXPECT_FALSE(q.file.fileMustExist);
    EXPECT_EQ(q.file.initialDir, dir);
    EXPECT_EQ(StartBytes(), before);

    EXPECT_EQ(Outline(f.Tree), kShoppingText);
    EXPECT_EQ(Records(f.Tree), "5555") << "all in the new item category, collapsed, none selected";
    EXPECT_EQ(f.CurrentFile, "");
    EXPECT_EQ(f.Caption(), "  -  Tyvo To-do List");
    // The snapshot taken to write the list first brings it back.
    f.UndoClick();
    EXPECT_EQ(core::WriteSnapshot(f.Tree, 5), before);
}

TEST_F(TextExchangeTest, ImportReadsLevelsAndLineEndsAsTheyCome) {
    struct Case {
        std::string file;
        std::string outline;
    };
    const Case cases[] = {
        {"A\r\n B\r\n  C\r\n\t D\r\nE", "A\r\n\tB\r\n\t\tC\r\n\t\tD\r\nE\r\n"}, // spaces count too
        {"A\n\tB\nC\n", "A\r\n\tB\r\nC\r\n"},                                   // lone LF
        {"A\r\tB\rC", "A\r\n\tB\r\nC\r\n"},                                     // lone CR
        {"\tA\r\n\r\n", "A\r\n\r\n"}, // the first line is top-level; an empty line is an item
        {std::string("A\r\nB\0C\r\n", 8), "A\r\nB\r\n"}, // a zero byte ends the text
        {"", ""},
    };
    ListWindow& f = Shopping();
    for (const Case& c : cases) {
        WriteBytes(dir + "In.txt", c.file);
        dialogs.AnswerOpen(dir + "In.txt");
        f.ImportTextMenu->Click();
        EXPECT_EQ(Outline(f.Tree), c.outline) << c.file;
        EXPECT_EQ(Records(f.Tree), std::string(static_cast<size_t>(f.Tree.Count()), '2'));
        // From the second import on the list is untitled: the question comes first.
        dialogs.AnswerMessage(MsgResult::No);
    }
    dialogs.AnswerOpen(std::nullopt);
    f.ImportTextClick(); // the last question's answer
}

// UTF-16 bytes of a text, little- or big-endian, with or without the byte order mark.
std::string Utf16Bytes(const std::u16string& text, bool big, bool mark) {
    std::string bytes = !mark ? "" : big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// What Notepad and other programs write comes in whole: UTF-8 (with or without its mark), UTF-16
// (with its mark in either byte order, or little-endian without one) and the code page. Nothing
// is replaced, so nothing is told.
TEST_F(TextExchangeTest, ImportOfTextInAnyEncodingKeepsEveryCharacter) {
    const std::string unicode = "\xC3\x9Cn\xC3\xAF"
                                "c\xC3\xB6"
                                "d\xC3\xA9 \xC5\x81 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x80";
    const std::u16string unicode16 = u"\u00DCn\u00EFc\u00F6d\u00E9 \u0141 \u65E5\u672C \U0001F680";
    struct Case {
        const char* name;
        std::string file;
        std::string outline;
    };
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + unicode + "\r\n\tMilk\r\n",
         unicode + "\r\n\tMilk\r\n"},
        {"UTF-8 without a mark", "Caf\xC3\xA9\r\n\t" + unicode + "\r\n",
         "Caf\xC3\xA9\r\n\t" + unicode + "\r\n"},
        // Read as one item "M" into a cleared list before.
        {"UTF-16 little-endian without a mark",
         Utf16Bytes(u"Milk\r\n\tBread \u00E9\r\n\u65E5\u672C\r\n", false, false),
         "Milk\r\n\tBread \xC3\xA9\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
        {"UTF-16 little-endian with its mark", Utf16Bytes(unicode16 + u"\r\n", false, true),
         unicode + "\r\n"},
        {"UTF-16 big-endian with its mark", Utf16Bytes(u"A\r\n\t" + unicode16, true, true),
         "A\r\n\t" + unicode + "\r\n"},
        {"the code page, Windows-1252",
         "Caf\xE9\r\n\tcr\xE8me \x80"
         "5\r\n",
         "Caf\xC3\xA9\r\n\tcr\xC3\xA8me \xE2\x82\xAC"
         "5\r\n"},
    };
    ListWindow& f = Shopping();
    f.CurrentFile.clear(); // untitled: each import asks first, answered No
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "In.txt", c.file);
        dialogs.AnswerMessage(MsgResult::No).AnswerOpen(dir + "In.txt");
        const size_t asked = dialogs.Asked().size();
        f.ImportTextMenu->Click();
        EXPECT_EQ(Outline(f.Tree), c.outline);
        EXPECT_EQ(Records(f.Tree), std::string(static_cast<size_t>(f.Tree.Count()), '2'));
        EXPECT_EQ(dialogs.Asked().size(), asked + 2) << "the question and the file, no notice";
    }
}

// A file that is no text (a program, a picture) never replaces the list: refused before anything
// is cleared, the list, its file and its history as a cancelled import leaves them.
TEST_F(TextExchangeTest, ImportOfAFileThatIsNoTextLeavesTheListAndItsHistory) {
    const struct {
        const char* name;
        std::optional<std::string> file; // none: the file dialog cancelled
    } cases[] = {
        {"cancelled", std::nullopt},
        {"a program", std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0\xB8\0\0\0", 20)},
        {"a picture",
         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 33)},
    };
    std::optional<int> undoSteps; // after the cancelled import
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = Shopping();
        f.Tree.Select(f.Tree.NodeAt(3));
        f.NewItemClick();
        f.ItemEditor.SetText("Post the letter");
        f.CommitEdit();
        const std::string edited = Outline(f.Tree);
        const std::string records = Records(f.Tree);
        const std::string caption = f.Caption();
        if (c.file) {
            WriteBytes(dir + "Binary.txt", *c.file);
            dialogs.AnswerOpen(dir + "Binary.txt");
            RunExpectingError(f.ImportTextMenu);
            EXPECT_EQ(Last().text, "\"" + dir +
                                       "Binary.txt\" is not a text file. The list was left as "
                                       "it is.");
        } else {
            dialogs.AnswerOpen(std::nullopt);
            f.ImportTextMenu->Click();
        }
        EXPECT_EQ(Outline(f.Tree), edited);
        EXPECT_EQ(Records(f.Tree), records);
        EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
        EXPECT_EQ(f.Caption(), caption);
        if (!undoSteps) undoSteps = f.History.UndoCount;
        EXPECT_EQ(f.History.UndoCount, *undoSteps);
        // Every step back is there: the list before the edit at the end.
        while (f.History.UndoCount > 0)
            f.UndoClick();
        EXPECT_EQ(Outline(f.Tree), kShoppingText);
    }
}

TEST_F(TextExchangeTest, ImportWithoutACurrentFileAsksFirstEvenForAnEmptyList) {
    struct Case {
        std::vector<Item> items;
        MsgResult answer;
        std::optional<std::string> saveAs; // after Yes
        bool saved;
        bool goesOn = true;
    };
    const Case cases[] = {
        {{}, MsgResult::No, std::nullopt, false},
        {kShopping, MsgResult::No, std::nullopt, false}, // the list is dropped, unwritten
        // The save dialog cancelled: the import stops, and the list stays.
        {kShopping, MsgResult::Yes, std::nullopt, false, false},
        {kShopping, MsgResult::Yes, "Kept", true},
    };
    WriteBytes(dir + "In.txt", "Imported\r\nSecond\r\n");
    for (const Case& c : cases) {
        form.reset();
        std::filesystem::remove(dir + "Kept.tyl");
        ListWindow& f = MakeWith(c.items);
        f.CurrentFile.clear(); // an untitled list holding the items
        ASSERT_EQ(Outline(f.Tree), Outline(c.items));
        // A pending cut of the former list ends with it.
        if (f.Tree.Count() > 0) {
            f.Tree.Select(f.Tree.First());
            f.CutItemClick();
        }
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(c.answer);
        if (c.answer == MsgResult::Yes)
            dialogs.AnswerSave(c.saveAs ? std::optional(dir + *c.saveAs) : std::nullopt);
        if (c.goesOn) dialogs.AnswerOpen(dir + "In.txt");
        f.ImportTextClick();
        const Question& q = dialogs.Asked().at(asked);
        EXPECT_EQ(q.text, "Save Current List?");
        EXPECT_EQ(q.caption, "Confirm");
        EXPECT_EQ(q.type, winui::MsgType::Confirmation);
        EXPECT_EQ(q.buttons, winui::MsgButtons::YesNo);
        EXPECT_EQ(winui::FileExists(dir + "Kept.tyl"), c.saved);
        if (c.saved) {
            core::MemoryTree kept;
            core::ReadSnapshot(kept, ReadBytes(dir + "Kept.tyl"), 2);
            EXPECT_EQ(Outline(kept), Outline(c.items));
        }
        if (!c.goesOn) {
            EXPECT_EQ(dialogs.Asked().size(), asked + 2) << "no file asked for";
            EXPECT_EQ(Outline(f.Tree), Outline(c.items));
            continue;
        }
        EXPECT_EQ(Outline(f.Tree), "Imported\r\nSecond\r\n");
        EXPECT_EQ(f.CurrentFile, "") << "untitled, also after a Save As";
        f.Tree.Select(f.Tree.NodeAt(1));
        f.PasteItemClick();
        EXPECT_EQ(Outline(f.Tree), "Imported\r\nSecond\r\n") << "nothing left to paste";
    }
}

TEST_F(TextExchangeTest, ImportCancelledAfterSavingLeavesTheListSaved) {
    ListWindow& f = Shopping();
    dialogs.AnswerOpen(std::nullopt);
    f.ImportTextClick();
    EXPECT_EQ(StartBytes(), f.History.UndoStreams[0]);
    EXPECT_EQ(f.History.UndoCount, 1);
    EXPECT_EQ(Outline(f.Tree), kShoppingText);
    EXPECT_EQ(Records(f.Tree), "1+44*3");
    EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
}

TEST_F(TextExchangeTest, ImportOfAFileThatCannotBeOpenedLeavesTheList) {
    ListWindow& f = Shopping();
    dialogs.AnswerOpen(dir + "Missing.txt");
    RunExpectingError(f.ImportTextMenu);
    EXPECT_EQ(Last().text.rfind("Cannot open file \"" + dir + "Missing.txt\". ", 0), 0u)
        << Last().text;
    EXPECT_EQ(Outline(f.Tree), kShoppingText);
    EXPECT_EQ(Records(f.Tree), "1+44*3");
    EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
}

TEST_F(TextExchangeTest, ImportWhenTheListCannotBeWrittenStopsBeforeTheDialog) {
    ListWindow& f = Shopping();
    winui::SetWriteFaultForTests([](winui::WriteStep s) -> unsigned long {
        return s == winui::WriteStep::Replace ? ERROR_DISK_FULL : 0;
    });
    const std::string start = StartBytes();
    RunExpectingError(f.ImportTextMenu);
    EXPECT_EQ(Last().text.rfind("Cannot create file \"" + dir + "Start.tyl\". ", 0), 0u)
        << Last().text;
    EXPECT_EQ(dialogs.Asked().size(), 1u) << "no file dialog";
    EXPECT_EQ(f.History.UndoCount, 1) << "the snapshot stays";
    EXPECT_EQ(StartBytes(), start);
    EXPECT_EQ(Outline(f.Tree), kShoppingText);
}

TEST_F(TextExchangeTest, ADamagedImportLeavesAnUntitledListThatNothingWritesOverAFile) {
    ListWindow& f = Shopping();
    const std::string damaged = "A\r\n\tA1\r\n\t\t\tdeep\r\nB\r\n";
    WriteBytes(dir + "Bad.txt", damaged);
    dialogs.AnswerOpen(dir + "Bad.txt");
    RunExpectingError(f.ImportTextMenu);
    EXPECT_EQ(Last().text, "Invalid level (3) for item \"deep\"");
    const std::string start = StartBytes(); // the list as it was before the import
    EXPECT_EQ(start, f.History.UndoStreams[0]);
    // The lines before the fault stay, as items with records; the list belongs to no file.
    EXPECT_EQ(Outline(f.Tree), "A\r\n\tA1\r\n");
    EXPECT_EQ(Records(f.Tree), "22");
    EXPECT_EQ(f.CurrentFile, "");
    EXPECT_EQ(f.Caption(), "  -  Tyvo To-do List");

    // Neither the autosave, nor Save, nor the close writes over the list file or the text file.
    f.AutosaveTimerTick();
    dialogs.AnswerSave(std::nullopt);
    f.SaveClick();
    EXPECT_EQ(Last().kind, Question::Kind::SaveFile);
    dialogs.AnswerSave(std::nullopt);
    f.FormCloseQuery();
    EXPECT_EQ(Last().kind, Question::Kind::SaveFile);
    EXPECT_EQ(StartBytes(), start);
    EXPECT_EQ(ReadBytes(dir + "Bad.txt"), damaged);
    // The former list is one Undo away.
    f.UndoClick();
    EXPECT_EQ(Outline(f.Tree), kShoppingText);
}

TEST_F(TextExchangeTest, TheTextDialogsFoldersAreStoredAtTheClose) {
    ListWindow& f = Shopping();
    std::filesystem::create_directories(dir + "out");
    std::filesystem::create_directories(dir + "in");
    dialogs.AnswerSave(dir + "out\\List.txt");
    f.ExportTextClick();
    std::filesystem::copy_file(dir + "out\\List.txt", dir + "in\\List.txt");
    dialogs.AnswerOpen(dir + "in\\List.txt");
    f.ImportTextClick();
    dialogs.AnswerSave(std::nullopt); // the close offers Save As for the untitled list
    f.FormCloseQuery();
    EXPECT_EQ(store.ReadString("SaveDir2", ""), dir + "out\\");
    EXPECT_EQ(store.ReadString("OpenDir2", ""), dir + "in\\");
}

// --- all items to the clipboard ---

TEST_F(TextExchangeTest, CopyAllPutsExactlyTheTextPartOnTheClipboard) {
    // Every character reaches programs that read Unicode; programs that read the ANSI code page
    // (1252 here) get the same letters when it has them all.
    struct Case {
        const char* name;
        std::string text; // the last item's
        std::wstring unicode;
        std::optional<std::string> codePage; // nullopt: the code page lacks a letter
    };
    const Case cases[] = {
        {"ANSI letters", "Call the bank \u00E0 9\u00B0", L"Call the bank \u00E0 9\u00B0",
         "Call the bank \xE0 9\xB0"},
        {"Polish", "\u017B\u00F3\u0142w i \u017Ad\u017Ab\u0142o",
         L"\u017B\u00F3\u0142w i \u017Ad\u017Ab\u0142o", std::nullopt},
        {"Greek", "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1",
         L"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", std::nullopt},
        {"Japanese", "\u65E5\u672C\u8A9E", L"\u65E5\u672C\u8A9E", std::nullopt},
        {"emoji (a surrogate pair)", "Ready \U0001F680 \u2713", L"Ready \U0001F680 \u2713",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = Shopping();
        f.Tree.SetText(f.Tree.NodeAt(3), c.text);
        SetClipboardText("before");
        f.CopyAllMenu->Click();
        EXPECT_EQ(Clipboard<wchar_t>(CF_UNICODETEXT),
                  L"Shopping\r\n\tMilk\r\n\tBread\r\n" + c.unicode + L"\r\n");
        if (c.codePage && ::GetACP() == 1252) {
            EXPECT_EQ(Clipboard<char>(CF_TEXT),
                      "Shopping\r\n\tMilk\r\n\tBread\r\n" + *c.codePage + "\r\n");
        }
        // An undo step that restores the same list.
        EXPECT_EQ(f.History.UndoCount, 1);
        const std::string list = core::WriteSnapshot(f.Tree, 2);
        f.UndoClick();
        EXPECT_EQ(core::WriteSnapshot(f.Tree, 2), list);
    }
}

// The window writes the clipboard's text when a program asks for it: what it copied stays there
// when the window goes, until another text replaces it.
TEST_F(TextExchangeTest, CopiedItemsStayOnTheClipboardWhenTheWindowGoes) {
    const std::string unicode = "\u65E5\u672C \u0141\u00F3d\u017A";
    for (const std::string& last : {std::string("Call the bank"), unicode}) {
        SCOPED_TRACE(last);
        form.reset();
        ListWindow& f = Shopping();
        f.Tree.SetText(f.Tree.NodeAt(3), last);
        f.CopyAllClick();
        form.reset();
        const std::string expected = "Shopping\r\n\tMilk\r\n\tBread\r\n" + last + "\r\n";
        EXPECT_EQ(ClipboardText(), expected);
        if (last != unicode) {
            EXPECT_EQ(Clipboard<char>(CF_TEXT), expected);
        }
        SetClipboardText("another program's text");
        EXPECT_EQ(ClipboardText(), "another program's text");
    }
}

TEST_F(TextExchangeTest, CopyAllOfAnEmptyListLeavesTheClipboard) {
    ListWindow& f = MakeWith({});
    SetClipboardText("before");
    f.CopyAllClick();
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(f.History.UndoCount, 1);
}

TEST_F(TextExchangeTest, CopyAllWhileAnotherProgramHoldsTheClipboardSaysSo) {
    ListWindow& f = Shopping();
    SetClipboardText("before");
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Holds());
        RunExpectingError(f.CopyAllMenu);
    }
    EXPECT_EQ(Last().text, "The items could not be copied to the clipboard: another program is "
                           "using it. Please try again.");
    EXPECT_EQ(Last().type, winui::MsgType::Error);
    EXPECT_EQ(ClipboardText(), "before");
    // Once it is free, the copy goes through.
    f.CopyAllClick();
    EXPECT_EQ(ClipboardText(), kShoppingText);
}
