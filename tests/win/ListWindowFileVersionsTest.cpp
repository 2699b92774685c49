// Other versions of the list file: no save the user did not ask for writes over a file the
// program could not read, or one that another program changed since the program last read or
// wrote it; the list then goes to a conflict file beside it. Also: autosave errors come one box
// at a time, and a minimized list window comes back restored.
#include "ListWindowFixture.h"

#include "core/Error.h"

#include <regex>

using namespace tyvo_test;
using winui::MsgResult;

namespace {

const std::vector<Item> kFirst = {{0, "First"}, {1, "sub"}};
const std::vector<Item> kTheirs = {{0, "Edited on the other computer"}};

// The list a file holds, as an outline; "(no file)" when there is none.
std::string FileOutline(const std::string& path) {
    if (!winui::FileExists(path)) return "(no file)";
    core::MemoryTree tree;
    core::ReadSnapshot(tree, ReadBytes(path), 2);
    return Outline(tree);
}

// Opens the file as a program does that holds it for itself (no sharing).
HANDLE Lock(const std::string& path) {
    return ::CreateFileW(winui::ToUtf16(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
}

// Writes the file again with the same bytes, an hour later as its time says (a sync client
// bringing back the same version).
void RewriteUnchanged(const std::string& path) {
    WriteBytes(path, ReadBytes(path));
    HANDLE h = ::CreateFileW(winui::ToUtf16(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    FILETIME t;
    ::GetSystemTimeAsFileTime(&t);
    ULARGE_INTEGER later{{t.dwLowDateTime, t.dwHighDateTime}};
    later.QuadPart += 3600ULL * 10000000;
    t = {later.LowPart, later.HighPart};
    ::SetFileTime(h, nullptr, nullptr, &t);
    ::CloseHandle(h);
}

SYSTEMTIME MinutesFromNow(int minutes) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    FILETIME ft;
    ::SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += static_cast<ULONGLONG>(minutes) * 60 * 10000000;
    ft = {t.LowPart, t.HighPart};
    ::FileTimeToSystemTime(&ft, &now);
    return now;
}

std::string ReplaceChangedQuestion(const std::string& file) {
    return "The list file \"" + file +
           "\" was changed by another program after Tyvo To-do List last read or saved it. "
           "Replace the file with the list shown?";
}

std::string KeptBesideChangedNotice(const std::string& file, const std::string& conflict) {
    return "The list file \"" + file +
           "\" was changed by another program, so Tyvo To-do List has not written over it. "
           "Your list was saved to \"" +
           conflict + "\".";
}

} // namespace

class FileVersionsTest : public ListWindowTest {
protected:
    std::string StartFile() const { return dir + "Start.tyl"; }

    // Full paths of the conflict files in the folder.
    std::vector<std::string> ConflictFiles() const {
        std::vector<std::string> found;
        for (const std::string& name : Files())
            if (name.find(" (conflict ") != std::string::npos) found.push_back(dir + name);
        return found;
    }

    // The window's list with one new item added, so that it differs from every file.
    void AddItem(ListWindow& f) {
        f.NewItemClick();
        f.CommitEdit();
    }

    // Shows the window and waits for the kept message, answered with OK; returns its text.
    std::string NoticeOnShow(ListWindow& f) {
        size_t before = dialogs.Asked().size();
        dialogs.AnswerMessage(MsgResult::OK);
        f.Show();
        if (!PumpUntil([&] { return dialogs.Asked().size() > before; }, 5000)) return "(none)";
        const winui::Question& q = dialogs.Asked().back();
        EXPECT_EQ(q.caption, "Warning");
        EXPECT_EQ(q.type, winui::MsgType::Warning);
        return q.text;
    }
};

TEST(ConflictFileName, BesideTheListWithTheTime) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 1;
    t.wHour = 9;
    t.wMinute = 7;
    struct Case {
        const char* list;
        int attempt;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Lists\\Work.tyl", 1, "C:\\Lists\\Work (conflict 2024-05-01 0907).tyl"},
        {"C:\\Lists\\Work.tyl", 2, "C:\\Lists\\Work (conflict 2024-05-01 0907) (2).tyl"},
        {"C:\\Lists\\Work.tyl", 12, "C:\\Lists\\Work (conflict 2024-05-01 0907) (12).tyl"},
        {"C:\\Dotted.dir\\list.v2.tyl", 1,
         "C:\\Dotted.dir\\list.v2 (conflict 2024-05-01 0907).tyl"},
        {"C:\\Dotted.dir\\NoDot", 1, "C:\\Dotted.dir\\NoDot (conflict 2024-05-01 0907).tyl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConflictFileName(c.list, t, c.attempt), c.name);
}

// Which file holds which list after each kind of save, for each thing another program may have
// done to the file since this program read it.
TEST_F(FileVersionsTest, WhatEachSaveDoesWhenTheFileChangedElsewhere) {
    enum class Elsewhere { Nothing, Rewritten, Removed, Changed, Appeared };
    enum class Save { Autosave, Close, SaveYes, SaveNo };
    struct Case {
        Elsewhere elsewhere;
        Save save;
        bool fileHoldsOurs; // else theirs
        bool conflictFile;  // ours beside it, and the user told
        bool asked;         // Save asked before replacing the file
    };
    const Case cases[] = {
        {Elsewhere::Nothing, Save::Autosave, true, false, false},
        {Elsewhere::Nothing, Save::Close, true, false, false},
        {Elsewhere::Nothing, Save::SaveYes, true, false, false},
        {Elsewhere::Rewritten, Save::Autosave, true, false, false},
        {Elsewhere::Rewritten, Save::SaveYes, true, false, false},
        {Elsewhere::Removed, Save::Autosave, true, false, false},
        {Elsewhere::Removed, Save::Close, true, false, false},
        {Elsewhere::Removed, Save::SaveYes, true, false, false},
        {Elsewhere::Changed, Save::Autosave, false, true, false},
        {Elsewhere::Changed, Save::Close, false, true, false},
        {Elsewhere::Changed, Save::SaveYes, true, false, true},
        {Elsewhere::Changed, Save::SaveNo, false, false, true},
        {Elsewhere::Appeared, Save::Autosave, false, true, false},
        {Elsewhere::Appeared, Save::Close, false, true, false},
        {Elsewhere::Appeared, Save::SaveYes, true, false, true},
        {Elsewhere::Appeared, Save::SaveNo, false, false, true},
    };
    const std::string start = StartFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "elsewhere " << static_cast<int>(c.elsewhere)
                                          << ", save " << static_cast<int>(c.save));
        form.reset();
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove(e.path());
        size_t before = dialogs.Asked().size();
        if (c.elsewhere == Elsewhere::Appeared) {
            store.SetString("CurrentFile", start); // missing at start-up
            store.SetString("Name1", "Urgent");
            Make();
        } else {
            MakeWith(kFirst);
        }
        ListWindow& f = *form;
        AddItem(f);
        if (c.elsewhere == Elsewhere::Rewritten) RewriteUnchanged(start);
        if (c.elsewhere == Elsewhere::Removed) std::filesystem::remove(start);
        if (c.elsewhere == Elsewhere::Changed || c.elsewhere == Elsewhere::Appeared)
            WriteBytes(start, ListBytes(kTheirs));

        if (c.asked) dialogs.AnswerMessage(c.save == Save::SaveNo ? MsgResult::No : MsgResult::Yes);
        switch (c.save) {
        case Save::Autosave:
            f.AutosaveTimerTick();
            break;
        case Save::Close:
            f.FormCloseQuery();
            break;
        case Save::SaveYes:
        case Save::SaveNo:
            f.SaveClick();
            break;
        }
        std::string ours = Outline(f.Tree);
        EXPECT_EQ(FileOutline(start), c.fileHoldsOurs ? ours : Outline(kTheirs));
        ASSERT_EQ(dialogs.Asked().size(), before + (c.asked ? 1 : 0));
        if (c.asked) {
            const winui::Question& q = dialogs.Asked().back();
            EXPECT_EQ(q.text, ReplaceChangedQuestion(start));
            EXPECT_EQ(q.caption, "Confirm");
            EXPECT_EQ(q.buttons, winui::MsgButtons::YesNo);
        }
        std::vector<std::string> conflicts = ConflictFiles();
        ASSERT_EQ(conflicts.size(), c.conflictFile ? 1u : 0u);
        if (c.conflictFile) {
            EXPECT_TRUE(std::regex_match(
                conflicts[0],
                std::regex(".*\\\\Start \\(conflict \\d{4}-\\d\\d-\\d\\d \\d{4}\\)\\.tyl")))
                << conflicts[0];
            EXPECT_EQ(FileOutline(conflicts[0]), ours);
            EXPECT_EQ(NoticeOnShow(f), KeptBesideChangedNotice(start, conflicts[0]));
        } else {
            f.Show();
            Pump();
            EXPECT_EQ(dialogs.Asked().size(), before + (c.asked ? 1 : 0)) << "nothing to tell";
        }
    }
}

// The program's own writes never count as changes; once the file changed elsewhere, later
// unattended saves go to the same conflict file, never over a file someone else wrote.
TEST_F(FileVersionsTest, OneConflictFileServesTheSavesThatFollow) {
    ListWindow& f = MakeWith(kFirst);
    const std::string start = StartFile();
    for (int i = 0; i < 3; ++i) {
        AddItem(f);
        f.AutosaveTimerTick();
        AddItem(f);
        f.SaveClick();
        f.FormCloseQuery();
    }
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"Start.tyl"});
    EXPECT_EQ(FileOutline(start), Outline(f.Tree));

