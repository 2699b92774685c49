// Saving when the disk or the file will not take the list: every command that writes a list file,
// made to fail at each step of the write, and the real causes (a read-only file, a file another
// program holds open, a folder that is gone, a full disk). Each says "Cannot create file" with
// the file and the reason, loses nothing, and the next save or autosave succeeds once the cause
// is gone.
#include "ListWindowFixture.h"

#include "winui/Application.h"

using namespace tyvo_test;
using winui::WriteStep;

namespace {

const std::vector<Item> kWork = {{0, "Shopping"}, {1, "Bread", 3}, {0, "Call the bank", 1}};
const std::vector<Item> kOther = {{0, "Other list"}};

std::string CannotCreate(const std::string& path, unsigned long code) {
    return "Cannot create file \"" + path + "\". " + winui::SystemErrorText(code);
}

} // namespace

class SaveFaultsTest : public ListWindowTest {
protected:
    // The window on Start.tyl (kWork) with Other.tyl beside it, and one item added since.
    ListWindow& Changed() {
        WriteBytes(dir + "Other.tyl", ListBytes(kOther));
        ListWindow& f = MakeWith(kWork);
        f.Tree.Select(f.Tree.NodeAt(0));
        f.NewItemClick();
        f.CommitEdit();
        return f;
    }

    // The error boxes shown so far.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const winui::Question& q : dialogs.Asked())
            if (q.kind == winui::Question::Kind::Message && q.type == winui::MsgType::Error)
                texts.push_back(q.text);
        return texts;
    }

    // The list held in a file, as text.
    static std::string OutlineOf(const std::string& path) {
        core::MemoryTree tree;
        core::ReadSnapshot(tree, ReadBytes(path), 2);
        return Outline(tree);
    }
};

// Each command that writes the list, or the list's text, with the write failing at each step in
// turn.
TEST_F(SaveFaultsTest, EveryCommandThatSavesKeepsTheListWhenAnyStepFails) {
    const struct {
        WriteStep step;
        unsigned long code;
    } faults[] = {
        {WriteStep::Create, ERROR_ACCESS_DENIED},
        {WriteStep::Write, ERROR_DISK_FULL},
        {WriteStep::Flush, ERROR_DISK_FULL},
        {WriteStep::Replace, ERROR_SHARING_VIOLATION},
    };
    using Answers = std::function<void(winui::ScriptedDialogs&, const std::string& dir)>;
    const Answers none = [](winui::ScriptedDialogs&, const std::string&) {};
    auto save = [](const char* name) -> Answers {
        return
            [name](winui::ScriptedDialogs& d, const std::string& dir) { d.AnswerSave(dir + name); };
    };
    struct Command {
        const char* name;
        const char* target;        // the file the command writes
        bool text;                 // it writes the list as text
        Answers before, after;     // the dialogs it shows before the write, and after it
        void (ListWindow::*run)(); // run as the menu runs it: an error goes to the error box
    };
    const Command commands[] = {
        {"Save", "Start.tyl", false, none, none, &ListWindow::SaveClick},
        {"Save As over a list", "Other.tyl", false, save("Other.tyl"), none,
         &ListWindow::SaveAsClick},
        {"Save As to a new name", "New.tyl", false, save("New.tyl"), none,
         &ListWindow::SaveAsClick},
        {"autosave", "Start.tyl", false, none, none, &ListWindow::AutosaveTimerTick},
        {"save step of New", "Start.tyl", false, none, none, &ListWindow::NewClick},
        {"save step of Import", "Start.tyl", false, none,
         [](winui::ScriptedDialogs& d, const std::string&) { d.AnswerOpen(std::nullopt); },
         &ListWindow::ImportTextClick},
        {"Export over a text file", "Notes.txt", true, save("Notes.txt"), none,
         &ListWindow::ExportTextClick},
        {"Export to a new name", "List.txt", true, save("List.txt"), none,
         &ListWindow::ExportTextClick},
        {"close", "Start.tyl", false, none, none, nullptr},
    };
    const std::vector<std::string> files = {"Notes.txt", "Other.tyl", "Start.tyl"};
    for (const Command& c : commands) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(c.name) + ", step " +
                         std::to_string(static_cast<int>(fault.step)));
            form.reset();
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            dialogs = winui::ScriptedDialogs();
            store = core::MemorySettingsStore();
            WriteBytes(dir + "Notes.txt", "notes\r\n");
            ListWindow& f = Changed();
            const bool closes = !c.run;
            if (closes) f.Show();
            std::vector<std::string> before;
            for (const std::string& name : files)
                before.push_back(ReadBytes(dir + name));
            const std::string list = Outline(f.Tree);
            const std::string target = dir + c.target;
            auto run = [&](bool fails) {
                c.before(dialogs, dir);
                if (fails)
                    dialogs.AnswerMessage(winui::MsgResult::OK);
                else
                    c.after(dialogs, dir);
                if (closes)
                    f.Close();
                else
                    winui::Guard([&] { (f.*c.run)(); });
            };

            winui::SetWriteFaultForTests(
                [&](WriteStep s) -> unsigned long { return s == fault.step ? fault.code : 0; });
            store.Writes.clear();
            run(true);
            winui::SetWriteFaultForTests({});
            EXPECT_EQ(Errors(), std::vector<std::string>{CannotCreate(target, fault.code)});
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_EQ(ReadBytes(dir + files[i]), before[i]) << files[i];
            EXPECT_EQ(Files(), files) << "no temporary file, no new file";
            EXPECT_EQ(Outline(f.Tree), list) << "the list in the window is as it was";
            EXPECT_EQ(f.CurrentFile, dir + "Start.tyl");
            if (closes) {
                EXPECT_TRUE(f.IsVisible()) << "the window closed without its list";
                EXPECT_TRUE(store.Writes.empty()) << "settings written after a failed save";
            }

            // The same command again, with nothing in the way.
            run(false);
            EXPECT_EQ(Errors().size(), 1u);
            EXPECT_EQ(c.text ? ReadBytes(target) : OutlineOf(target), list);
            if (closes) {
                EXPECT_FALSE(f.IsVisible());
            }
        }
    }
}

