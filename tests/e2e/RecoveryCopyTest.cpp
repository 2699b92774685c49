// A program that is killed loses seconds, not the edits since the last save: an edit, three
// seconds, a kill; the next start asks whether to bring the changes back.
#include "Harness.h"
#include "ListFiles.h"

#include <gtest/gtest.h>

#include <regex>

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto StartTime = 15s;
constexpr const char* Program = "TyvoTodoList.exe";
constexpr const char* Question = "Tyvo To-do List was not closed properly. Restore the changes "
                                 "made after the list was last saved?";

HWND ListWindow(const Process& p, bool visible) {
    return WaitForWindow({p.Id(), "WinuiForm", "Work  -  Tyvo To-do List", visible}, StartTime);
}

// Files in the recovery folder, by name.
std::vector<std::string> Copies() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(RecoveryFolder(), ec))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace

TEST(RecoveryCopyTest, AKilledProgramsEditComesBackOrIsKeptAside) {
    // "Milk" added after the selected "Bread" by Insert, typing and Enter.
    const std::vector<Item> withMilk = {
        {0, "Shopping", 2, 1, 0}, {1, "Bread", 3, 0, 0},         {1, "Milk", 2, 0, 1},
        {1, "Eggs", 2, 0, 0},     {0, "Call the bank", 1, 0, 0},
    };
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        RegistrySandbox registry;
        TempFolder folder;
        const fs::path exe = folder.Stage(Program);
        const fs::path work = folder.Path() / "Work.tyl";
        WriteBytes(work, ListFile(WorkItems));

        {
            Process p = Process::Start(exe, {work.string()}, folder.Path());
            HWND list = ListWindow(p, true);
            ASSERT_NE(list, nullptr);
            PressKeys({VK_INSERT}, list);
            PressKeys({VK_SHIFT, 'M'}, list);
            for (WORD key : {'I', 'L', 'K'})
                PressKeys({key}, list);
            PressKeys({VK_RETURN}, list);
            PumpFor(3s);
            p.Kill();
            ASSERT_TRUE(p.WaitForExit(10s).has_value());
        }
        ASSERT_EQ(ReadBytes(work).value_or(""), ListFile(WorkItems))
            << "the autosave is ten minutes away";
        ASSERT_EQ(Copies().size(), 1u) << "no recovery copy three seconds after the edit";

        Process p = Process::Start(exe, {work.string()}, folder.Path());
        HWND box = WaitForMessageBox(p.Id(), "Confirm", StartTime);
        ASSERT_NE(box, nullptr) << "no question at the start after the kill";
        EXPECT_EQ(MessageBoxText(box), Question);
        AnswerMessageBox(box, answer);
        ASSERT_NE(ListWindow(p, answer == IDYES), nullptr);
        if (answer == IDYES) {
            // The edit is back, in the list file too; no copy is left.
            EXPECT_TRUE(FileBecomes(work, ListFile(withMilk), 5s));
            EXPECT_TRUE(WaitUntil([] { return Copies().empty(); }, 5s));
        } else {
            // The file keeps its list; the copy is kept under a dated name.
            PumpFor(1s);
            EXPECT_EQ(ReadBytes(work).value_or(""), ListFile(WorkItems));
            std::vector<std::string> copies = Copies();
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_TRUE(std::regex_match(
                copies[0], std::regex(R"(Work \(not restored \d{4}-\d\d-\d\d \d{4}\)\.tyl)")))
                << copies[0];
            EXPECT_EQ(ReadBytes(RecoveryFolder() / copies[0]).value_or(""), ListFile(withMilk));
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
