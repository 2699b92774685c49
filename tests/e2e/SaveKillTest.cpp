// The program killed at a random moment while it saves a large list, again and again: the list
// file is always whole, the list as it was last saved (never older, never half written), a
// temporary file left by the kill is never taken for the list, and a later save goes through and
// removes it.
// TYVO_SOAK_KILLS (default 3) sets the number of kills, TYVO_SOAK_ITEMS (default 20000) the size
// of the list; make soak runs many.
#include "Harness.h"
#include "ListFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <set>

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto StartTime = 30s; // a large list under a cold Wine
constexpr const char* Program = "TyvoTodoList.exe";
// The autosave interval stored for the test: the program saves on its own, all the time.
constexpr int kAutosaveMs = 50;

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// A list of about `count` items on three levels; the last item, at the top level, is selected.
std::vector<Item> LargeList(int count) {
    std::vector<Item> items;
    for (int i = 0; items.size() + 1 < static_cast<size_t>(count); ++i) {
        items.push_back({0, "Project " + std::to_string(i), 1 + i % 9, 1, 0});
        items.push_back({1, "Task " + std::to_string(i) + " with a longer text to write", 2, 1, 0});
        items.push_back({2, "Step " + std::to_string(i), 3, 0, 0});
    }
    items.push_back({0, "Last", 4, 0, 1});
    return items;
}

// The list after Duplicate Item pressed `copies` times on its selected last item: each press
// adds a copy after it, selected instead. Linear in the list's length (the kill loop compares
// hundreds of times against lists of 100,000 items).
std::vector<Item> Duplicated(std::vector<Item> items, int copies) {
    if (copies == 0) return items;
    const Item copy = items.back();
    items.back().selected = 0;
    Item plain = copy;
    plain.selected = 0;
    items.insert(items.end(), static_cast<size_t>(copies - 1), plain);
    items.push_back(copy);
    return items;
}

// Temporary files of a write of `list` beside it.
std::vector<std::string> Leftovers(const TempFolder& folder, const std::string& list) {
    std::vector<std::string> found;
    for (const std::string& name : folder.Files())
        if (name.rfind(list + ".~", 0) == 0) found.push_back(name);
    return found;
}

} // namespace

TEST(SaveKillTest, AKilledSaveLeavesTheOldOrTheNewListWhole) {
    const int kills = FromEnvironment("TYVO_SOAK_KILLS", 3);
    RegistrySandbox registry;
    RegistrySandbox::SetSetting("Timer", DWORD{kAutosaveMs});
    TempFolder folder;
    fs::path exe = folder.Stage(Program);
    fs::path work = folder.Path() / "Work.tyl";
    const std::vector<Item> base = LargeList(FromEnvironment("TYVO_SOAK_ITEMS", 20000));
    WriteBytes(work, ListFile(base));

    // The list file must hold the list as it was after some number of duplicates, exactly.
    auto copiesIn = [&](const std::string& bytes) -> std::optional<int> {
        if (bytes.size() < 4) return std::nullopt;
        int32_t count = 0;
        std::memcpy(&count, bytes.data(), 4);
        const int copies = count - static_cast<int>(base.size());
        if (copies < 0 || copies > 100000) return std::nullopt;
        if (ListFile(Duplicated(base, copies)) != bytes) return std::nullopt;
        return copies;
    };

    // Starts the program on the list and presses Duplicate Item; the autosave writes the list
    // every kAutosaveMs.
    std::optional<Process> p;
    auto start = [&]() -> HWND {
        p.reset();
        // The recovery copy a kill leaves would be offered at the start; the list file alone is
        // this test's subject.
        RemoveRecoveryCopies();
        p.emplace(Process::Start(exe, {work.string()}, folder.Path()));
        HWND list =
            WaitForWindow({p->Id(), "WinuiForm", "Work  -  Tyvo To-do List", true}, StartTime);
        EXPECT_NE(list, nullptr) << "the list window did not show the list";
        if (list) PressKeys({VK_CONTROL, 'D'}, list);
        return list;
    };

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 20 * kAutosaveMs);
    int copies = 0, unchanged = 0, changed = 0;
    std::set<std::string> leftoversSeen;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        HWND list = start();
        ASSERT_NE(list, nullptr);
        // The moment of the kill is what varies: the outcome must not depend on it.
        const auto killAt = Clock::now() + milliseconds(moment(random));
        // A change now and then, with room for the autosave between (its timer comes only
        // when nothing else waits).
        while (Clock::now() < killAt) {
            SendKeys({VK_CONTROL, 'D'});
            WaitUntil([&] { return Clock::now() >= killAt; }, milliseconds(3 * kAutosaveMs));
        }
        p->Kill();
        ASSERT_TRUE(p->WaitForExit(10s).has_value());

        std::optional<std::string> now = ReadBytes(work);
        ASSERT_TRUE(now.has_value()) << "the list file is gone";
        std::optional<int> found = copiesIn(*now);
        ASSERT_TRUE(found.has_value())
            << "the list file holds no whole list (" << now->size() << " bytes)";
        ASSERT_GE(*found, copies) << "an older list came back";
        (*found == copies ? unchanged : changed) += 1;
        copies = *found;
        for (const std::string& name : Leftovers(folder, "Work.tyl"))
            leftoversSeen.insert(name);
    }

    // A save that is let finish still goes through and removes what the kills left. On a busy
    // machine the first key press can come before the window takes keys: press again now and then.
    HWND list = start();
    ASSERT_NE(list, nullptr);
    auto nextPress = Clock::now() + 5s;
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::optional<std::string> now = ReadBytes(work);
            std::optional<int> found = now ? copiesIn(*now) : std::nullopt;
            if (found && *found > copies) return true;
            if (Clock::now() >= nextPress) {
                PressKeys({VK_CONTROL, 'D'}, list);
                nextPress = Clock::now() + 5s;
            }
            return false;
        },
        60s))
        << "the autosave did not save the list";
    EXPECT_TRUE(WaitUntil([&] { return Leftovers(folder, "Work.tyl").empty(); }, 10s))
        << "temporary files left: " << Leftovers(folder, "Work.tyl").size();
    Broadcast("TyvoTodoListClose");
    EXPECT_TRUE(p->WaitForExit(30s).has_value());
    EXPECT_TRUE(copiesIn(ReadBytes(work).value_or("")).has_value());

    std::cout << "kills " << kills << " (seed " << seed << ", " << base.size()
              << " items): list file as before " << unchanged << ", as saved since " << changed
              << ", temporary files left by a kill " << leftoversSeen.size() << "\n";
    ::testing::Test::RecordProperty("kills", kills);
}
