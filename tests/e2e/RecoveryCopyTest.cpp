// A program that is killed loses seconds, not the edits since the last save: an edit, three
// seconds, a kill; the next start asks whether to bring the changes back. A question that the
// program's end takes down (tyvoquit, a second start) is no answer: it is asked again.
#include "Harness.h"
#include "ListFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto StartTime = 15s;
constexpr const char* Program = "TyvoTodoList.exe";

// The question about the list file.
std::string QuestionAbout(const fs::path& list) {
    return "Tyvo To-do List was not closed properly. Restore the changes made to \"" +
           list.string() + "\" after it was last saved?";
}

HWND ListWindow(const Process& p, bool visible) {
    return WaitForWindow({p.Id(), "WinuiForm", "Work  -  Tyvo To-do List", visible}, StartTime);
}

// Recovery copies in the recovery folder (and copies kept aside), by name.
std::vector<std::string> Copies() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(RecoveryFolder(), ec))
        if (e.path().extension() == ".tyl") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "Milk" added after the selected "Bread" by Insert, typing and Enter.
const std::vector<Item> WithMilk = {
    {0, "Shopping", 2, 1, 0}, {1, "Bread", 3, 0, 0},         {1, "Milk", 2, 0, 1},
    {1, "Eggs", 2, 0, 0},     {0, "Call the bank", 1, 0, 0},
};

// The program started on the list, "Milk" typed in, three seconds, and the program killed: the
// recovery copy is left behind.
void KillAfterAnEdit(const fs::path& exe, const fs::path& list, const fs::path& folder) {
    Process p = Process::Start(exe, {list.string()}, folder);
    HWND window = ListWindow(p, true);
    ASSERT_NE(window, nullptr);
    PressKeys({VK_INSERT}, window);
    PressKeys({VK_SHIFT, 'M'}, window);
    for (WORD key : {'I', 'L', 'K'})
        PressKeys({key}, window);
    PressKeys({VK_RETURN}, window);
    PumpFor(3s);
    p.Kill();
    ASSERT_TRUE(p.WaitForExit(10s).has_value());
}

} // namespace

TEST(RecoveryCopyTest, AKilledProgramsEditComesBackOrIsKeptAside) {
    const std::vector<Item>& withMilk = WithMilk;
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        RegistrySandbox registry;
        TempFolder folder;
        const fs::path exe = folder.Stage(Program);
        const fs::path work = folder.Path() / "Work.tyl";
        WriteBytes(work, ListFile(WorkItems));

        KillAfterAnEdit(exe, work, folder.Path());
        ASSERT_EQ(ReadBytes(work).value_or(""), ListFile(WorkItems))
            << "the autosave is ten minutes away";
        ASSERT_EQ(Copies().size(), 1u) << "no recovery copy three seconds after the edit";

        Process p = Process::Start(exe, {work.string()}, folder.Path());
        HWND box = WaitForMessageBox(p.Id(), "Confirm", StartTime);
        ASSERT_NE(box, nullptr) << "no question at the start after the kill";
        EXPECT_EQ(MessageBoxText(box), QuestionAbout(work));
        AnswerMessageBox(box, answer);
        ASSERT_NE(ListWindow(p, answer == IDYES), nullptr);
        if (answer == IDYES) {
            // The edit is back, in the list file too; no copy is left.
            EXPECT_TRUE(FileBecomes(work, ListFile(withMilk), 5s));
            EXPECT_TRUE(WaitUntil([] { return Copies().empty(); }, 5s));
        } else {
            // The file keeps its list; the copy is kept under a dated name (once the program has
            // had the answer: the window is there before the question).
            const std::regex keptName(R"(Work \(not restored \d{4}-\d\d-\d\d \d{4}\)\.tyl)");
            EXPECT_TRUE(WaitUntil(
                [&] {
                    std::vector<std::string> now = Copies();
                    return now.size() == 1 && std::regex_match(now[0], keptName);
                },
                10s));
            EXPECT_EQ(ReadBytes(work).value_or(""), ListFile(WorkItems));
            std::vector<std::string> copies = Copies();
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_TRUE(std::regex_match(
                copies[0], std::regex(R"(Work \(not restored \d{4}-\d\d-\d\d \d{4}\)\.tyl)")))
                << copies[0];
            // The list with Milk, then (after a zero byte, where readers of lists stop) what
            // the copy records of itself.
            const std::string kept = ReadBytes(RecoveryFolder() / copies[0]).value_or("");
            EXPECT_EQ(kept.substr(0, ListFile(withMilk).size() + 1),
                      ListFile(withMilk) + std::string(1, '\0'));
        }
        // A normal end: nothing is asked at the next start.
        Broadcast("TyvoTodoListClose");
        ASSERT_TRUE(p.WaitForExit(15s).has_value());
        Process again = Process::Start(exe, {work.string()}, folder.Path());
        ASSERT_NE(ListWindow(again, true), nullptr);
        EXPECT_EQ(WaitForMessageBox(again.Id(), "Confirm", 1s), nullptr);
        Broadcast("TyvoTodoListClose");
        EXPECT_TRUE(again.WaitForExit(15s).has_value());
    }
}

