// The recovery copy: written a few seconds after the list changes (on a clock of the test's own),
// removed by every save, and offered back at start-up when a crash left it behind.
#include "ListWindowFixture.h"

#include "core/Recovery.h"

#include <regex>

using namespace tyvo_test;

namespace {

const std::vector<Item> kWork = {{0, "Shopping"}, {1, "Bread", 3}, {0, "Call the bank", 1}};
const std::vector<Item> kWorkEdited = {
    {0, "Shopping"}, {1, "Bread", 3}, {1, "Milk", 4}, {0, "Call the bank", 1}};

const char* const kQuestion = "Tyvo To-do List was not closed properly. Restore the changes made "
                              "after the list was last saved?";

std::string OutlineOf(const std::string& bytes) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, bytes, 2);
    return Outline(tree);
}

} // namespace

class RecoveryTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        recoveryFolder = dir + "Recovery\\";
        clock = [this] { return now; };
    }

    // The recovery copy of Start.tyl, or of the untitled list.
    std::string CopyOf(const std::string& list = "Start.tyl") const {
        return recoveryFolder + core::RecoveryFileName(list.empty() ? "" : dir + list);
    }
    // Moves the clock on and lets the recovery timer run, as the message loop would.
    void Tick(uint64_t ms) {
        now += ms;
        form->RecoveryTimerTick();
    }
    // Files in the recovery folder, by name.
    std::vector<std::string> Copies() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(recoveryFolder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The window on Start.tyl (kWork) with "Milk" added under "Bread" by the keys' commands.
    ListWindow& Edited() {
        ListWindow& f = MakeWith(kWork);
        f.Tree.Select(f.Tree.NodeAt(1));
        f.NewItemClick();
        f.ItemEditor.SetText("Milk");
        f.CommitEdit();
        f.Tree.Select(f.Tree.NodeAt(2));
        f.CategoryMenuClick(*f.CategoryMenu[4]);
        return f;
    }

    uint64_t now = 1000000;
};

