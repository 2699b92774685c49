// The list window's life: creation from the settings and the command line, the title,
// minimize-to-hide, the close query, and saving in one step.
#include "ListWindowFixture.h"

#include "core/Error.h"
#include "core/Settings.h"

using namespace tyvo_test;

namespace {

// Two top-level items, the first holding two sub-items. The third field is read back as the
// category: Bread's 4 is what CategoryOf returns for node index 2 after a close.
const std::vector<Item> kWork = {
    {0, "Shopping", 2}, {1, "Milk", 1}, {1, "Bread", 4}, {0, "Call the bank", 2}};

} // namespace

// The store starts empty, so this is a first start. Make fills in first-start categories and
// colours, writes the auto-run entry once, and opens Default.tyl in the fixture folder while
// keeping the window hidden.
TEST_F(ListWindowTest, FirstStartWithNoSettings) {
    ListWindow& f = Make();
    EXPECT_EQ(f.Settings.Categories, core::FirstStartCategories());
    EXPECT_EQ(f.Settings.CustomColors[0], "ColorA=DAFCFB");
    EXPECT_EQ(f.Settings.CustomColors[1], "ColorB=E9E9E9");
    EXPECT_EQ(autoRunWrites, std::vector<std::string>{dir + "TyvoTodoList.exe"});
    EXPECT_FALSE(f.IsVisible());
    EXPECT_EQ(f.CurrentFile, dir + "Default.tyl");
    EXPECT_EQ(f.Caption(), "Default  -  Tyvo To-do List");
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_FALSE(f.UndoMenu->Enabled());
    EXPECT_FALSE(f.RedoMenu->Enabled());
    EXPECT_EQ(f.CategoryMenu[1]->Caption(), "Urgent");
    EXPECT_EQ(f.ContextCategoryMenu[9]->Caption(), "Red");
    // This is the default interval when no Timer value is stored. Compare a stored Timer of 0,
    // which gives 0.
    EXPECT_EQ(f.TimerInterval(), 600000u);
    EXPECT_TRUE(store.Writes.empty()) << "settings are written when the window closes";
}

// Any stored value means this is not a first start. The auto-run entry is not written, and a
// category whose name is not stored reads "Not set" instead of a first-start name.
TEST_F(ListWindowTest, StoredSettingsAreApplied) {
    store.SetString("Name1", "Mine");
    store.SetString("Name2", "(hidden)");
    store.SetDword("Top", 60);
    store.SetDword("Left", 70);
    store.SetDword("Width", 420);
    store.SetDword("Height", 380);
    store.SetString("ShowToolBar", "0");
    store.SetString("ShowFilename", "0");
    store.SetDword("Timer", 0);
    ListWindow& f = Make();
    EXPECT_TRUE(autoRunWrites.empty());
    EXPECT_EQ(f.Settings.Categories[1].Name, "Mine");
    EXPECT_EQ(f.Settings.Categories[3].Name, "Not set");
    // Rect lists left before top, so the stored Left 70 comes first and the stored Top 60 second.
    EXPECT_EQ(f.Bounds(), (winui::Rect{70, 60, 420, 380}));
    EXPECT_FALSE(f.Toolbar.Visible());
    EXPECT_FALSE(f.ShowToolbarMenu->Checked());
    // With ShowFilename at "0", the caption is the program name alone.
    EXPECT_EQ(f.Caption(), "Tyvo To-do List");
    EXPECT_EQ(f.TimerInterval(), 0u);
    EXPECT_FALSE(f.CategoryMenu[2]->Visible()) << "a name beginning with ( hides the category";
    EXPECT_FALSE(f.ContextCategoryMenu[2]->Visible());
    EXPECT_EQ(f.CategoryMenu[1]->Caption(), "Mine");
}