// While the question is up, tyvoquit (as an uninstaller runs it) or a second start with the list
// asks the program to end: it ends, and the copy is still there under its own name. The next
// start (the second one itself) asks again.
TEST(RecoveryCopyTest, AQuestionTheProgramsEndTookDownIsAskedAgain) {
    for (bool secondStart : {false, true}) {
        SCOPED_TRACE(secondStart ? "a second start with the list" : "tyvoquit");
        RegistrySandbox registry;
        TempFolder folder;
        const fs::path exe = folder.Stage(Program);
        const fs::path quit = folder.Stage("tyvoquit.exe");
        const fs::path work = folder.Path() / "Work.tyl";
        WriteBytes(work, ListFile(WorkItems));
        KillAfterAnEdit(exe, work, folder.Path());
        const std::vector<std::string> copies = Copies();
        ASSERT_EQ(copies.size(), 1u);

        Process first = Process::Start(exe, {work.string()}, folder.Path());
        HWND box = WaitForMessageBox(first.Id(), "Confirm", StartTime);
        ASSERT_NE(box, nullptr);
        std::optional<Process> second;
        if (secondStart) {
            second.emplace(Process::Start(exe, {work.string()}, folder.Path()));
        } else {
            Process q = Process::Start(quit, {}, folder.Path());
            EXPECT_TRUE(q.WaitForExit(15s).has_value());
        }
        ASSERT_TRUE(first.WaitForExit(15s).has_value()) << "the program ends as asked";
        EXPECT_EQ(ReadBytes(work).value_or(""), ListFile(WorkItems));

        Process again =
            secondStart ? std::move(*second) : Process::Start(exe, {work.string()}, folder.Path());
        if (!secondStart) {
            EXPECT_EQ(Copies(), copies) << "the copy stays under its name";
        }
        box = WaitForMessageBox(again.Id(), "Confirm", 30s);
        ASSERT_NE(box, nullptr) << "asked again";
        EXPECT_EQ(MessageBoxText(box), QuestionAbout(work));
        AnswerMessageBox(box, IDYES);
        EXPECT_TRUE(FileBecomes(work, ListFile(WithMilk), 5s));
        Broadcast("TyvoTodoListClose");
        EXPECT_TRUE(again.WaitForExit(15s).has_value());
        EXPECT_EQ(Copies(), std::vector<std::string>{});
    }
}

// Between processes: while the program runs, the file it holds in the recovery folder cannot be
// opened by another process, which so tells that the program's copies are its own (not to be
// offered or removed); a normal end removes it.
TEST(RecoveryCopyTest, ARunningProgramHoldsItsCopiesAsItsOwn) {
    RegistrySandbox registry;
    TempFolder folder;
    const fs::path exe = folder.Stage(Program);
    const fs::path work = folder.Path() / "Work.tyl";
    WriteBytes(work, ListFile(WorkItems));
    auto locks = [] {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(RecoveryFolder(), ec))
            if (e.path().extension() == ".lock") found.push_back(e.path());
        return found;
    };
    Process p = Process::Start(exe, {work.string()}, folder.Path());
    ASSERT_NE(ListWindow(p, true), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return locks().size() == 1; }, 5s));
    HANDLE h = CreateFileW(locks()[0].wstring().c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "another process opened it";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    Broadcast("TyvoTodoListClose");
    ASSERT_TRUE(p.WaitForExit(15s).has_value());
    EXPECT_EQ(locks(), std::vector<fs::path>{});
}
