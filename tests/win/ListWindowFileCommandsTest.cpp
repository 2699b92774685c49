// The list window's file commands: New, Open, the save step before them, and the autosave.
#include "ListWindowFixture.h"

#include "winui/Application.h"

using namespace tyvo_test;

namespace {

const std::vector<Item> kFirst = {{0, "First"}, {1, "sub"}};
const std::vector<Item> kSecond = {{0, "Second"}, {0, "list"}};

} // namespace

class FileCommandsTest : public ListWindowTest {
protected:
    // A window on Start.tyl (kFirst) with Other.tyl (kSecond) beside it.
    TForm1& WithTwoLists() {
        WriteBytes(dir + "Other.tyl", ListBytes(kSecond));
        TForm1& f = MakeWith(kFirst);
        f.TV.Select(f.TV.NodeAt(0));
        return f;
    }
    // An untitled window holding one new item.
    TForm1& Untitled() {
        TForm1& f = WithTwoLists();
        f.New1Click();
        f.NewBtnClick();
        f.Edit1Exit();
        return f;
    }
    std::string StartBytes() { return ReadBytes(dir + "Start.tyl"); }
};

TEST_F(FileCommandsTest, NewWithACurrentFileSavesWithoutAsking) {
    TForm1& f = WithTwoLists();
    f.NewItem1->Click();
    f.Edit1Exit();
    f.New1Click();
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(StartBytes(), f.History.UndoStreams[0]) << "the list before New was saved";
    EXPECT_EQ(f.TV.Count(), 0);
    EXPECT_EQ(f.CurrentFile, "");
    EXPECT_EQ(f.Caption(), "  -  Tyvo To-do List");
    EXPECT_FALSE(f.Undo1->Enabled());
    // The toolbar's Undo still brings the list back, and the list stays untitled.
    f.UndoBtnClick();
    EXPECT_EQ(Outline(f.TV), "First\r\n\tsub\r\nNew Item\r\n");
    EXPECT_EQ(f.CurrentFile, "");
}

TEST_F(FileCommandsTest, NewWithNoFileAndAnEmptyListAsksNothing) {
    TForm1& f = WithTwoLists();
    f.New1Click();
    f.New1Click();
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(FileCommandsTest, SaveStepQuestionAndItsAnswers) {
    struct Case {
        winui::MsgResult answer;
        std::optional<std::string> saveAs; // when Yes
        bool saved;
    };
    const Case cases[] = {
        {winui::MsgResult::No, std::nullopt, false},
        {winui::MsgResult::Yes, std::nullopt, false}, // Cancel in the save dialog goes on
        {winui::MsgResult::Yes, "Kept", true},
    };
    for (const Case& c : cases) {
        form.reset();
        std::filesystem::remove(dir + "Kept.tyl");
        TForm1& f = Untitled();
        dialogs.AnswerMessage(c.answer);
        if (c.answer == winui::MsgResult::Yes)
            dialogs.AnswerSave(c.saveAs ? dir + *c.saveAs : c.saveAs);
        f.New1Click();
        const winui::Question& q = dialogs.Asked().at(dialogs.Asked().size() -
                                                      (c.answer == winui::MsgResult::Yes ? 2 : 1));
        EXPECT_EQ(q.text, "Save Current List?");
        EXPECT_EQ(q.caption, "Confirm");
        EXPECT_EQ(q.buttons, winui::MsgButtons::YesNo);
        EXPECT_EQ(f.TV.Count(), 0) << "New goes on";
        EXPECT_EQ(winui::FileExists(dir + "Kept.tyl"), c.saved);
    }
}

TEST_F(FileCommandsTest, OpenWithItemsAndNoFileAsksFirst) {
    TForm1& f = Untitled();
    dialogs.AnswerMessage(winui::MsgResult::No).AnswerOpen(dir + "Other.tyl");
    f.Open1Click();
    EXPECT_EQ(dialogs.Asked()[0].text, "Save Current List?");
    EXPECT_EQ(Outline(f.TV), Outline(kSecond));
}

TEST_F(FileCommandsTest, OpenReplacesTheListAndResetsTheHistory) {
    TForm1& f = WithTwoLists();
    f.DuplicateItem1Click();
    dialogs.AnswerOpen(dir + "Other.tyl");
    f.Open1Click();
    const winui::Question& q = dialogs.Asked().at(0);
    EXPECT_EQ(q.kind, winui::Question::Kind::OpenFile);
    EXPECT_EQ(q.file.fileName, dir + "Start.tyl") << "preset to the current file";
    EXPECT_EQ(q.file.filter, "Tyvo To-do List Files (*.tyl)|*.tyl");
    EXPECT_EQ(Outline(f.TV), Outline(kSecond));
    EXPECT_EQ(f.CurrentFile, dir + "Other.tyl");
    EXPECT_EQ(f.Caption(), "Other  -  Tyvo To-do List");
    EXPECT_FALSE(f.Undo1->Enabled());
    EXPECT_FALSE(f.Redo1->Enabled());
    // The toolbar's Undo brings back a state of the list that was open: the one before the
    // duplicate (the save step's snapshot went into the slot that Open then used).
    f.UndoBtnClick();
    EXPECT_EQ(Outline(f.TV), Outline(kFirst));
    f.FormCloseQuery();
    EXPECT_EQ(store.ReadString("OpenDir1", "x"), dir);
}

TEST_F(FileCommandsTest, OpenCancelledKeepsTheSavedList) {
    TForm1& f = WithTwoLists();
    f.DuplicateItem1Click();
    dialogs.AnswerOpen(std::nullopt);
    f.Open1Click();
    EXPECT_EQ(Outline(f.TV), "First\r\n\tsub\r\nFirst\r\n");
    EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
    EXPECT_EQ(StartBytes(), f.History.UndoStreams[0]);
}

TEST_F(FileCommandsTest, OpenOfAMissingFileChangesNothing) {
    TForm1& f = WithTwoLists();
    f.DuplicateItem1Click();
    int undo = f.History.UndoCount; // the save step's snapshot included
    dialogs.AnswerOpen(dir + "Missing.tyl").AnswerMessage(winui::MsgResult::OK);
    winui::Guard([&] { f.Open1Click(); }); // as a menu command: the error goes to the error box
    undo += 1;
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[1].text.rfind("Cannot open file \"" + dir + "Missing.tyl\". ", 0), 0u)
        << dialogs.Asked()[1].text;
    EXPECT_EQ(Outline(f.TV), "First\r\n\tsub\r\nFirst\r\n");
    EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
    EXPECT_EQ(f.History.UndoCount, undo);
}