TEST_F(RecoveryTest, OneCopyTwoSecondsAfterAChangeAndAtMostOneEveryTenWhileChangesKeepComing) {
    const struct {
        const char* name;
        std::vector<uint64_t> changes; // ms after the start
        std::vector<uint64_t> writes;
    } cases[] = {
        {"one change", {0}, {2000}},
        {"two changes a second apart", {0, 1000}, {3000}},
        {"a change every half second for twelve seconds",
         {0,    500,  1000, 1500, 2000, 2500, 3000, 3500,  4000,  4500,  5000,  5500, 6000,
          6500, 7000, 7500, 8000, 8500, 9000, 9500, 10000, 10500, 11000, 11500, 12000},
         {10000, 14000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow& f = MakeWith(kWork);
        f.Tree.Select(f.Tree.NodeAt(0));
        const uint64_t start = now;
        std::vector<uint64_t> writes;
        std::string last;
        size_t next = 0;
        for (uint64_t t = 0; t <= 16000; t += 100) {
            now = start + t;
            if (next < c.changes.size() && c.changes[next] == t) {
                f.DuplicateItemClick();
                ++next;
            }
            f.RecoveryTimerTick();
            std::string copy = ReadBytes(CopyOf());
            if (copy != last) writes.push_back(t);
            last = copy;
        }
        EXPECT_EQ(writes, c.writes);
        // The copy holds the list as it is, and the list's file, name and history are untouched.
        EXPECT_EQ(last, core::WriteSnapshot(f.Tree, 2));
        EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
        EXPECT_EQ(ReadBytes(dir + "Start.tyl"), ListBytes(kWork));
        EXPECT_EQ(f.History.UndoCount, std::min<int>(static_cast<int>(c.changes.size()), 5));
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// Every kind of change reaches the copy, the text typed into a new item too (its snapshot was
// taken when the item was made, with the default text), and Undo.
TEST_F(RecoveryTest, TheCopyFollowsEditsAndUndo) {
    ListWindow& f = MakeWith(kWork);
    f.Tree.Select(f.Tree.NodeAt(1));
    f.NewItemClick();
    Tick(2000);
    EXPECT_EQ(
        OutlineOf(ReadBytes(CopyOf())),
        Outline({{0, "Shopping"}, {1, "Bread"}, {1, f.Settings.NewItemText}, {0, "Call the bank"}}))
        << "an open edit is not ended: the copy has the item's text from before it";
    f.ItemEditor.SetText("Milk");
    f.CommitEdit();
    f.Tree.Select(f.Tree.NodeAt(2));
    f.CategoryMenuClick(*f.CategoryMenu[4]);
    Tick(2000);
    EXPECT_EQ(ReadBytes(CopyOf()), core::WriteSnapshot(f.Tree, 2));
    EXPECT_EQ(OutlineOf(ReadBytes(CopyOf())), Outline(kWorkEdited));
    f.UndoClick();
    Tick(2000);
    EXPECT_EQ(ReadBytes(CopyOf()), core::WriteSnapshot(f.Tree, 2));
    // Back to what the file holds: no copy is needed.
    f.UndoClick();
    Tick(2000);
    EXPECT_EQ(Outline(f.Tree), Outline(kWork));
    EXPECT_FALSE(winui::FileExists(CopyOf()));
}

TEST_F(RecoveryTest, EverySaveRemovesTheCopy) {
    using Answers = std::function<void(winui::ScriptedDialogs&, const std::string& dir)>;
    const struct {
        const char* name;
        Answers answers;
        std::function<void(ListWindow&)> save;
    } saves[] = {
        {"Save", {}, [](ListWindow& f) { f.SaveClick(); }},
        {"Save As",
         [](winui::ScriptedDialogs& d, const std::string& dir) { d.AnswerSave(dir + "Other.tyl"); },
         [](ListWindow& f) { f.SaveAsClick(); }},
        {"the autosave", {}, [](ListWindow& f) { f.AutosaveTimerTick(); }},
        {"closing the window", {}, [](ListWindow& f) { f.FormCloseQuery(); }},
        {"New", {}, [](ListWindow& f) { f.NewClick(); }},
        {"Open",
         [](winui::ScriptedDialogs& d, const std::string& dir) { d.AnswerOpen(dir + "Start.tyl"); },
         [](ListWindow& f) { f.OpenClick(); }},
        {"the program's end",
         {},
         [](ListWindow& f) {
             f.FormCloseQuery();
             f.EndRecovery();
         }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        ListWindow& f = Edited();
        Tick(2000);
        ASSERT_TRUE(winui::FileExists(CopyOf()));
        if (s.answers) s.answers(dialogs, dir);
        s.save(f);
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        // Nothing more to write until the next change.
        Tick(20000);
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        form.reset();
    }
}

// An untitled list gets a copy too, kept until the list is in a file.
TEST_F(RecoveryTest, AnUntitledListHasACopyUntilItIsSaved) {
    ListWindow& f = MakeWith(kWork);
    f.NewClick();
    f.NewItemClick();
    f.ItemEditor.SetText("Draft");
    f.CommitEdit();
    Tick(2000);
    EXPECT_EQ(Copies(), std::vector<std::string>{"Untitled.tyl"});
    EXPECT_EQ(OutlineOf(ReadBytes(CopyOf(""))), Outline({{0, "Draft"}}));
    // Ending with the list in no file (Save As cancelled) keeps it in the copy.
    dialogs.AnswerSave(std::nullopt);
    f.FormCloseQuery();
    f.EndRecovery();
    EXPECT_EQ(OutlineOf(ReadBytes(CopyOf(""))), Outline({{0, "Draft"}}));
    // When the program must end, the list goes to a kept file of its own: the next start tells
    // where, and has no copy to offer besides.
    f.FormCloseQuery(ListWindow::Closing::ProgramEnds);
    f.EndRecovery();
    EXPECT_EQ(Copies(), std::vector<std::string>{});
    const std::vector<std::string> files = Files();
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& name) {
        return name.rfind("Untitled (kept ", 0) == 0;
    }));
}

TEST_F(RecoveryTest, AFailingWriteIsTriedAgainQuietly) {
    Edited();
    winui::SetWriteFaultForTests([](winui::WriteStep) -> unsigned long { return ERROR_DISK_FULL; });
    Tick(2000);
    Tick(5000);
    EXPECT_EQ(Copies(), std::vector<std::string>{});
    winui::SetWriteFaultForTests({});
    Tick(4000);
    EXPECT_EQ(Copies(), std::vector<std::string>{}) << "tried again before its time";
    Tick(1000);
    EXPECT_EQ(OutlineOf(ReadBytes(CopyOf())), Outline(kWorkEdited));
    // No box at any point (the fixture checks that nothing unexpected was asked).
    EXPECT_TRUE(dialogs.Asked().empty());
}

// A crash left a copy that holds more than the list's file: the start asks once.
TEST_F(RecoveryTest, AtStartUpYesBringsTheChangesBackAndSavesThem) {
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(CopyOf(), ListBytes(kWorkEdited));
    dialogs.AnswerMessage(winui::MsgResult::Yes);
    ListWindow& f = MakeWith(kWork);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].text, kQuestion);
    EXPECT_EQ(dialogs.Asked()[0].caption, "Confirm");
    EXPECT_EQ(Outline(f.Tree), Outline(kWorkEdited));
    EXPECT_EQ(OutlineOf(ReadBytes(dir + "Start.tyl")), Outline(kWorkEdited));
    EXPECT_EQ(Copies(), std::vector<std::string>{});
    EXPECT_TRUE(f.IsVisible());
    // One Undo brings back the file's version.
    f.UndoMenu->Click();
    EXPECT_EQ(Outline(f.Tree), Outline(kWork));
}

