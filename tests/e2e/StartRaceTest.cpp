// Instances started at the same moment: exactly one runs afterwards, the others either brought it
// forward (no file given) or took over from it (an existing file given), and no list or setting
// is lost on the way. Each case runs once here; TYVO_SOAK_STARTS=N runs each N times (make soak).
#include "Harness.h"
#include "ListFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto StartTime = 15s;
// Less than the 20 s a taking-over instance waits at most: a case that needs that wait fails.
constexpr auto SettleTime = 15s;
constexpr const char* Program = "TyvoTodoList.exe";
constexpr const char* FormClass = "WinuiForm";

int Rounds() {
    const char* text = std::getenv("TYVO_SOAK_STARTS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1;
}

HWND VisibleListWindow(const Process& p, const std::string& listName) {
    return WaitForWindow({p.Id(), FormClass, listName + "  -  Tyvo To-do List", true}, StartTime);
}

// The one process of several that is still running once the others have ended; nullptr (and a
// failure) when not exactly one is left in time.
Process* TheOneLeft(std::vector<Process*> processes) {
    std::vector<Process*> running;
    WaitUntil(
        [&] {
            running.clear();
            for (Process* p : processes)
                if (p->Running()) running.push_back(p);
            return running.size() <= 1;
        },
        SettleTime);
    EXPECT_EQ(running.size(), 1u) << "instances running";
    return running.size() == 1 ? running.front() : nullptr;
}

// The file's last write time.
fs::file_time_type Written(const fs::path& file) {
    std::error_code error;
    return fs::last_write_time(file, error);
}

// Puts a file's time an hour back: the file times read here have whole seconds, and a save in the
// same second as the file's last write would look like no save at all.
void Age(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

class StartRaceTest : public ::testing::Test {
protected:
    void SetUp() override { exe = folder.Stage(Program); }

    fs::path Stage(const std::string& name, const std::vector<Item>& items) const {
        fs::path file = folder.Path() / name;
        WriteBytes(file, ListFile(items));
        return file;
    }
    std::vector<Process> StartTogether(const std::vector<std::vector<std::string>>& each) {
        return Process::StartTogether(exe, each, folder.Path());
    }
    // Asks the running instance to save and end; waits for it.
    static void End(Process& p) {
        Broadcast("TyvoTodoListClose");
        EXPECT_TRUE(p.WaitForExit(SettleTime).has_value()) << "the close request did not end it";
    }

    RegistrySandbox registry;
    TempFolder folder;
    fs::path exe;
};

} // namespace

// Neither is given a file: the one that comes second warns, and once the warning is answered the
// first one shows its list window.
TEST_F(StartRaceTest, TwoWithoutAFileOneWarnsAndTheOtherComesForward) {
    const std::vector<Item> items = {{0, "Kept", 2, 0, 1}};
    fs::path defaultList = Stage("Default.tyl", items);
    for (int round = 0; round < Rounds(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Process> p = StartTogether({{}, {}});
        ASSERT_TRUE(p[0].Started() && p[1].Started());
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (Process& q : p)
                    if ((box = WaitForMessageBox(q.Id(), "Warning", 0ms))) return true;
                return false;
            },
            StartTime))
            << "no warning";
        EXPECT_EQ(MessageBoxText(box), "Tyvo To-do List is already running!");
        DWORD warned = 0;
        GetWindowThreadProcessId(box, &warned);
        AnswerMessageBox(box, IDOK);

        Process* left = TheOneLeft({&p[0], &p[1]});
        ASSERT_NE(left, nullptr);
        EXPECT_NE(left->Id(), warned) << "the instance that warned runs on";
        EXPECT_NE(VisibleListWindow(*left, "Default"), nullptr)
            << "the running instance did not come forward";
        EXPECT_TRUE(FindWindows({0, "#32770", "Warning", true}).empty()) << "a second warning";
        fs::remove(defaultList);
        End(*left);
        EXPECT_TRUE(FileBecomes(defaultList, ListFile(items), 0ms)) << "the list was not saved";
    }
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), defaultList.string());
    EXPECT_EQ(RegistrySandbox::Setting("Name1"), "Urgent");
}

