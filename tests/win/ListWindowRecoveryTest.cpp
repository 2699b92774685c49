// The recovery copy: written a few seconds after the list changes (on a clock of the test's own),
// removed by every save, and offered back at start-up (or when its list is opened) when a crash
// left it behind. Two list windows in one process stand for two running programs of one user.
#include "ListWindowFixture.h"

#include "core/ListFileEncoding.h"
#include "core/Recovery.h"
#include "tray/TrayWindow.h"
#include "winui/Application.h"

#include <regex>

using namespace tyvo_test;

namespace {

const std::vector<Item> kWork = {{0, "Shopping"}, {1, "Bread", 3}, {0, "Call the bank", 1}};
const std::vector<Item> kWorkEdited = {
    {0, "Shopping"}, {1, "Bread", 3}, {1, "Milk", 4}, {0, "Call the bank", 1}};

const std::vector<Item> kOther = {{0, "Holidays"}, {1, "Book the train"}};

// The question about the copy of a list file, and about an untitled list.
std::string QuestionAbout(const std::string& listFile) {
    return "Tyvo To-do List was not closed properly. Restore the changes made to \"" + listFile +
           "\" after it was last saved?";
}
const char* const kUntitledQuestion =
    "Tyvo To-do List was not closed properly. Restore the changes made to an untitled list?";

std::string OutlineOf(const std::string& bytes) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, bytes, 2);
    return Outline(tree);
}

// The list a recovery copy holds, as bytes.
std::string ListPart(const std::string& copy) {
    return std::string(core::SplitRecoveryCopy(copy).list);
}

// The version of a file as a copy records it.
core::FileVersion VersionOf(const std::string& path) {
    const winui::FileStamp s = winui::StampOf(path);
    return {s.exists, s.size, s.lastWrite, core::ContentHash(ReadBytes(path))};
}

// Moves a file's last-write time by a number of seconds.
void ShiftTime(const std::string& path, int seconds) {
    const std::filesystem::path p = FsPath(path);
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) +
                                            std::chrono::seconds(seconds));
}

} // namespace

class RecoveryTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        recoveryFolder = dir + "Recovery\\";
        clock = [this] { return now; };
    }

    void TearDown() override {
        winui::App().CancelQuitRequest();
        ListWindowTest::TearDown();
    }

    // The recovery copy of Start.tyl, or of the untitled list, as a version of the program
    // before copies had owners named it.
    std::string CopyOf(const std::string& list = "Start.tyl") const {
        return recoveryFolder + core::RecoveryFileName(list.empty() ? "" : dir + list);
    }
    // The copy the window writes now.
    std::string LiveCopy() const { return form->RecoveryPath(); }
    // Moves the clock on and lets the recovery timers run, as the message loops would.
    void Tick(uint64_t ms, ListWindow* other = nullptr) {
        now += ms;
        form->RecoveryTimerTick();
        if (other) other->RecoveryTimerTick();
    }
    // Files in the recovery folder with this ending, by name.
    std::vector<std::string> InFolder(const std::string& ending) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(FsPath(recoveryFolder), ec)) {
            std::string name = winui::ToUtf8(e.path().filename().wstring());
            if (name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Copies() const { return InFolder(".tyl"); }
    // Files in the test folder whose names begin so.
    std::vector<std::string> FilesStarting(const std::string& start) const {
        std::vector<std::string> names;
        for (const std::string& name : Files())
            if (name.rfind(start, 0) == 0) names.push_back(name);
        return names;
    }
    // The program ends as when it is killed: the window goes without ending its recovery.
    void Kill() { form.reset(); }
    // A copy that a killed program left of the list file ("" untitled), recording the version of
    // the file it started from.
    void LeaveCopy(const std::string& listFile, const std::vector<Item>& items,
                   std::optional<core::FileVersion> base, const std::string& owner = "0dead000") {
        LeaveCopyOf(listFile, ListBytes(items), base, owner);
    }
    // The same with the list's bytes as they are.
    void LeaveCopyOf(const std::string& listFile, const std::string& list,
                     std::optional<core::FileVersion> base, const std::string& owner = "0dead000") {
        std::filesystem::create_directories(recoveryFolder);
        WriteBytes(recoveryFolder + owner + ".lock", "");
        WriteBytes(recoveryFolder + core::RecoveryFileName(listFile, owner),
                   core::RecoveryCopyBytes(list, {owner, listFile, base}));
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

    // A window on Start.tyl as it is on disk.
    ListWindow& StartOn() {
        store.SetString("CurrentFile", dir + "Start.tyl");
        store.SetString("Name1", "Urgent");
        return Make();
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
            std::string copy = ReadBytes(LiveCopy());
            if (copy != last) writes.push_back(t);
            last = copy;
        }
        EXPECT_EQ(writes, c.writes);
        // The copy holds the list as it is, and the list's file, name and history are untouched.
        EXPECT_EQ(ListPart(last), core::WriteSnapshot(f.Tree, 2));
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
        OutlineOf(ReadBytes(LiveCopy())),
        Outline({{0, "Shopping"}, {1, "Bread"}, {1, f.Settings.NewItemText}, {0, "Call the bank"}}))
        << "an open edit is not ended: the copy has the item's text from before it";
    f.ItemEditor.SetText("Milk");
    f.CommitEdit();
    f.Tree.Select(f.Tree.NodeAt(2));
    f.CategoryMenuClick(*f.CategoryMenu[4]);
    Tick(2000);
    EXPECT_EQ(ListPart(ReadBytes(LiveCopy())), core::WriteSnapshot(f.Tree, 2));
    EXPECT_EQ(OutlineOf(ReadBytes(LiveCopy())), Outline(kWorkEdited));
    f.UndoClick();
    Tick(2000);
    EXPECT_EQ(ListPart(ReadBytes(LiveCopy())), core::WriteSnapshot(f.Tree, 2));
    // Back to what the file holds: no copy is needed.
    f.UndoClick();
    Tick(2000);
    EXPECT_EQ(Outline(f.Tree), Outline(kWork));
    EXPECT_FALSE(winui::FileExists(LiveCopy()));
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
        ASSERT_TRUE(winui::FileExists(LiveCopy()));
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
    const std::string copy = LiveCopy();
    EXPECT_EQ(Copies(), std::vector<std::string>{copy.substr(recoveryFolder.size())});
    EXPECT_TRUE(std::regex_match(copy.substr(recoveryFolder.size()),
                                 std::regex(R"(Untitled [0-9a-f]{8}\.tyl)")))
        << copy;
    EXPECT_EQ(OutlineOf(ReadBytes(copy)), Outline({{0, "Draft"}}));
    // Ending with the list in no file (Save As cancelled) keeps it in the copy, which is the
    // next start's to offer.
    dialogs.AnswerSave(std::nullopt);
    f.FormCloseQuery();
    f.EndRecovery();
    EXPECT_EQ(OutlineOf(ReadBytes(copy)), Outline({{0, "Draft"}}));
    const auto record = core::SplitRecoveryCopy(ReadBytes(copy)).record;
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->owner, "");
    EXPECT_EQ(InFolder(".lock"), std::vector<std::string>{});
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
    EXPECT_EQ(OutlineOf(ReadBytes(LiveCopy())), Outline(kWorkEdited));
    // No box at any point (the fixture checks that nothing unexpected was asked).
    EXPECT_TRUE(dialogs.Asked().empty());
}