    // Conflict files of this minute and the next exist already: none is written over.
    std::vector<std::string> taken;
    for (int minutes : {0, 1}) {
        taken.push_back(ConflictFileName(start, MinutesFromNow(minutes), 1));
        WriteBytes(taken.back(), "someone's");
    }
    WriteBytes(start, ListBytes(kTheirs));
    f.AutosaveTimerTick();
    std::vector<std::string> conflicts = ConflictFiles();
    ASSERT_EQ(conflicts.size(), 3u);
    std::string mine;
    for (const std::string& c : conflicts)
        if (c != taken[0] && c != taken[1]) mine = c;
    EXPECT_TRUE(mine.find(") (2).tyl") != std::string::npos) << mine;
    for (const std::string& t : taken)
        EXPECT_EQ(ReadBytes(t), "someone's");

    AddItem(f);
    f.AutosaveTimerTick();
    f.FormCloseQuery();
    EXPECT_EQ(ConflictFiles().size(), 3u);
    EXPECT_EQ(FileOutline(mine), Outline(f.Tree));
    EXPECT_EQ(FileOutline(start), Outline(kTheirs));

    // Someone edits that conflict file too: the next save makes another.
    WriteBytes(mine, "edited too");
    AddItem(f);
    f.AutosaveTimerTick();
    conflicts = ConflictFiles();
    ASSERT_EQ(conflicts.size(), 4u);
    EXPECT_EQ(ReadBytes(mine), "edited too");
    std::string newest;
    for (const std::string& c : conflicts)
        if (c != taken[0] && c != taken[1] && c != mine) newest = c;
    EXPECT_EQ(FileOutline(newest), Outline(f.Tree));

