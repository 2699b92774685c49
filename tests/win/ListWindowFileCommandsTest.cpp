// The list window's file commands: New, Open, the save step before them, and the autosave.
#include "ListWindowFixture.h"

#include "winui/Application.h"

using namespace tyvo_test;

namespace {

// MakeWith puts kFirst in Start.tyl and WithTwoLists puts kSecond in Other.tyl, so the outline
// shows which file was read.
const std::vector<Item> kFirst = {{0, "First"}, {1, "sub"}};
const std::vector<Item> kSecond = {{0, "Second"}, {0, "list"}};

} // namespace

class FileCommandsTest : public ListWindowTest {
protected:
    // A window on Start.tyl (kFirst) with Other.tyl (kSecond) beside it.
    ListWindow& WithTwoLists() {
        // Other.tyl is written before the window is made, so the open dialog's answer can name it.
        WriteBytes(dir + "Other.tyl", ListBytes(kSecond));
        ListWindow& f = MakeWith(kFirst);
        // Selects First, so commands that need a selection act on it.
        f.Tree.Select(f.Tree.NodeAt(0));
        return f;
    }
    // An untitled window holding one new item.
    ListWindow& Untitled() {
        ListWindow& f = WithTwoLists();
        // With a current file, New saves it without asking and leaves an untitled empty list; the
        // new item makes that list non-empty, so the save step later asks.
        f.NewClick();
        f.NewItemClick();
        f.CommitEdit();
        return f;
    }
    std::string StartBytes() { return ReadBytes(dir + "Start.tyl"); }
};

TEST_F(FileCommandsTest, NewWithACurrentFileSavesWithoutAsking) {
    ListWindow& f = WithTwoLists();
    // One change, so the list before New differs from the list just loaded.
    f.NewItemMenu->Click();
    f.CommitEdit();
    f.NewClick();
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(StartBytes(), f.History.UndoStreams[0]) << "the list before New was saved";
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_EQ(f.CurrentFile, "");
    // An untitled list shows an empty name before the separator.
    EXPECT_EQ(f.Caption(), "  -  Tyvo To-do List");
    EXPECT_FALSE(f.UndoMenu->Enabled());
    // Nothing is left to undo: the toolbar's Undo leaves the new list as it is.
    f.UndoButton->Click();
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_EQ(f.CurrentFile, "");
}