// A crash left a copy that holds more than the list's file: the start asks once, naming the list.
// An older version's copy is dealt with as this version's.
TEST_F(RecoveryTest, AtStartUpYesBringsTheChangesBackAndSavesThem) {
    const struct {
        const char* name;
        bool olderVersion;
    } cases[] = {{"a killed program's copy", false}, {"an older version's copy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string start = dir + "Start.tyl";
        // The file saved a minute before the crash; the copy written after.
        WriteBytes(start, ListBytes(kWork));
        ShiftTime(start, -60);
        std::filesystem::create_directories(recoveryFolder);
        if (c.olderVersion)
            WriteBytes(CopyOf(), ListBytes(kWorkEdited));
        else
            LeaveCopy(start, kWorkEdited, VersionOf(start));
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::Yes);
        ListWindow& f = StartOn();
        ASSERT_EQ(dialogs.Asked().size(), asked + 1);
        EXPECT_EQ(dialogs.Asked()[asked].text, QuestionAbout(start));
        EXPECT_EQ(dialogs.Asked()[asked].caption, "Confirm");
        EXPECT_EQ(Outline(f.Tree), Outline(kWorkEdited));
        EXPECT_EQ(OutlineOf(ReadBytes(start)), Outline(kWorkEdited));
        EXPECT_EQ(f.CurrentFile, start);
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        EXPECT_EQ(InFolder(".lock").size(), 1u)
            << "the killed program's went, the window's is there";
        EXPECT_TRUE(f.IsVisible());
        // One Undo brings back the file's version.
        f.UndoMenu->Click();
        EXPECT_EQ(Outline(f.Tree), Outline(kWork));
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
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

// An untitled list's copy comes back untitled when the start shows no list file; at a start that
// shows one, it goes to a file of its own beside the default list, and the window keeps its list.
TEST_F(RecoveryTest, AnUntitledListsCopyNeverTakesTheShownListsPlace) {
    const struct {
        const char* name;
        bool namedListShown;
    } cases[] = {{"a start without a list file", false}, {"a start on Start.tyl", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(recoveryFolder);
        WriteBytes(CopyOf(""), ListBytes({{0, "Draft"}}));
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::Yes);
        if (c.namedListShown) dialogs.AnswerMessage(winui::MsgResult::OK);
        WriteBytes(dir + "Start.tyl", ListBytes(kWork));
        store.SetString("CurrentFile", c.namedListShown ? dir + "Start.tyl" : "");
        ListWindow& f = Make();
        ASSERT_EQ(dialogs.Asked().size(), asked + (c.namedListShown ? 2u : 1u));
        EXPECT_EQ(ReadBytes(dir + "Start.tyl"), ListBytes(kWork));
        if (!c.namedListShown) {
            EXPECT_EQ(dialogs.Asked()[asked].text, kUntitledQuestion);
            EXPECT_EQ(Outline(f.Tree), Outline({{0, "Draft"}}));
            EXPECT_EQ(f.CurrentFile, "");
            // Still in a copy (this window's now), until it is saved.
            Tick(2000);
            EXPECT_EQ(Copies(), std::vector<std::string>{LiveCopy().substr(recoveryFolder.size())});
            EXPECT_EQ(OutlineOf(ReadBytes(LiveCopy())), Outline({{0, "Draft"}}));
        } else {
            EXPECT_EQ(dialogs.Asked()[asked].text,
                      std::string(kUntitledQuestion) +
                          " The list will be saved to a new file in \"" +
                          dir.substr(0, dir.size() - 1) + "\".");
            EXPECT_EQ(Outline(f.Tree), Outline(kWork));
            EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
            const std::vector<std::string> restored = FilesStarting("Untitled (restored ");
            ASSERT_EQ(restored.size(), 1u);
            EXPECT_TRUE(std::regex_match(
                restored[0], std::regex(R"(Untitled \(restored \d{4}-\d\d-\d\d \d{4}\)\.tyl)")));
            EXPECT_EQ(OutlineOf(ReadBytes(dir + restored[0])), Outline({{0, "Draft"}}));
            EXPECT_EQ(dialogs.Asked()[asked + 1].text,
                      "The restored list was saved to \"" + dir + restored[0] + "\".");
            EXPECT_EQ(dialogs.Asked()[asked + 1].type, winui::MsgType::Information);
            EXPECT_EQ(Copies(), std::vector<std::string>{});
            std::filesystem::remove(dir + restored[0]);
        }
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// A program killed after it opened another list left a copy of that list: the next start, on the
// list the settings name, offers it too, naming it, and restores it to its own file.
TEST_F(RecoveryTest, AtStartUpTheCopiesOfOtherListsAreOfferedToo) {
    for (winui::MsgResult answer : {winui::MsgResult::Yes, winui::MsgResult::No}) {
        const bool yes = answer == winui::MsgResult::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::string other = dir + "Other.tyl";
        WriteBytes(other, ListBytes(kOther));
        ListWindow& killed = MakeWith(kWork);
        dialogs.AnswerOpen(other);
        killed.OpenClick();
        killed.Tree.Select(killed.Tree.NodeAt(0));
        killed.DuplicateItemClick();
        const std::string edited = Outline(killed.Tree);
        Tick(2000);
        Kill();

        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(answer);
        ListWindow& f = MakeWith(kWork); // the settings still name Start.tyl
        ASSERT_EQ(dialogs.Asked().size(), asked + 1);
        EXPECT_EQ(dialogs.Asked()[asked].text,
                  QuestionAbout(other) + " They will be saved to that file.");
        EXPECT_EQ(Outline(f.Tree), Outline(kWork)) << "the window keeps the list it starts with";
        EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
        EXPECT_EQ(OutlineOf(ReadBytes(other)), yes ? edited : Outline(kOther));
        const std::vector<std::string> copies = Copies();
        if (yes) {
            EXPECT_EQ(copies, std::vector<std::string>{});
        } else {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_TRUE(std::regex_match(
                copies[0], std::regex(R"(Other \(not restored \d{4}-\d\d-\d\d \d{4}\)\.tyl)")))
                << copies[0];
        }
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// Another program of the user's (in another session) had Other.tyl open and was killed: opening
// Other.tyl offers its copy, and Yes shows and saves the list with the changes.
TEST_F(RecoveryTest, OpeningAListOffersTheCopyAProgramLeftOfIt) {
    const std::string other = dir + "Other.tyl";
    ListWindow& f = MakeWith(kWork);
    WriteBytes(other, ListBytes(kOther));
    {
        std::unique_ptr<ListWindow> killed = MakeAnother();
        dialogs.AnswerOpen(other);
        killed->OpenClick();
        killed->Tree.Select(killed->Tree.NodeAt(1));
        killed->NewItemClick();
        killed->ItemEditor.SetText("Pack");
        killed->CommitEdit();
        Tick(2000, killed.get());
    }
    ASSERT_EQ(Copies().size(), 1u);
    const size_t asked = dialogs.Asked().size();
    dialogs.AnswerOpen(other).AnswerMessage(winui::MsgResult::Yes);
    f.OpenClick();
    ASSERT_EQ(dialogs.Asked().size(), asked + 2);
    EXPECT_EQ(dialogs.Asked()[asked + 1].text, QuestionAbout(other));
    const std::string edited = Outline({{0, "Holidays"}, {1, "Book the train"}, {1, "Pack"}});
    EXPECT_EQ(Outline(f.Tree), edited);
    EXPECT_EQ(OutlineOf(ReadBytes(other)), edited);
    EXPECT_EQ(Copies(), std::vector<std::string>{});
    f.UndoMenu->Click();
    EXPECT_EQ(Outline(f.Tree), Outline(kOther)) << "one Undo brings back the file's version";
}

// New, Open and Import with an untitled list: Yes to "Save Current List?" and then Cancel in the
// Save As leave the list, its history and its recovery copy as they were.
TEST_F(RecoveryTest, SavingAnUntitledListCancelledStopsTheCommand) {
    const struct {
        const char* name;
        void (ListWindow::*command)();
    } commands[] = {
        {"New", &ListWindow::NewClick},
        {"Open", &ListWindow::OpenClick},
        {"Import", &ListWindow::ImportTextClick},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        ListWindow& f = MakeWith(kWork);
        f.NewClick();
        f.NewItemClick();
        f.ItemEditor.SetText("Draft");
        f.CommitEdit();
        f.DuplicateItemClick();
        Tick(2000);
        const std::string copy = LiveCopy();
        const std::string copyBytes = ReadBytes(copy);
        ASSERT_EQ(OutlineOf(copyBytes), "Draft\r\nDraft\r\n");
        const std::string slot = f.History.UndoStreams[0];
        const int undoCount = f.History.UndoCount;

        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::Yes).AnswerSave(std::nullopt);
        (f.*c.command)();
        ASSERT_EQ(dialogs.Asked().size(), asked + 2) << "nothing asked after the Save As";
        EXPECT_EQ(dialogs.Asked()[asked].text, "Save Current List?");
        EXPECT_EQ(Outline(f.Tree), "Draft\r\nDraft\r\n");
        EXPECT_EQ(f.CurrentFile, "");
        EXPECT_EQ(f.History.UndoCount, undoCount);
        EXPECT_EQ(f.History.UndoStreams[0], slot);
        EXPECT_TRUE(f.UndoMenu->Enabled());
        Tick(20000);
        EXPECT_EQ(ReadBytes(copy), copyBytes) << "the copy stays";
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// The list file changed after the copy's list was read from it (a sync client, a second machine):
// Yes keeps the file and saves the restored list beside it, and says so. A file written again
// unchanged, or one that is gone, takes the restored list.
TEST_F(RecoveryTest, ACopyMadeFromAnOlderVersionNeverReplacesANewerFile) {
    const std::string start = dir + "Start.tyl";
    const struct {
        const char* name;
        bool olderVersionsCopy;
        std::function<void()> meanwhile; // what happens to the file after the crash
        bool beside;
    } cases[] = {
        {"another list written over it", false,
         [&] {
             WriteBytes(start, ListBytes(kOther));
             ShiftTime(start, 60);
         },
         true},
        {"written again unchanged", false, [&] { ShiftTime(start, 60); }, false},
        {"removed", false, [&] { std::filesystem::remove(start); }, false},
        {"an older version's copy, the file written after it", true,
         [&] {
             WriteBytes(start, ListBytes(kOther));
             ShiftTime(start, 60);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.olderVersionsCopy) {
            WriteBytes(start, ListBytes(kWork));
            std::filesystem::create_directories(recoveryFolder);
            WriteBytes(CopyOf(), ListBytes(kWorkEdited));
        } else {
            Edited();
            Tick(2000);
            Kill();
        }
        c.meanwhile();
        const std::string meanwhile = ReadBytes(start);

        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::Yes);
        if (c.beside) dialogs.AnswerMessage(winui::MsgResult::OK);
        ListWindow& f = StartOn();
        ASSERT_EQ(dialogs.Asked().size(), asked + (c.beside ? 2u : 1u));
        EXPECT_EQ(dialogs.Asked()[asked].text, QuestionAbout(start));
        EXPECT_EQ(Outline(f.Tree), Outline(kWorkEdited));
        const std::vector<std::string> conflicts = FilesStarting("Start (conflict ");
        if (c.beside) {
            EXPECT_EQ(ReadBytes(start), meanwhile) << "the newer file stays";
            ASSERT_EQ(conflicts.size(), 1u);
            const std::string conflict = dir + conflicts[0];
            EXPECT_EQ(OutlineOf(ReadBytes(conflict)), Outline(kWorkEdited));
            EXPECT_EQ(f.CurrentFile, conflict) << "the window shows the restored list's file";
            EXPECT_EQ(f.Caption(),
                      conflicts[0].substr(0, conflicts[0].size() - 4) + "  -  Tyvo To-do List");
            const winui::Question& told = dialogs.Asked()[asked + 1];
            EXPECT_EQ(told.text, "The list file \"" + start +
                                     "\" was changed by another program after the recovery copy "
                                     "was made, so Tyvo To-do List has not written over it. The "
                                     "restored list was saved to \"" +
                                     conflict + "\". It is open now.");
            EXPECT_EQ(told.type, winui::MsgType::Warning);
            std::filesystem::remove(conflict);
        } else {
            EXPECT_EQ(conflicts, std::vector<std::string>{});
            EXPECT_EQ(OutlineOf(ReadBytes(start)), Outline(kWorkEdited));
            EXPECT_EQ(f.CurrentFile, start);
        }
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// Another program (a virus scanner, a backup) had the copy open when the list was saved, so it
// could not be removed. After a normal end it holds nothing the next start should offer.
TEST_F(RecoveryTest, ACopyThatCouldNotBeRemovedDoesNotComeBackAfterANormalEnd) {
    ListWindow& f = Edited();
    Tick(2000);
    const std::string copy = LiveCopy();
    // More changes: the copy is now behind the list.
    f.Tree.Select(f.Tree.NodeAt(0));
    f.DuplicateItemClick();
    const std::wstring wide(copy.begin(), copy.end());
    HANDLE held = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    f.SaveClick();
    EXPECT_TRUE(winui::FileExists(copy)) << "the case this is about";
    f.FormCloseQuery();
    f.EndRecovery();
    ::CloseHandle(held);
    const std::string saved = Outline(f.Tree);
    form.reset();

    ListWindow& again = StartOn();
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(Outline(again.Tree), saved);
    EXPECT_EQ(Copies(), std::vector<std::string>{});
}

// A close request, a second start or the end of the session while a question is up at the start
// ends the program: that is no answer. The copy stays as it was, the kept list's notice stays, and
// the next start asks and tells again.
TEST_F(RecoveryTest, AQuestionTheProgramsEndTookDownIsAskedAgain) {
    const std::string start = dir + "Start.tyl";
    const std::string keptList = dir + "Untitled (kept 2026-12-13 1530).tyl";
    const struct {
        const char* name;
        bool copy, notice;
    } cases[] = {
        {"the recovery question", true, false},
        {"the notice of a kept list", false, true},
        {"both: the notice waits for the question", true, true},
    };
    auto ended = [] { winui::App().Terminate(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(start, ListBytes(kWork));
        if (c.copy) LeaveCopy(start, kWorkEdited, VersionOf(start));
        if (c.notice) store.SetString("KeptList", keptList);
        const std::vector<std::string> copies = Copies();

        // The box that the end takes down returns no answer (Cancel) or its only button (OK).
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(c.copy ? winui::MsgResult::Cancel : winui::MsgResult::OK, ended);
        StartOn();
        EXPECT_EQ(dialogs.Asked().size(), asked + 1) << "nothing more once the program ends";
        EXPECT_EQ(Copies(), copies) << "the copy stays under its name";
        EXPECT_EQ(store.ReadString("KeptList", ""), c.notice ? keptList : "");
        form.reset();
        winui::App().CancelQuitRequest();

        // The next start: asked and told again.
        if (c.copy) dialogs.AnswerMessage(winui::MsgResult::No);
        if (c.notice) dialogs.AnswerMessage(winui::MsgResult::OK);
        StartOn();
        ASSERT_EQ(dialogs.Asked().size(), asked + 1 + (c.copy ? 1 : 0) + (c.notice ? 1 : 0));
        if (c.copy) {
            EXPECT_EQ(dialogs.Asked()[asked + 1].text, QuestionAbout(start));
        }
        if (c.notice) {
            EXPECT_EQ(dialogs.Asked().back().text,
                      "Tyvo To-do List had to end while your list had no file name, so it saved "
                      "the list to \"" +
                          keptList + "\".");
        }
        EXPECT_EQ(store.ReadString("KeptList", ""), "") << "told once it was seen";
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// Two programs of one user (in two sessions) with the same list, or each with an untitled list:
// each has a copy of its own, which the other's saves and end leave alone, and a third start
// neither offers nor removes while its program runs.
TEST_F(RecoveryTest, TwoRunningProgramsKeepTheirCopiesApart) {
    for (bool untitled : {false, true}) {
        SCOPED_TRACE(untitled ? "untitled lists" : "the same list file");
        ListWindow& a = MakeWith(kWork);
        std::unique_ptr<ListWindow> b = MakeAnother();
        for (ListWindow* w : {&a, b.get()}) {
            if (untitled) w->NewClick();
            w->NewItemClick();
            w->ItemEditor.SetText(w == &a ? "From A" : "From B");
            w->CommitEdit();
        }
        Tick(2000, b.get());
        const std::string copyB = b->RecoveryPath();
        const std::string listB = Outline(b->Tree);
        ASSERT_NE(a.RecoveryPath(), copyB);
        ASSERT_EQ(Copies().size(), 2u);

        if (untitled) dialogs.AnswerSave(dir + "A.tyl");
        a.SaveClick();
        a.FormCloseQuery();
        a.EndRecovery();
        form.reset();
        EXPECT_EQ(OutlineOf(ReadBytes(copyB)), listB) << "A's save and end leave B's copy";

        // A third start, while B runs.
        const size_t before = dialogs.Asked().size();
        std::unique_ptr<ListWindow> c = MakeAnother();
        EXPECT_EQ(dialogs.Asked().size(), before) << "a running program's copy is not offered";
        EXPECT_EQ(OutlineOf(ReadBytes(copyB)), listB) << "a running program's copy stays";
        c->EndRecovery();
        c.reset();

        // B is killed: the next start offers its list.
        b.reset();
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::No);
        Make();
        ASSERT_EQ(dialogs.Asked().size(), asked + 1);
        EXPECT_EQ(dialogs.Asked()[asked].text.rfind(
                      untitled ? kUntitledQuestion : QuestionAbout(dir + "Start.tyl"), 0),
                  0u)
            << dialogs.Asked()[asked].text;
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
        std::filesystem::remove(dir + "A.tyl");
    }
}

// An older version named a copy only by its list's name and a hash of its path: a copy of a list
// other than the one shown cannot go back to its file, so Yes puts it in a file of its own.
TEST_F(RecoveryTest, AnOlderVersionsCopyOfAnotherListGoesToAFileOfItsOwn) {
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(recoveryFolder + core::RecoveryFileName("D:\\Elsewhere\\Plans.tyl"),
               ListBytes(kOther));
    dialogs.AnswerMessage(winui::MsgResult::Yes).AnswerMessage(winui::MsgResult::OK);
    ListWindow& f = MakeWith(kWork);
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[0].text,
              "Tyvo To-do List was not closed properly. Restore the changes made to a list named "
              "\"Plans\" after it was last saved? The list will be saved to a new file in \"" +
                  dir.substr(0, dir.size() - 1) + "\".");
    const std::vector<std::string> restored = FilesStarting("Plans (restored ");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(OutlineOf(ReadBytes(dir + restored[0])), Outline(kOther));
    EXPECT_EQ(dialogs.Asked()[1].text,
              "The restored list was saved to \"" + dir + restored[0] + "\".");
    EXPECT_EQ(Outline(f.Tree), Outline(kWork));
    EXPECT_EQ(Copies(), std::vector<std::string>{});
}

// A copy keeps its list as the list's file would: texts in the code page where they all fit it,
// else in UTF-8 with the file's mark, so that every character survives a crash.
TEST_F(RecoveryTest, ACopyKeepsEveryCharacterAsTheListsFileWould) {
    const struct {
        const char* name;
        std::string text;
        std::string inCopy; // the text's bytes in the copy
        bool marked;
    } cases[] = {
        {"the code page",
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e",
         "Cr\xE8me br\xFBl\xE9"
         "e",
         false},
        {"beyond it",
         "\xE6\x97\xA5\xE6\x9C\xAC \xC5\x81\xC3\xB3"
         "d\xC5\xBA \xF0\x9F\x9A\x80",
         "\xE6\x97\xA5\xE6\x9C\xAC \xC5\x81\xC3\xB3"
         "d\xC5\xBA \xF0\x9F\x9A\x80",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow& killed = MakeWith(kWork);
        killed.Tree.Select(killed.Tree.NodeAt(2));
        killed.NewItemClick();
        killed.ItemEditor.SetText(c.text);
        killed.CommitEdit();
        const std::string edited = Outline(killed.Tree);
        Tick(2000);
        const std::string list = ListPart(ReadBytes(LiveCopy()));
        ASSERT_GT(list.size(), core::kUtf8MarkOffset + 2);
        EXPECT_EQ(list.substr(core::kUtf8MarkOffset, 2), c.marked ? "U8" : std::string(2, '\0'));
        EXPECT_NE(list.find(c.inCopy + "\r\n"), std::string::npos);
        Kill();

        dialogs.AnswerMessage(winui::MsgResult::Yes);
        ListWindow& f = StartOn();
        EXPECT_EQ(Outline(f.Tree), edited);
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// A copy holds no more than its list's file when the lists are the same, however each keeps its
// texts (a file in UTF-8 with its mark, a copy in the code page, or the other way round): it goes
// without a question.
TEST_F(RecoveryTest, ACopyIsComparedWithItsFileByTheListsTheyHold) {
    const std::vector<Item> plans = {{0, "Caf\xC3\xA9"}, {1, "cr\xC3\xA8me"}};
    const std::string inCodePage = core::ListFileBytes(SnapshotOf(plans), core::Windows1252());
    std::string inUtf8 = SnapshotOf(plans);
    inUtf8.replace(core::kUtf8MarkOffset, 2, "U8");
    ASSERT_NE(inCodePage, inUtf8);
    const struct {
        const char* name;
        std::string file, copy;
    } cases[] = {
        {"the file in UTF-8", inUtf8, inCodePage},
        {"the copy in UTF-8", inCodePage, inUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string other = dir + "Plans.tyl";
        WriteBytes(other, c.file);
        LeaveCopyOf(other, c.copy, VersionOf(other));
        MakeWith(kWork);
        EXPECT_TRUE(dialogs.Asked().empty());
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(other), c.file);
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
    }
}

// The version before kept paths in the code page and named a copy by a hash of those bytes: its
// copy of a list whose path holds letters beyond ASCII is still found, and offered as that list's
// (not as a list known only by its name, which goes to a new file).
TEST_F(RecoveryTest, AnOlderVersionsCopyOfAListWithLettersBeyondAsciiInItsPathIsFound) {
    const std::string list = dir + "Caf\xC3\xA9 \xC3\xA0 faire.tyl"; // "Café à faire"
    const std::optional<std::string> legacy =
        core::LegacyRecoveryFileName(list, core::Windows1252());
    ASSERT_TRUE(legacy);
    ASSERT_NE(*legacy, core::RecoveryFileName(list));
    WriteBytes(list, ListBytes(kWork));
    ShiftTime(list, -60);
    std::filesystem::create_directories(recoveryFolder);
    WriteBytes(recoveryFolder + *legacy,
               core::ListFileBytes(SnapshotOf(kWorkEdited), core::Windows1252()));
    dialogs.AnswerMessage(winui::MsgResult::Yes);
    store.SetString("CurrentFile", list);
    ListWindow& f = Make();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].text, QuestionAbout(list));
    EXPECT_EQ(Outline(f.Tree), Outline(kWorkEdited));
    EXPECT_EQ(f.CurrentFile, list);
    EXPECT_EQ(OutlineOf(ReadBytes(list)), Outline(kWorkEdited));
    EXPECT_EQ(Copies(), std::vector<std::string>{});
}

// The folders a user's path brings, named with characters outside the code page: the program's
// folder holds the default list (found there, written there), Documents holds it when the
// program's folder cannot be written, the local application data folder holds the recovery copy
// (written after an edit, offered after a crash), and a list named on the command line opens and
// names the window.
TEST_F(RecoveryTest, FoldersNamedInAnyScriptHoldTheListsAndTheirCopies) {
    const struct {
        const char* name;
        std::string folder; // a user's folder: the program's, Documents and AppData are in it
        std::string text;   // an item's text
    } cases[] = {
        {"Japanese and Polish", "\u65E5\u672C \u0141\u00F3d\u017A", "\u30E1\u30E2 \u017Bagle"},
        {"a check mark", "\u0141ukasz \u2713", "Zakupy \u2713"},
        {"an emoji", "Plans \U0001F680", "Launch \U0001F680"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = dir + c.folder + "\\";
        store = core::MemorySettingsStore(); // no list chosen yet
        recoveryFolder = home + "AppData\\Local\\Tyvo To-do List\\Recovery\\";

        // The program's folder: the test of its right to make files there finds it writable, and
        // leaves nothing behind; the list found beside the program is shown, and saved there.
        programFolder = home + "Tyvo To-do List\\";
        std::filesystem::create_directories(FsPath(programFolder));
        EXPECT_EQ(winui::DefaultListFolder(programFolder, "Default.tyl"), programFolder);
        EXPECT_TRUE(std::filesystem::is_empty(FsPath(programFolder)));
        WriteBytes(programFolder + "Default.tyl", ListBytes({{0, c.text}}));
        ListWindow& beside = Make();
        EXPECT_EQ(beside.CurrentFile, programFolder + "Default.tyl");
        EXPECT_EQ(Outline(beside.Tree), Outline({{0, c.text}}));
        beside.Tree.Select(beside.Tree.NodeAt(0));
        beside.DuplicateItemClick();
        beside.FormCloseQuery();
        EXPECT_EQ(OutlineOf(ReadBytes(programFolder + "Default.tyl")),
                  Outline({{0, c.text}, {0, c.text}}));
        form.reset();

        // Documents, where the program's folder cannot be written: the list is made there.
        store = core::MemorySettingsStore();
        listFolder = home + "Documents\\";
        std::filesystem::create_directories(FsPath(listFolder));
        ListWindow& documents = Make();
        EXPECT_EQ(documents.CurrentFile, listFolder + "Default.tyl");
        documents.NewItemClick();
        documents.ItemEditor.SetText(c.text);
        documents.CommitEdit();
        documents.FormCloseQuery();
        EXPECT_EQ(OutlineOf(ReadBytes(listFolder + "Default.tyl")), Outline({{0, c.text}}));
        form.reset();
        listFolder.clear();

        // A list named on the command line, in a folder of the same name: it opens and names the
        // window; an edit reaches a copy in the recovery folder, which a start after a crash
        // offers and brings back.
        const std::string list = home + c.folder + ".tyl";
        WriteBytes(list, ListBytes({{0, c.text}}));
        ListWindow& named = Make(list);
        EXPECT_EQ(named.CurrentFile, list);
        wchar_t caption[256] = {};
        ::GetWindowTextW(named.Handle(), caption, 256);
        EXPECT_EQ(winui::ToUtf8(caption), c.folder + "  -  Tyvo To-do List");
        named.Tree.Select(named.Tree.NodeAt(0));
        named.NewItemClick();
        named.ItemEditor.SetText(c.text + " 2");
        named.CommitEdit();
        const std::string edited = Outline(named.Tree);
        Tick(2000);
        EXPECT_EQ(LiveCopy().rfind(recoveryFolder, 0), 0u) << LiveCopy();
        EXPECT_EQ(Copies().size(), 1u);
        EXPECT_EQ(OutlineOf(ListPart(ReadBytes(LiveCopy()))), edited);
        Kill();
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::Yes);
        ListWindow& restored = Make(list);
        ASSERT_EQ(dialogs.Asked().size(), asked + 1);
        EXPECT_EQ(dialogs.Asked()[asked].text, QuestionAbout(list));
        EXPECT_EQ(Outline(restored.Tree), edited);
        EXPECT_EQ(OutlineOf(ReadBytes(list)), edited);
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        form.reset();
        programFolder.clear();
    }
}

// A program that starts while another runs does not take the other's file for a killed program's,
// also when the other is killed while the start asks its questions: the other's copy is offered
// at the next start, never removed unasked.
TEST_F(RecoveryTest, AProgramKilledWhileAnotherStartsKeepsItsCopy) {
    WriteBytes(dir + "Start.tyl", ListBytes(kWork));
    store.SetString("CurrentFile", dir + "Start.tyl");
    store.SetString("Name1", "Urgent");
    std::unique_ptr<ListWindow> other = MakeAnother();
    other->Tree.Select(other->Tree.NodeAt(1));
    other->NewItemClick();
    other->ItemEditor.SetText("Milk");
    other->CommitEdit();
    now += 2000;
    other->RecoveryTimerTick();
    const std::string edited = Outline(other->Tree);
    ASSERT_TRUE(winui::FileExists(other->RecoveryPath()));

    // A third program, killed earlier, left a copy of another list: while the start asks about
    // it, the other program is killed.
    LeaveCopy(dir + "Other.tyl", kOther, std::nullopt);
    dialogs.AnswerMessage(winui::MsgResult::No, [&] { other.reset(); });
    StartOn();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    form->FormCloseQuery();
    form->EndRecovery();
    form.reset();

    // The next start asks about the killed program's changes to the list.
    dialogs.AnswerMessage(winui::MsgResult::Yes);
    ListWindow& next = StartOn();
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[1].text, QuestionAbout(dir + "Start.tyl"));
    EXPECT_EQ(Outline(next.Tree), edited);
}

// A program that ends normally writes its copy for the next start, then gives up its file: a
// start that read the copy before that may not take the copy for a leftover and remove it.
TEST_F(RecoveryTest, ACopyRewrittenForTheNextStartWhileAnotherStartLooksIsKept) {
    WriteBytes(dir + "Start.tyl", ListBytes(kWork));
    store.SetString("CurrentFile", "");
    store.SetString("Name1", "Urgent");
    // An untitled list with items: its end keeps it in a copy for the next start.
    std::unique_ptr<ListWindow> other = MakeAnother();
    other->NewItemClick();
    other->ItemEditor.SetText("Draft");
    other->CommitEdit();
    now += 2000;
    other->RecoveryTimerTick();
    ASSERT_EQ(Copies().size(), 1u);
    const std::string copy = other->RecoveryPath();
    // Its program ends just after the start read the copy, before the start looks at its file.
    winui::SetReadProbeForTests([&](const std::string& path) {
        if (!other || path != copy) return;
        other->NewItemClick();
        other->ItemEditor.SetText("Typed last");
        other->CommitEdit();
        other->FormCloseQuery();
        other->EndRecovery();
        other.reset();
    });
    // This start is the next start: it offers the copy it finds there now.
    dialogs.AnswerSave(std::nullopt); // the other's untitled list is not saved at its end
    dialogs.AnswerMessage(winui::MsgResult::Yes);
    dialogs.AnswerMessage(winui::MsgResult::OK);
    StartOn();
    winui::SetReadProbeForTests({});
    EXPECT_FALSE(other) << "the case this is about";
    const std::vector<std::string> restored = FilesStarting("Untitled (restored ");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(OutlineOf(ReadBytes(dir + restored[0])), Outline({{0, "Draft"}, {0, "Typed last"}}));
}

// Only the user's answer settles a notice: a notice of a recovery copy that the program's end took
// down (a close request, the end of the session) is told again at the next start.
TEST_F(RecoveryTest, ANoticeTheProgramsEndTookDownIsToldAgain) {
    const struct {
        const char* name;
        bool unreadable;
    } cases[] = {{"a copy that cannot be read, kept aside", true},
                 {"an untitled list restored to a file of its own", false}};
    auto ended = [] { winui::App().Terminate(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "Start.tyl", ListBytes(kWork));
        std::filesystem::create_directories(recoveryFolder);
        if (c.unreadable) {
            WriteBytes(CopyOf(), std::string("\x05\0\0\0", 4) + "Shopping\r\n");
        } else {
            WriteBytes(CopyOf(""), ListBytes({{0, "Draft"}}));
            dialogs.AnswerMessage(winui::MsgResult::Yes);
        }
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::OK, ended);
        StartOn();
        ASSERT_EQ(dialogs.Asked().size(), asked + (c.unreadable ? 1u : 2u));
        const winui::Question notice = dialogs.Asked().back();
        form.reset();
        winui::App().CancelQuitRequest();

        // The next start tells it again, and nothing more; then it is settled.
        dialogs.AnswerMessage(winui::MsgResult::OK);
        StartOn();
        ASSERT_EQ(dialogs.Asked().size(), asked + (c.unreadable ? 2u : 3u));
        EXPECT_EQ(dialogs.Asked().back().text, notice.text);
        EXPECT_EQ(dialogs.Asked().back().type, notice.type);
        form.reset();
        StartOn();
        EXPECT_EQ(dialogs.Asked().size(), asked + (c.unreadable ? 2u : 3u));
        form.reset();
        std::filesystem::remove_all(recoveryFolder);
        for (const std::string& name : FilesStarting("Untitled (restored "))
            std::filesystem::remove(FsPath(dir + name));
    }
}