TEST_F(FileCommandsTest, OpenOfADamagedFileNeverWritesThePartialList) {
    TForm1& f = WithTwoLists();
    // Three records, but only two lines.
    std::string damaged = ListBytes({{0, "kept"}, {0, "also kept"}, {0, "gone"}});
    damaged.resize(damaged.size() - std::string("gone\r\n").size());
    WriteBytes(dir + "Damaged.tyl", damaged);
    dialogs.AnswerOpen(dir + "Damaged.tyl").AnswerMessage(winui::MsgResult::OK);
    winui::Guard([&] { f.Open1Click(); });
    std::string start = StartBytes(); // the save step wrote it just now
    EXPECT_EQ(dialogs.Asked().at(1).text, "Invalid index");
    EXPECT_EQ(Outline(f.TV), "kept\r\nalso kept\r\n");
    EXPECT_EQ(f.CurrentFile, "");
    // Neither the autosave nor the close writes over either file.
    f.Timer1Timer();
    dialogs.AnswerSave(std::nullopt);
    f.FormCloseQuery();
    EXPECT_EQ(StartBytes(), start);
    EXPECT_EQ(ReadBytes(dir + "Damaged.tyl"), damaged);
}

TEST_F(FileCommandsTest, AutosaveWritesTheCurrentFileAndLeavesAnEditOpen) {
    TForm1& f = WithTwoLists();
    f.Show();
    f.TV.Select(f.TV.NodeAt(0));
    f.EditBtnClick();
    f.Edit1.SetText("typed but not committed");
    std::filesystem::remove(dir + "Start.tyl");
    f.Timer1Timer();
    EXPECT_TRUE(f.Editing);
    EXPECT_TRUE(f.Edit1.Visible());
    core::MemoryTree saved;
    core::ReadSnapshot(saved, StartBytes(), 2);
    EXPECT_EQ(Outline(saved), Outline(kFirst));
    f.Edit1Exit();

    f.New1Click();
    f.Timer1Timer();
    EXPECT_FALSE(winui::FileExists(dir + "Default.tyl"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Other.tyl", "Start.tyl"}));
}

TEST_F(FileCommandsTest, TheTimerFiresAtItsStoredInterval) {
    store.SetDword("Timer", 50);
    TForm1& f = WithTwoLists();
    std::filesystem::remove(dir + "Start.tyl");
    EXPECT_TRUE(PumpUntil([&] { return winui::FileExists(dir + "Start.tyl"); }, 3000));
    EXPECT_EQ(f.TimerInterval(), 50u);
}