// A stored maximized state ignores the stored Top of 5 and starts from fixed bounds. The maximized
// state only appears once the window is shown.
TEST_F(ListWindowTest, MaximizedStartsFromFixedBounds) {
    store.SetString("Name1", "Urgent");
    store.SetString("Maximized", "1");
    store.SetDword("Top", 5);
    ListWindow& f = Make();
    EXPECT_EQ(f.Bounds(), (winui::Rect{100, 100, 350, 450}));
    f.Show();
    // The show has to be processed by the message loop before IsMaximized can report it.
    Pump();
    EXPECT_TRUE(f.IsMaximized());
}

TEST_F(ListWindowTest, StoredTopItemIsScrolledToTheTop) {
    std::vector<Item> many;
    for (int i = 0; i < 120; ++i)
        many.push_back({0, "Item " + std::to_string(i)});
    // The stored TopItem is an index into the 120 items, so item 40 is scrolled to the top of the
    // tree.
    store.SetDword("TopItem", 40);
    ListWindow& f = MakeWith(many);
    ASSERT_EQ(f.Tree.Count(), 120);
    EXPECT_EQ(f.Tree.IndexOf(f.Tree.TopItem()), 40);
}

TEST_F(ListWindowTest, TopItemOutsideTheListIsIgnored) {
    // kWork has only four items, so index 7 names no item and the tree keeps item 0 at the top.
    store.SetDword("TopItem", 7);
    ListWindow& f = MakeWith(kWork);
    EXPECT_EQ(f.Tree.IndexOf(f.Tree.TopItem()), 0);
}

TEST_F(ListWindowTest, CommandLineArgument) {
    struct Case {
        const char* argument; // relative to the folder; "" for none
        bool defaultExists;
        const char* loaded; // the list shown: "Work", "Default" or "" for none
        bool visible;
    };
    // With no argument, Default loads and the window stays hidden. Any argument shows the window.
    // The extension match ignores letter case. A missing file or a non-.tyl file falls back to
    // Default, and Default is left empty when it does not exist.
    const Case cases[] = {
        {"", true, "Default", false},
        {"Work.tyl", false, "Work", true},
        // Letter case aside, as Windows compares extensions.
        {"Work.TYL", true, "Work", true},
        {"Work.Tyl", false, "Work", true},
        {"Missing.tyl", true, "Default", true},
        {"Work.txt", true, "Default", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("argument ") + c.argument);
        // Destroying the previous window lets each case start with a fresh Make.
        form.reset();
        // Default.tyl is removed first, so only the case's defaultExists flag decides whether it
        // is there.
        std::filesystem::remove(dir + "Default.tyl");
        WriteBytes(dir + "Work.tyl", ListBytes({{0, "from Work"}}));
        WriteBytes(dir + "Work.txt", "not a list");
        if (c.defaultExists) WriteBytes(dir + "Default.tyl", ListBytes({{0, "from Default"}}));
        // A relative argument is joined to the fixture folder. The empty one stays empty, which
        // means no argument.
        std::string arg = *c.argument ? dir + c.argument : "";
        ListWindow& f = Make(arg);
        // Outline ends every item line with CR LF. For example, Work gives "from Work\r\n", and no
        // list gives "".
        std::string expected = *c.loaded ? std::string("from ") + c.loaded + "\r\n" : "";
        EXPECT_EQ(Outline(f.Tree), expected);
        EXPECT_EQ(f.IsVisible(), c.visible);
        if (std::string(c.loaded) == "Work") {
            EXPECT_EQ(f.Caption(), "Work  -  Tyvo To-do List");
        }
        // Loading a list at start leaves no undo or redo step.
        EXPECT_FALSE(f.UndoMenu->Enabled());
        EXPECT_FALSE(f.RedoMenu->Enabled());
    }
}