TEST_F(FileCommandsTest, NewWithNoFileAndAnEmptyListAsksNothing) {
    ListWindow& f = WithTwoLists();
    // The first New leaves an untitled empty list; the second finds nothing to save and so asks
    // nothing.
    f.NewClick();
    f.NewClick();
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(FileCommandsTest, SaveStepQuestionAndItsAnswers) {
    struct Case {
        winui::MsgResult answer;
        std::optional<std::string> saveAs; // when Yes
        bool saved;
        bool goesOn;
    };
    // No: New goes on without saving. Yes, then a cancelled save dialog: New stops and the item
    // stays. Yes with a name: the file is written and New goes on.
    const Case cases[] = {
        {winui::MsgResult::No, std::nullopt, false, true},
        // Cancel in the save dialog stops New: the list stays.
        {winui::MsgResult::Yes, std::nullopt, false, false},
        {winui::MsgResult::Yes, "Kept", true, true},
    };
    for (const Case& c : cases) {
        form.reset();
        // A pass that saved leaves Kept.tyl behind, so it is removed before each pass.
        std::filesystem::remove(dir + "Kept.tyl");
        ListWindow& f = Untitled();
        dialogs.AnswerMessage(c.answer);
        if (c.answer == winui::MsgResult::Yes)
            dialogs.AnswerSave(c.saveAs ? dir + *c.saveAs : c.saveAs);
        f.NewClick();
        // With Yes the save dialog is the last question, so the Yes/No question is the one before
        // it.
        const winui::Question& q = dialogs.Asked().at(dialogs.Asked().size() -
                                                      (c.answer == winui::MsgResult::Yes ? 2 : 1));
        EXPECT_EQ(q.text, "Save Current List?");
        EXPECT_EQ(q.caption, "Confirm");
        EXPECT_EQ(q.buttons, winui::MsgButtons::YesNo);
        // 1 is the untitled window's single new item.
        EXPECT_EQ(f.Tree.Count(), c.goesOn ? 0 : 1) << "New goes on, or stops";
        EXPECT_EQ(winui::FileExists(dir + "Kept.tyl"), c.saved);
    }
}

TEST_F(FileCommandsTest, OpenWithItemsAndNoFileAsksFirst) {
    ListWindow& f = Untitled();
    // No discards the untitled item, and the open dialog then picks Other.tyl.
    dialogs.AnswerMessage(winui::MsgResult::No).AnswerOpen(dir + "Other.tyl");
    f.OpenClick();
    EXPECT_EQ(dialogs.Asked()[0].text, "Save Current List?");
    EXPECT_EQ(Outline(f.Tree), Outline(kSecond));
}

TEST_F(FileCommandsTest, OpenReplacesTheListAndResetsTheHistory) {
    ListWindow& f = WithTwoLists();
    // One change before Open, so the save step has something to write to Start.tyl.
    f.DuplicateItemClick();
    dialogs.AnswerOpen(dir + "Other.tyl");
    f.OpenClick();
    // The first question is the open dialog: with a current file, no save question comes before
    // it.
    const winui::Question& q = dialogs.Asked().at(0);
    EXPECT_EQ(q.kind, winui::Question::Kind::OpenFile);
    EXPECT_EQ(q.file.fileName, dir + "Start.tyl") << "preset to the current file";
    EXPECT_EQ(q.file.filter, "Tyvo To-do List Files (*.tyl)|*.tyl");
    EXPECT_EQ(Outline(f.Tree), Outline(kSecond));
    EXPECT_EQ(f.CurrentFile, dir + "Other.tyl");
    EXPECT_EQ(f.Caption(), "Other  -  Tyvo To-do List");
    EXPECT_FALSE(f.UndoMenu->Enabled());
    EXPECT_FALSE(f.RedoMenu->Enabled());
    // After the close query, the store holds the opened file's folder under OpenDir1; "x" would
    // show that nothing was stored.
    f.FormCloseQuery();
    EXPECT_EQ(store.ReadString("OpenDir1", "x"), dir);
}

TEST_F(FileCommandsTest, OpenCancelledKeepsTheSavedList) {
    ListWindow& f = WithTwoLists();
    f.DuplicateItemClick();
    // nullopt cancels the open dialog.
    dialogs.AnswerOpen(std::nullopt);
    f.OpenClick();
    EXPECT_EQ(Outline(f.Tree), "First\r\n\tsub\r\nFirst\r\n");
    EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
    // The save step ran before the dialog, so Start.tyl holds the changed list even though Open
    // was cancelled.
    EXPECT_EQ(StartBytes(), f.History.UndoStreams[0]);
}

TEST_F(FileCommandsTest, OpenOfAMissingFileChangesNothing) {
    ListWindow& f = WithTwoLists();
    f.DuplicateItemClick();
    int undo = f.History.UndoCount; // the save step's snapshot included
    dialogs.AnswerOpen(dir + "Missing.tyl").AnswerMessage(winui::MsgResult::OK);
    winui::Guard([&] { f.OpenClick(); }); // as a menu command: the error goes to the error box
    // The failed open adds one more snapshot, although the list shown stays the same.
    undo += 1;
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    // rfind from position 0 only checks that the text starts with this prefix.
    EXPECT_EQ(dialogs.Asked()[1].text.rfind("Cannot open file \"" + dir + "Missing.tyl\". ", 0), 0u)
        << dialogs.Asked()[1].text;
    EXPECT_EQ(Outline(f.Tree), "First\r\n\tsub\r\nFirst\r\n");
    EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
    EXPECT_EQ(f.History.UndoCount, undo);
}

TEST_F(FileCommandsTest, OpenOfADamagedFileNeverWritesThePartialList) {
    ListWindow& f = WithTwoLists();
    // Three records, but only two lines.
    std::string damaged = ListBytes({{0, "kept"}, {0, "also kept"}, {0, "gone"}});
    // Cuts "gone" and its CRLF off the end, so the file promises three records but holds two
    // lines.
    damaged.resize(damaged.size() - std::string("gone\r\n").size());
    WriteBytes(dir + "Damaged.tyl", damaged);
    dialogs.AnswerOpen(dir + "Damaged.tyl").AnswerMessage(winui::MsgResult::OK);
    winui::Guard([&] { f.OpenClick(); });
    std::string start = StartBytes(); // the save step wrote it just now
    // The first question is the open dialog, and the second is the error box.
    EXPECT_EQ(dialogs.Asked().at(1).text, "Invalid index");
    EXPECT_EQ(Outline(f.Tree), "kept\r\nalso kept\r\n");
    // The two lines read before the error are shown, but the window has no current file.
    EXPECT_EQ(f.CurrentFile, "");
    // Neither the autosave nor the close writes over either file.
    f.AutosaveTimerTick();
    // The close query's save dialog is cancelled, so closing writes nothing.
    dialogs.AnswerSave(std::nullopt);
    f.FormCloseQuery();
    EXPECT_EQ(StartBytes(), start);
    EXPECT_EQ(ReadBytes(dir + "Damaged.tyl"), damaged);
}

// The toolbar's Undo is never disabled. With nothing left to undo it must not put an empty list
// or a state of the list open before in place of the one shown: the autosave would write that
// over the file.
TEST_F(FileCommandsTest, ToolbarUndoWithNothingToUndoThenAutosaveKeepsTheList) {
    struct Case {
        const char* name;
        void (*before)(winui::ScriptedDialogs&, ListWindow&, const std::string& dir);
        std::vector<Item> shown;
        const char* file;
    };
    const Case cases[] = {
        {"right after start-up", [](winui::ScriptedDialogs&, ListWindow&, const std::string&) {},
         kFirst, "Start.tyl"},
        {"right after Open",
         [](winui::ScriptedDialogs& d, ListWindow& f, const std::string& dir) {
             // A change first, so the save step runs; then Other.tyl replaces the list.
             f.DuplicateItemClick();
             d.AnswerOpen(dir + "Other.tyl");
             f.OpenClick();
         },
         kSecond, "Other.tyl"},
        {"after Open, its one change undone",
         [](winui::ScriptedDialogs& d, ListWindow& f, const std::string& dir) {
             f.DuplicateItemClick();
             d.AnswerOpen(dir + "Other.tyl");
             f.OpenClick();
             // Duplicates Second and undoes it with the menu, so kSecond is shown and the toolbar
             // Undo that follows has nothing left to undo.
             f.Tree.Select(f.Tree.NodeAt(0));
             f.DuplicateItemClick();
             f.UndoMenu->Click();
         },
         kSecond, "Other.tyl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = WithTwoLists();
        c.before(dialogs, f, dir);
        ASSERT_EQ(Outline(f.Tree), Outline(c.shown));
        // Undo with nothing to undo must keep the list shown unchanged.
        f.UndoButton->Click();
        EXPECT_EQ(Outline(f.Tree), Outline(c.shown));
        // The autosave writes the list shown; reading the file back must give that same list.
        f.AutosaveTimerTick();
        core::MemoryTree saved;
        core::ReadSnapshot(saved, ReadBytes(dir + c.file), 2);
        EXPECT_EQ(Outline(saved), Outline(c.shown));
    }
}

// A damaged file leaves no trace in the history: no Undo reads its bytes again (which put the
// partial list back in place of the step undone, with the error once more).
TEST_F(FileCommandsTest, UndoAfterADamagedReadNeverBringsThePartialListBack) {
    // Three records, but only two lines.
    std::string damaged = ListBytes({{0, "kept"}, {0, "also kept"}, {0, "gone"}});
    damaged.resize(damaged.size() - std::string("gone\r\n").size());
    const std::string partial = "kept\r\nalso kept\r\n";
    struct Case {
        const char* name;
        bool atStartUp;   // else by Open, from a list with changes
        std::string back; // what the second Undo shows
    };
    const Case cases[] = {
        {"read at start-up", true, partial},
        {"opened", false, "First\r\n\tsub\r\nFirst\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        WriteBytes(dir + "Damaged.tyl", damaged);
        ListWindow* f = nullptr;
        if (c.atStartUp) {
            // CurrentFile points at the damaged file, and the error box's OK is scripted before
            // Make reads it.
            store.SetString("CurrentFile", dir + "Damaged.tyl");
            dialogs.AnswerMessage(winui::MsgResult::OK);
            f = &Make();
        } else {
            f = &WithTwoLists();
            f->DuplicateItemClick();
            dialogs.AnswerOpen(dir + "Damaged.tyl").AnswerMessage(winui::MsgResult::OK);
            // The error goes to the error box, as it does for a menu command.
            winui::Guard([&] { f->OpenClick(); });
        }
        ASSERT_EQ(Outline(f->Tree), partial);
        // Kept so that any later error box would show as a new question.
        const size_t asked = dialogs.Asked().size();
        // Adds an item after "also kept" and commits it, so there is one step to undo.
        f->Tree.Select(f->Tree.NodeAt(1));
        f->NewItemClick();
        f->CommitEdit();
        f->UndoMenu->Click();
        EXPECT_EQ(Outline(f->Tree), partial);
        // At start-up there is nothing left to undo, so the partial list stays; after Open this
        // goes back to the list before Open, with its duplicate.
        winui::Guard([&] { f->UndoButton->Click(); });
        EXPECT_EQ(Outline(f->Tree), c.back);
        EXPECT_EQ(dialogs.Asked().size(), asked) << "no error";
    }
}

TEST_F(FileCommandsTest, AutosaveWritesTheCurrentFileAndLeavesAnEditOpen) {
    ListWindow& f = WithTwoLists();
    f.Show();
    f.Tree.Select(f.Tree.NodeAt(0));
    f.EditItemClick();
    // The text is typed but not committed, so the edit stays open during the autosave.
    f.ItemEditor.SetText("typed but not committed");
    // The file is removed, so that it exists again only if the autosave writes it.
    std::filesystem::remove(dir + "Start.tyl");
    f.AutosaveTimerTick();
    EXPECT_TRUE(f.Editing);
    EXPECT_TRUE(f.ItemEditor.Visible());
    core::MemoryTree saved;
    core::ReadSnapshot(saved, StartBytes(), 2);
    // The file holds kFirst, not the uncommitted text.
    EXPECT_EQ(Outline(saved), Outline(kFirst));
    f.CommitEdit();

    // After New there is no current file, so the autosave writes nothing, not even Default.tyl.
    f.NewClick();
    f.AutosaveTimerTick();
    EXPECT_FALSE(winui::FileExists(dir + "Default.tyl"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Other.tyl", "Start.tyl"}));
}

TEST_F(FileCommandsTest, TheTimerFiresAtItsStoredInterval) {
    // A 50 ms interval is stored before the window is made.
    store.SetDword("Timer", 50);
    ListWindow& f = WithTwoLists();
    std::filesystem::remove(dir + "Start.tyl");
    // Waits, up to the limit given, for a real timer tick to write the removed file again.
    EXPECT_TRUE(PumpUntil([&] { return winui::FileExists(dir + "Start.tyl"); }, 3000));
    EXPECT_EQ(f.TimerInterval(), 50u);
}