    // Told once, with the file the list is in now.
    EXPECT_EQ(NoticeOnShow(f), KeptBesideChangedNotice(start, newest));
    Pump();
    EXPECT_EQ(dialogs.Asked().size(), 1u);

    // Save replaces the file after asking; from then on the file is the program's again.
    dialogs.AnswerMessage(MsgResult::Yes);
    f.SaveClick();
    AddItem(f);
    f.AutosaveTimerTick();
    EXPECT_EQ(FileOutline(start), Outline(f.Tree));
    EXPECT_EQ(ConflictFiles().size(), 4u);
}

// A list file held by another program at start-up (a virus scanner at logon): the error box is
// shown, no autosave in or after its message loop writes the empty list over the file, the file
// stays the list's, and the next start loads it.
TEST_F(FileVersionsTest, ListFileHeldAtStartUpIsNeverWrittenOver) {
    const std::string start = StartFile();
    const std::string bytes = ListBytes(kFirst);
    WriteBytes(start, bytes);
    store.SetString("CurrentFile", start);
    store.SetString("Name1", "Urgent");
    HANDLE lock = Lock(start);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    dialogs.AnswerMessage(MsgResult::OK, [&] {
        ::CloseHandle(lock);
        form->AutosaveTimerTick();
        Pump();
        form->AutosaveTimerTick();
    });
    ListWindow& f = Make();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].text.rfind("Cannot open file \"" + start + "\". ", 0), 0u)
        << dialogs.Asked()[0].text;
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_EQ(f.Caption(), "Start  -  Tyvo To-do List");

    f.AutosaveTimerTick();
    f.FormCloseQuery(); // nothing to save of an empty list; the file stays the list's
    EXPECT_EQ(ReadBytes(start), bytes);
    EXPECT_EQ(Files(), std::vector<std::string>{"Start.tyl"});
    EXPECT_EQ(store.ReadString("CurrentFile", ""), start);

    form.reset();
    ListWindow& again = Make();
    EXPECT_EQ(Outline(again.Tree), Outline(kFirst));
    EXPECT_EQ(dialogs.Asked().size(), 1u);
}