// The causes a user meets: each time the save and the autosave report it, nothing is lost, and
// the first autosave after the cause is gone saves the list.
TEST_F(SaveFaultsTest, RealCausesAreReportedAndTheAutosaveSucceedsOnceTheyAreGone) {
    HANDLE held = INVALID_HANDLE_VALUE;
    const std::string gone = "Gone\\Work.tyl"; // under dir; the folder is not there at start
    const struct Cause {
        const char* name;
        bool startsInAMissingFolder;
        std::function<void(const std::string&file)> begin, end;
        std::vector<unsigned long> codes; // the reasons the system may give
    } causes[] = {
        {"read-only file",
         false,
         [](const std::string& file) {
             ::SetFileAttributesW(winui::ToUtf16(file).c_str(), FILE_ATTRIBUTE_READONLY);
         },
         [](const std::string& file) {
             ::SetFileAttributesW(winui::ToUtf16(file).c_str(), FILE_ATTRIBUTE_NORMAL);
         },
         {ERROR_ACCESS_DENIED}},
        {"file held open by another program",
         false,
         [&](const std::string& file) {
             held = ::CreateFileW(winui::ToUtf16(file).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(held, INVALID_HANDLE_VALUE);
         },
         [&](const std::string&) { ::CloseHandle(held); },
         {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
        {"folder that no longer exists",
         true,
         [](const std::string&) {},
         [&](const std::string&) { std::filesystem::create_directory(dir + "Gone"); },
         {ERROR_PATH_NOT_FOUND}},
        {"full disk",
         false,
         [](const std::string&) {
             winui::SetWriteFaultForTests([](WriteStep s) -> unsigned long {
                 return s == WriteStep::Write ? ERROR_DISK_FULL : 0;
             });
         },
         [](const std::string&) { winui::SetWriteFaultForTests({}); },
         {ERROR_DISK_FULL}},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        form.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dialogs = winui::ScriptedDialogs();
        std::string file = dir + (cause.startsInAMissingFolder ? gone : "Start.tyl");
        if (cause.startsInAMissingFolder) {
            store.SetString("CurrentFile", file);
            store.SetString("Name1", "Urgent");
            Make(); // no error: the list is empty, as for a file that is not there
            ASSERT_TRUE(dialogs.Asked().empty());
        } else {
            MakeWith(kWork);
        }
        ListWindow& f = *form;
        if (f.Tree.Count() > 0) f.Tree.Select(f.Tree.NodeAt(0));
        f.NewItemClick();
        f.CommitEdit();
        const std::string list = Outline(f.Tree);
        const std::vector<std::string> before = Files();
        const std::string bytes = cause.startsInAMissingFolder ? "" : ReadBytes(file);

        cause.begin(file);
        dialogs.AnswerMessage(winui::MsgResult::OK).AnswerMessage(winui::MsgResult::OK);
        winui::Guard([&] { f.SaveClick(); });
        f.AutosaveTimerTick();
        std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 2u) << "the save and the autosave each report it";
        EXPECT_EQ(errors[0], errors[1]);
        bool known = false;
        for (unsigned long code : cause.codes)
            known = known || errors[0] == CannotCreate(file, code);
        EXPECT_TRUE(known) << errors[0];
        EXPECT_EQ(Outline(f.Tree), list);
        EXPECT_EQ(Files(), before);

        cause.end(file);
        if (!cause.startsInAMissingFolder) {
            EXPECT_EQ(ReadBytes(file), bytes) << "the file changed";
        }
        f.AutosaveTimerTick();
        EXPECT_EQ(Errors().size(), 2u);
        EXPECT_EQ(OutlineOf(file), list) << "the autosave did not save the list";
        EXPECT_EQ(Outline(f.Tree), list);
    }
}