TEST_F(RecoveryTest, AtStartUpNoKeepsTheCopyAsideUnderADatedName) {
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(CopyOf(), ListBytes(kWorkEdited));
    dialogs.AnswerMessage(winui::MsgResult::No);
    ListWindow& f = MakeWith(kWork);
    EXPECT_EQ(Outline(f.Tree), Outline(kWork));
    EXPECT_EQ(ReadBytes(dir + "Start.tyl"), ListBytes(kWork));
    std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        copies[0], std::regex(R"(Start \(not restored \d{4}-\d\d-\d\d \d{4}\)\.tyl)")))
        << copies[0];
    EXPECT_EQ(ReadBytes(recoveryFolder + copies[0]), ListBytes(kWorkEdited));
    // Asked once: the next start finds nothing to offer.
    form.reset();
    Make();
    EXPECT_EQ(dialogs.Asked().size(), 1u);
}

TEST_F(RecoveryTest, ACopyThatHoldsTheFilesListGoesWithoutAQuestion) {
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(CopyOf(), ListBytes(kWork));
    WriteBytes(CopyOf(""), ListBytes({}));
    MakeWith(kWork);
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(Copies(), std::vector<std::string>{});
}

TEST_F(RecoveryTest, AnUnreadableCopyIsReportedAndKept) {
    const std::string damaged = std::string("\x05\0\0\0", 4) + "Shopping\r\n";
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(CopyOf(), damaged);
    dialogs.AnswerMessage(winui::MsgResult::OK);
    ListWindow& f = MakeWith(kWork);
    EXPECT_EQ(Outline(f.Tree), Outline(kWork));
    std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(copies[0],
                                 std::regex(R"(Start \(unreadable \d{4}-\d\d-\d\d \d{4}\)\.tyl)")))
        << copies[0];
    EXPECT_EQ(ReadBytes(recoveryFolder + copies[0]), damaged);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const winui::Question& q = dialogs.Asked()[0];
    EXPECT_EQ(q.type, winui::MsgType::Error);
    EXPECT_NE(q.text.find(dir + "Start.tyl"), std::string::npos) << q.text;
    EXPECT_NE(q.text.find(core::kDamagedListText), std::string::npos) << q.text;
    EXPECT_NE(q.text.find(recoveryFolder + copies[0]), std::string::npos) << q.text;
    // The file is still the list's, and nothing writes over the kept copy.
    f.Tree.Select(f.Tree.NodeAt(0));
    f.DuplicateItemClick();
    Tick(2000);
    EXPECT_EQ(ReadBytes(recoveryFolder + copies[0]), damaged);
}

TEST_F(RecoveryTest, AnUntitledListsCopyComesBackUntitled) {
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(CopyOf(""), ListBytes({{0, "Draft"}}));
    dialogs.AnswerMessage(winui::MsgResult::Yes);
    ListWindow& f = MakeWith(kWork);
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(Outline(f.Tree), Outline({{0, "Draft"}}));
    EXPECT_EQ(f.CurrentFile, "");
    EXPECT_EQ(ReadBytes(dir + "Start.tyl"), ListBytes(kWork));
    // Still its copy, until it is saved.
    EXPECT_EQ(Copies(), std::vector<std::string>{"Untitled.tyl"});
}