// Items added after the failed read are the user's: unattended saves keep them beside the file;
// Save asks before replacing the file it could not read.
TEST_F(FileVersionsTest, AListThatCouldNotBeReadIsReplacedOnlyByASaveAfterAsking) {
    const std::string start = StartFile();
    const std::string bytes = ListBytes(kFirst);
    WriteBytes(start, bytes);
    store.SetString("CurrentFile", start);
    store.SetString("Name1", "Urgent");
    HANDLE lock = Lock(start);
    dialogs.AnswerMessage(MsgResult::OK, [&] { ::CloseHandle(lock); });
    ListWindow& f = Make();
    f.Show();
    AddItem(f);

    // The window is up: the user is told at once.
    dialogs.AnswerMessage(MsgResult::OK);
    f.AutosaveTimerTick();
    ASSERT_TRUE(PumpUntil([&] { return dialogs.Asked().size() == 2; }, 5000));
    std::vector<std::string> conflicts = ConflictFiles();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(dialogs.Asked()[1].text,
              "Tyvo To-do List could not read the list file \"" + start +
                  "\", so it has not written over it. Your list was saved to \"" + conflicts[0] +
                  "\".");
    EXPECT_EQ(FileOutline(conflicts[0]), "New Item\r\n");
    EXPECT_EQ(ReadBytes(start), bytes);

    const std::string question = "Tyvo To-do List could not read the list file \"" + start +
                                 "\" when it started, so the list shown is not what that file "
                                 "holds. Replace the file with the list shown?";
    dialogs.AnswerMessage(MsgResult::No);
    f.SaveClick();
    EXPECT_EQ(dialogs.Asked().at(2).text, question);
    EXPECT_EQ(ReadBytes(start), bytes);
    dialogs.AnswerMessage(MsgResult::Yes);
    f.SaveClick();
    EXPECT_EQ(dialogs.Asked().at(3).text, question);
    EXPECT_EQ(FileOutline(start), "New Item\r\n");

    AddItem(f);
    f.AutosaveTimerTick();
    EXPECT_EQ(FileOutline(start), Outline(f.Tree)) << "the file is the list's own again";
    EXPECT_EQ(dialogs.Asked().size(), 4u);
}

// A list on a drive that went away while the program sat in the tray: the autosave error box
// comes once; ticks arriving while it is shown do nothing; the next tick after it reports again.
TEST_F(FileVersionsTest, AutosaveErrorsComeOneBoxAtATime) {
    ListWindow& f = MakeWith(kFirst);
    const std::string start = StartFile();
    std::filesystem::remove(start);
    std::filesystem::create_directory(start); // no file can take its place now
    dialogs.AnswerMessage(MsgResult::OK, [&] {
        for (int i = 0; i < 3; ++i)
            f.AutosaveTimerTick();
        Pump();
    });
    f.AutosaveTimerTick();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].text.rfind("Cannot create file \"" + start + "\". ", 0), 0u)
        << dialogs.Asked()[0].text;
    EXPECT_EQ(dialogs.Asked()[0].type, winui::MsgType::Error);

    dialogs.AnswerMessage(MsgResult::OK);
    f.AutosaveTimerTick();
    EXPECT_EQ(dialogs.Asked().size(), 2u) << "the error comes back once the box is gone";
}

// A window minimized by the system (not through the minimize button, which hides it) comes back
// restored when it is shown, in the state it had before.
TEST_F(ListWindowTest, ShowingAMinimizedWindowRestoresIt) {
    for (bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized before" : "normal before");
        form.reset();
        ListWindow& f = Make();
        f.SetMaximized(maximized);
        f.Show();
        Pump();
        ::ShowWindow(f.Handle(), SW_MINIMIZE);
        ASSERT_TRUE(::IsIconic(f.Handle()));
        f.Show();
        Pump();
        EXPECT_FALSE(::IsIconic(f.Handle()));
        EXPECT_TRUE(f.IsVisible());
        EXPECT_EQ(f.IsMaximized(), maximized);
    }
}