// A list named in any script opens from the command line, in a folder so named too, and the caption
// shows its name whole.
TEST_F(ListWindowTest, AListNamedInAnyScriptOpensAndNamesTheWindow) {
    // Only the first case has a folder, so that case also puts the list below a subfolder whose
    // name is not ASCII. The others write straight into the fixture folder.
    const struct {
        const char* name;
        std::string folder, list; // the folder below the program's, the list's name
        std::wstring caption;
    } cases[] = {
        {"Japanese", "\u65E5\u672C \u0141\u00F3d\u017A\\",
         "\u65E5\u672C\u8A9E\u306E\u30EA\u30B9\u30C8",
         L"\u65E5\u672C\u8A9E\u306E\u30EA\u30B9\u30C8  -  Tyvo To-do List"},
        {"Greek", "", "\u039B\u03AF\u03C3\u03C4\u03B1",
         L"\u039B\u03AF\u03C3\u03C4\u03B1  -  Tyvo To-do List"},
        {"an emoji", "", "Ready \U0001F680", L"Ready \U0001F680  -  Tyvo To-do List"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        // With an empty folder this creates the fixture folder itself, which already exists.
        std::filesystem::create_directories(FsPath(dir + c.folder));
        const std::string path = dir + c.folder + c.list + ".tyl";
        WriteBytes(path, ListBytes({{0, "from " + c.list}}));
        ListWindow& f = Make(path);
        EXPECT_EQ(f.CurrentFile, path);
        EXPECT_EQ(Outline(f.Tree), "from " + c.list + "\r\n");
        // The title is read as wide text from the window, so the comparison does not depend on how
        // Caption converts it. 256 characters is enough for every caption here.
        wchar_t caption[256] = {};
        ::GetWindowTextW(f.Handle(), caption, 256);
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_F(ListWindowTest, PreferencesFileArgumentIsNoted) {
    // The file holds only a section header. It is enough that the argument names a .tyf file,
    // whatever its letter case.
    WriteBytes(dir + "Mine.tyf", "[TyvoTodoList]\r\n");
    for (const char* name : {"Mine.tyf", "Mine.TYF", "Mine.Tyf"}) {
        SCOPED_TRACE(name);
        form.reset();
        EXPECT_TRUE(Make(dir + name).PendingPrefsFile);
    }
}

TEST(ListWindowTitle, FileNameWithoutExtension) {
    struct Case {
        const char* file;
        bool show;
        const char* caption;
    };
    // Only the last extension of the file part is dropped. A dot in a folder name is ignored, a
    // name with no dot is kept whole, and an empty name leaves just the separator and the program
    // name.
    const Case cases[] = {
        {"C:\\Lists\\Work.tyl", true, "Work  -  Tyvo To-do List"},
        {"", true, "  -  Tyvo To-do List"},
        {"C:\\Lists\\NoDot", true, "NoDot  -  Tyvo To-do List"},
        {"C:\\Dotted.dir\\list.v2.tyl", true, "list.v2  -  Tyvo To-do List"},
        {"C:\\Lists\\Work.tyl", false, "Tyvo To-do List"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListWindowTitle(c.file, c.show), c.caption) << c.file;
}

TEST_F(ListWindowTest, ShowFileNameTogglesTheTitle) {
    ListWindow& f = Make();
    f.ShowFileNameMenu->Click();
    EXPECT_EQ(f.Caption(), "Tyvo To-do List");
    f.ShowFileNameMenu->Click();
    EXPECT_EQ(f.Caption(), "Default  -  Tyvo To-do List");
    // New gives an untitled list, so the name part of the title is empty.
    f.NewClick();
    EXPECT_EQ(f.Caption(), "  -  Tyvo To-do List");
}

TEST_F(ListWindowTest, ShowToolbarHidesTheToolbarAndMovesTheTree) {
    ListWindow& f = Make();
    f.Show();
    // With the toolbar shown, the tree starts 30 pixels down. Hiding the toolbar moves it to 0.
    EXPECT_EQ(f.Tree.Bounds().top, 30);
    f.ShowToolbarMenu->Click();
    EXPECT_FALSE(f.ShowToolbarMenu->Checked());
    EXPECT_FALSE(f.Toolbar.Visible());
    EXPECT_EQ(f.Tree.Bounds().top, 0);
}

TEST_F(ListWindowTest, MinimizeHidesAndOtherMessagesPassOn) {
    ListWindow& f = Make();
    f.Show();
    Pump();
    ::SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Minimizing hides the window instead of leaving it iconic. Other messages, such as the
    // WM_SETTEXT below, still reach the default handling.
    EXPECT_FALSE(f.IsVisible());
    EXPECT_FALSE(::IsIconic(f.Handle()));
    ::SendMessageW(f.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Passed on"));
    EXPECT_EQ(f.Caption(), "Passed on");
    f.Show();
    f.MinimizeToTrayClick();
    EXPECT_FALSE(f.IsVisible());
}

// Closing only hides the window. With no items, no list file is written, but the settings still
// are: TopItem is stored as -1, and CurrentFile keeps the default path.
TEST_F(ListWindowTest, CloseWithAnEmptyListWritesNoFileAndTopItemMinusOne) {
    ListWindow& f = Make();
    f.Show();
    f.Close();
    EXPECT_FALSE(f.IsVisible());
    EXPECT_TRUE(Files().empty());
    ASSERT_TRUE(store.Values.count("TopItem"));
    EXPECT_EQ(store.ReadInteger("TopItem", 0), -1);
    EXPECT_EQ(store.ReadString("Name1", ""), "Urgent");
    EXPECT_EQ(store.ReadString("CurrentFile", "x"), dir + "Default.tyl");
    // The writing order ends with the categories, then the theme (which older versions ignore).
    ASSERT_GE(store.Writes.size(), 2u);
    // FontName is written first, the ninth category's strikethrough second to last, and Theme
    // last.
    EXPECT_EQ(store.Writes.front(), "FontName");
    EXPECT_EQ(store.Writes[store.Writes.size() - 2], "Strikethrough9");
    EXPECT_EQ(store.Writes.back(), "Theme");
}

TEST_F(ListWindowTest, CloseWithItemsSavesTheListByteForByte) {
    std::string bytes = ListBytes(kWork);
    WriteBytes(dir + "Default.tyl", bytes);
    ListWindow& f = Make();
    ASSERT_EQ(f.Tree.Count(), 4);
    f.Close();
    // The list comes back as it was read; only the selection and expanded states are the tree's.
    core::MemoryTree reread;
    // The reread uses a separate tree, so the comparison checks the bytes on disk and not the
    // window's tree.
    core::ReadSnapshot(reread, ReadBytes(dir + "Default.tyl"), 2);
    EXPECT_EQ(Outline(reread), Outline(kWork));
    // Node index 2 is Bread, whose category 4 must survive the round trip.
    EXPECT_EQ(core::CategoryOf(reread, reread.NodeAt(2), 2), 4);
    EXPECT_EQ(Files(), std::vector<std::string>{"Default.tyl"}) << "no temporary file is left";
}

// The new list has no file, so closing asks for a Save As. A cancel still hides the window, writes
// no new file and stores CurrentFile as empty.
TEST_F(ListWindowTest, CloseWithItemsAndNoFileAsksSaveAsAndCancelStillHides) {
    ListWindow& f = MakeWith(kWork);
    f.NewClick(); // saves to Start.tyl, then an untitled empty list
    f.NewItemClick();
    f.CommitEdit();
    f.Show();
    // The answer is queued before Close. std::nullopt stands for Cancel in the save dialog.
    dialogs.AnswerSave(std::nullopt);
    f.Close();
    EXPECT_FALSE(f.IsVisible());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, winui::Question::Kind::SaveFile);
    EXPECT_EQ(dialogs.Asked()[0].file.filter, "Tyvo To-do List Files (*.tyl)|*.tyl");
    EXPECT_TRUE(dialogs.Asked()[0].file.overwritePrompt);
    EXPECT_EQ(Files(), std::vector<std::string>{"Start.tyl"});
    EXPECT_EQ(store.ReadString("CurrentFile", "x"), "");
}

// Where the program's folder cannot be written, the default list lives in another folder: the
// first close with items saves it there. A list chosen before (stored) is where it was.
TEST_F(ListWindowTest, TheDefaultListLivesInTheListFolderGiven) {
    // Setting listFolder before Make moves the default list there. The second half shows that a
    // stored CurrentFile still wins over it.
    listFolder = dir + "Documents\\";
    std::filesystem::create_directories(listFolder);
    ListWindow& f = Make();
    EXPECT_EQ(f.CurrentFile, listFolder + "Default.tyl");
    EXPECT_EQ(f.Caption(), "Default  -  Tyvo To-do List");
    f.NewItemClick();
    f.CommitEdit();
    // The close query saves the new item into the list folder's Default.tyl and stores that path
    // as CurrentFile.
    f.FormCloseQuery();
    core::MemoryTree saved;
    core::ReadSnapshot(saved, ReadBytes(listFolder + "Default.tyl"), 2);
    EXPECT_EQ(Outline(saved), "New Item\r\n");
    EXPECT_EQ(store.ReadString("CurrentFile", ""), listFolder + "Default.tyl");
    EXPECT_EQ(store.ReadString("OpenDir1", "x"), "") << "the dialogs' folders are as before";

    form.reset();
    store.SetString("CurrentFile", dir + "Elsewhere.tyl");
    EXPECT_EQ(Make().CurrentFile, dir + "Elsewhere.tyl");
}

TEST_F(ListWindowTest, FailingSaveStopsTheCloseAndWritesNoSettings) {
    ListWindow& f = MakeWith(kWork);
    // The folder does not exist, so creating the file fails.
    f.CurrentFile = dir + "no such folder\\List.tyl";
    f.Show();
    // Clearing the writes made while starting means only writes caused by the close are counted.
    store.Writes.clear();
    // OK is queued for the error message the failed save shows.
    dialogs.AnswerMessage(winui::MsgResult::OK);
    f.Close();
    EXPECT_TRUE(f.IsVisible());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the quoted path. The system's error text follows.
    EXPECT_EQ(dialogs.Asked()[0].text.rfind("Cannot create file \"" + f.CurrentFile + "\". ", 0),
              0u)
        << dialogs.Asked()[0].text;
    EXPECT_TRUE(store.Writes.empty());

    // "Exit Completely" stops there too: the program does not end.
    EXPECT_THROW(f.ExitClick(), core::Error);
    // The save's Error comes out of ExitClick before the program can end, so no termination is
    // counted.
    EXPECT_EQ(terminations, 0);
}

// With a named list that saves, exiting writes the settings and ends the program once.
TEST_F(ListWindowTest, ExitSavesThenEndsTheProgram) {
    ListWindow& f = MakeWith(kWork);
    f.ExitClick();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(store.Writes.empty());
}

// An untitled list with items: Cancel in the Save As of "Exit Completely" means "do not exit".
TEST_F(ListWindowTest, ExitWithAnUntitledListAndSaveAsCancelledKeepsRunning) {
    const struct {
        std::optional<std::string> saveAs;
        int terminations;
    } cases[] = {{std::nullopt, 0}, {"Kept", 1}};
    // Cancel means no exit, no settings and no file. Answering "Kept" saves Kept.tyl, with the
    // extension added, and ends the program once. In both cases the tree still holds the item.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveAs.value_or("cancelled"));
        form.reset();
        terminations = 0;
        ListWindow& f = MakeWith(kWork);
        f.NewClick();
        f.NewItemClick();
        f.CommitEdit();
        store.Writes.clear();
        // The answer is a name without extension, joined to the fixture folder.
        dialogs.AnswerSave(c.saveAs ? std::optional(dir + *c.saveAs) : std::nullopt);
        f.ExitClick();
        EXPECT_EQ(terminations, c.terminations);
        EXPECT_EQ(Outline(f.Tree), "New Item\r\n");
        EXPECT_EQ(store.Writes.empty(), !c.saveAs) << "the settings go with a real exit";
        EXPECT_EQ(winui::FileExists(dir + "Kept.tyl"), c.saveAs.has_value());
    }
}

// Where the program must end whatever the user does (a close request, the end of the session),
// an untitled list with items goes to a new file beside the default list, without a question and
// never over a file, and the next start says where it is, once.
TEST_F(ListWindowTest, AnUntitledListIsKeptWhenTheProgramMustEnd) {
    listFolder = dir + "Documents\\";
    std::filesystem::create_directories(listFolder);
    // Files of these names are there already (this minute's and the next one's, in case the minute
    // turns meanwhile).
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // FILETIME counts 100-nanosecond intervals. Adding 60 × 10,000,000 of them moves the time one
    // minute ahead.
    FILETIME ft;
    ::SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += 60ull * 10000000ull;
    ft = {t.LowPart, t.HighPart};
    SYSTEMTIME next;
    ::FileTimeToSystemTime(&ft, &next);
    // The kept file's names for both minutes are taken up in advance, so the window must choose
    // another name and must not overwrite either one.
    std::vector<std::string> taken = {KeptListFileName(listFolder, now, 1),
                                      KeptListFileName(listFolder, next, 1)};
    for (const std::string& name : taken)
        WriteBytes(name, "someone else's");

    ListWindow& f = Make();
    f.NewClick();
    f.NewItemClick();
    f.CommitEdit();
    // ProgramEnds is the kind of close where nobody may be asked. The untitled list is written
    // beside the default list.
    f.FormCloseQuery(ListWindow::Closing::ProgramEnds);
    EXPECT_TRUE(dialogs.Asked().empty()) << "nobody is asked";
    std::vector<std::string> kept;
    // A kept file is any entry in the list folder whose name begins with "Untitled (kept " and is
    // not one of the two prewritten names.
    for (const auto& e : std::filesystem::directory_iterator(listFolder)) {
        std::string name = e.path().string();
        if (name.rfind(listFolder + "Untitled (kept ", 0) == 0 &&
            std::find(taken.begin(), taken.end(), name) == taken.end())
            kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u);
    core::MemoryTree saved;
    core::ReadSnapshot(saved, ReadBytes(kept[0]), 2);
    EXPECT_EQ(Outline(saved), "New Item\r\n");
    // The prewritten files still hold their own bytes.
    for (const std::string& name : taken)
        EXPECT_EQ(ReadBytes(name), "someone else's");

    form.reset();
    // OK is queued for the message the next start shows about the kept file.
    dialogs.AnswerMessage(winui::MsgResult::OK);
    Make();
    // Asked accumulates across windows and was empty before, so exactly one question came from
    // this start, and it quotes the kept path.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_NE(dialogs.Asked()[0].text.find("\"" + kept[0] + "\""), std::string::npos)
        << dialogs.Asked()[0].text;
    form.reset();
    Make();
    // A third start adds no question, so the note is given only once.
    EXPECT_EQ(dialogs.Asked().size(), 1u) << "told once";
}

TEST_F(ListWindowTest, SaveReplacesTheFileInOneStep) {
    ListWindow& f = MakeWith(kWork);
    std::string before = ReadBytes(dir + "Start.tyl");
    f.NewItemClick();
    f.CommitEdit();
    // The write fails after the temporary file was written: the old file stays whole.
    winui::SetWriteFaultForTests([](winui::WriteStep s) -> unsigned long {
        // The fault hook returns an error code for a step, and 0 lets the step go on. Only the
        // replacing step fails here, after the temporary file has been written.
        return s == winui::WriteStep::Replace ? ERROR_DISK_FULL : 0;
    });
    try {
        f.SaveClick();
        ADD_FAILURE() << "the save should fail";
    } catch (const core::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + dir + "Start.tyl\". ", 0),
                  0u)
            << e.what();
    }
    // The failed replace leaves the old bytes in place and removes the temporary file.
    EXPECT_EQ(ReadBytes(dir + "Start.tyl"), before);
    EXPECT_EQ(Files(), std::vector<std::string>{"Start.tyl"});
    // An empty hook turns fault injection off again.
    winui::SetWriteFaultForTests({});
    f.SaveClick();
    // The saved bytes are the first stream the history holds, which now includes the new item.
    EXPECT_EQ(ReadBytes(dir + "Start.tyl"), f.History.UndoStreams[0]);
    EXPECT_NE(ReadBytes(dir + "Start.tyl"), before);
}

TEST_F(ListWindowTest, SaveAsAddsTheExtensionAndRenamesTheList) {
    ListWindow& f = MakeWith(kWork);
    // The answer has no extension, so Save As appends .tyl.
    dialogs.AnswerSave(dir + "Renamed");
    f.SaveAsClick();
    EXPECT_EQ(f.CurrentFile, dir + "Renamed.tyl");
    EXPECT_EQ(f.Caption(), "Renamed  -  Tyvo To-do List");
    EXPECT_EQ(ReadBytes(dir + "Renamed.tyl"), f.History.UndoStreams[0]);
    // No save folder is stored, so the dialog opens in the program folder.
    EXPECT_EQ(dialogs.Asked()[0].file.initialDir, dir) << "SaveDir1 defaults to the program folder";
    // The folder of the chosen name is stored at the next close.
    f.FormCloseQuery();
    // The stored save folder is the chosen file's folder with its trailing backslash. The open
    // folder, which was never used, is stored as empty text.
    EXPECT_EQ(store.ReadString("SaveDir1", "x"), dir);
    EXPECT_EQ(store.ReadString("OpenDir1", "x"), "") << "a dialog not used stores empty text";
}

TEST_F(ListWindowTest, DamagedListAtStartIsShownButNeverWrittenOver) {
    // Two records, but the second line is two levels deeper than the first.
    std::string damaged = ListBytes({{0, "A"}, {1, "B"}});
    // Records here are indented with tabs. Doubling B's tab puts it two levels below A, which
    // reading rejects.
    damaged.replace(damaged.find("\tB"), 2, "\t\tB");
    WriteBytes(dir + "Default.tyl", damaged);
    // OK is queued for the error message reading shows at start.
    dialogs.AnswerMessage(winui::MsgResult::OK);
    ListWindow& f = Make();
    ASSERT_EQ(dialogs.Asked().size(), 1u) << Outline(f.Tree);
    // Reading stops at the bad record, so the tree keeps only A.
    EXPECT_EQ(dialogs.Asked()[0].text, "Invalid level (2) for item \"B\"");
    EXPECT_EQ(Outline(f.Tree), "A\r\n");
    EXPECT_EQ(f.CurrentFile, dir + "Default.tyl") << "the file is tried again at the next start";
    // Neither the autosave tick nor the close query writes over the damaged file. No copy is kept
    // elsewhere either, and CurrentFile still names it.
    f.AutosaveTimerTick();
    f.FormCloseQuery();
    EXPECT_EQ(ReadBytes(dir + "Default.tyl"), damaged);
    EXPECT_EQ(Files(), std::vector<std::string>{"Default.tyl"})
        << "the list as read holds nothing of the user's to keep elsewhere";
    EXPECT_EQ(store.ReadString("CurrentFile", ""), dir + "Default.tyl");
}

TEST_F(ListWindowTest, ShowingTheWindowFocusesTheTreeOrTheOpenEditor) {
    ListWindow& f = MakeWith(kWork);
    f.Show();
    ::SetForegroundWindow(f.Handle());
    // After showing, the tree has the focus.
    Pump();
    EXPECT_EQ(::GetFocus(), f.Tree.Handle());
    f.Tree.Select(f.Tree.NodeAt(0));
    f.EditItemClick();
    // Hiding and showing the window again must not end an edit that is open.
    f.Hide();
    f.Show();
    ::SetForegroundWindow(f.Handle());
    ::SetFocus(f.Handle());
    Pump();
    // The open editor, not the tree, gets the focus back.
    EXPECT_TRUE(f.Editing);
    EXPECT_EQ(::GetFocus(), f.ItemEditor.Handle());
}