// Both are given a list file: the one that comes second takes over from the first, which saves
// its list and ends. No warning.
TEST_F(StartRaceTest, TwoWithFilesOneTakesOverFromTheOther) {
    const std::vector<Item> workItems = {{0, "Work", 1, 0, 1}};
    const std::vector<Item> homeItems = {{0, "Home", 3, 0, 1}};
    fs::path work = Stage("Work.tyl", workItems);
    fs::path home = Stage("Home.tyl", homeItems);
    for (int round = 0; round < Rounds(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Age(work);
        Age(home);
        const auto before = std::max(Written(work), Written(home));
        std::vector<Process> p = StartTogether({{work.string()}, {home.string()}});
        ASSERT_TRUE(p[0].Started() && p[1].Started());
        Process* left = TheOneLeft({&p[0], &p[1]});
        ASSERT_NE(left, nullptr);
        const bool workLeft = left == &p[0];
        EXPECT_NE(VisibleListWindow(*left, workLeft ? "Work" : "Home"), nullptr)
            << "the instance that took over does not show its list";
        EXPECT_TRUE(FindWindows({0, "#32770", "Warning", true}).empty()) << "a warning";
        // The one that ended saved its list, unchanged; so does the one left, at its end.
        fs::path ended = workLeft ? home : work;
        EXPECT_GT(Written(ended), before) << "the instance that ended did not save";
        EXPECT_TRUE(FileBecomes(ended, ListFile(workLeft ? homeItems : workItems), 0ms));
        fs::path kept = workLeft ? work : home;
        fs::remove(kept);
        End(*left);
        EXPECT_TRUE(FileBecomes(kept, ListFile(workLeft ? workItems : homeItems), 0ms));
        EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), kept.string());
    }
}

// One instance runs; two more are started at the same moment, each with a list file. One of them
// takes over first; the other takes over from it in turn, at once. Every list is saved.
TEST_F(StartRaceTest, TwoTakingOverAtOnceLeaveExactlyOne) {
    const std::vector<Item> firstItems = {{0, "First", 1, 0, 1}};
    const std::vector<Item> secondItems = {{0, "Second", 2, 0, 1}};
    const std::vector<Item> thirdItems = {{0, "Third", 3, 0, 1}};
    fs::path first = Stage("First.tyl", firstItems);
    fs::path second = Stage("Second.tyl", secondItems);
    fs::path third = Stage("Third.tyl", thirdItems);
    for (int round = 0; round < Rounds(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Process running = Process::Start(exe, {first.string()}, folder.Path());
        ASSERT_NE(VisibleListWindow(running, "First"), nullptr);
        fs::remove(first);

        Age(second);
        Age(third);
        const auto before = std::max(Written(second), Written(third));
        std::vector<Process> p = StartTogether({{second.string()}, {third.string()}});
        Process* left = TheOneLeft({&running, &p[0], &p[1]});
        ASSERT_NE(left, nullptr);
        EXPECT_NE(left, &running) << "nobody took over";
        const bool secondLeft = left == &p[0];
        EXPECT_NE(VisibleListWindow(*left, secondLeft ? "Second" : "Third"), nullptr);
        EXPECT_TRUE(FindWindows({0, "#32770", "Warning", true}).empty()) << "a warning";
        EXPECT_TRUE(FileBecomes(first, ListFile(firstItems), 0ms)) << "the first list was lost";
        fs::path ended = secondLeft ? third : second;
        EXPECT_GT(Written(ended), before) << "the instance that ended did not save";
        EXPECT_TRUE(FileBecomes(ended, ListFile(secondLeft ? thirdItems : secondItems), 0ms));
        fs::path kept = secondLeft ? second : third;
        fs::remove(kept);
        End(*left);
        EXPECT_TRUE(FileBecomes(kept, ListFile(secondLeft ? secondItems : thirdItems), 0ms));
    }
}
