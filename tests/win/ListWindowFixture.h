// A list window made for a test: in-memory settings, scripted dialogs, a recording shell, and a
// fresh folder standing in for the program's folder.
#pragma once

#include "WinTestSupport.h"

#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/MemoryTree.h"
#include "listwindow/ListWindow.h"
#include "winui/Application.h"
#include "winui/AnsiCodePage.h"
#include "winui/Dialogs.h"
#include "winui/FileIO.h"
#include "winui/Shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tyvo_test {

// One item of a list written as a fixture: level, text, category.
struct Item {
    int level;
    std::string text;
    int category = 2;
};

// A list holding these items (nothing expanded or selected) as the program holds it in memory:
// texts in UTF-8, no mark.
inline std::string SnapshotOf(const std::vector<Item>& items) {
    core::MemoryTree tree;
    std::vector<core::Node> path;
    for (const Item& it : items) {
        path.resize(static_cast<size_t>(it.level));
        core::Node n = tree.AddChild(path.empty() ? nullptr : path.back(), it.text);
        auto rec = std::make_unique<core::TItemRec>();
        rec->Category = it.category;
        tree.SetRecord(n, std::move(rec));
        path.push_back(n);
    }
    return core::WriteSnapshot(tree, 2);
}

// The bytes of its file, as the program writes them in the machine's code page.
inline std::string ListBytes(const std::vector<Item>& items) {
    return core::ListFileBytes(SnapshotOf(items), winui::AnsiCodePage());
}

// The list as text: one line per item, a tab per level, for readable comparisons.
inline std::string Outline(const core::ItemTree& tree) {
    std::string out;
    core::WriteTreeText(tree, out);
    return out;
}

inline std::string Outline(const std::vector<Item>& items) {
    std::string out;
    for (const Item& it : items)
        out += std::string(static_cast<size_t>(it.level), '\t') + it.text + "\r\n";
    return out;
}

inline void WriteBytes(const std::string& path, const std::string& data) {
    std::ofstream f(FsPath(path), std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream f(FsPath(path), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/' || c == '\\') c = '_';
        dir = TempFolder() + "tyvo-" + name + "-" + std::to_string(::GetCurrentProcessId()) + "\\";
        std::filesystem::remove_all(FsPath(dir));
        std::filesystem::create_directories(FsPath(dir));
        winui::SetDialogs(&dialogs);
        winui::SetShell(&shell);
        // An end that an earlier test asked for (Exit Completely, a close request) is not this
        // test's: the program would neither ask nor tell anything while it ends.
        winui::App().CancelQuitRequest();
    }

    void TearDown() override {
        form.reset();
        winui::App().CancelQuitRequest();
        winui::SetDialogs(nullptr);
        winui::SetShell(nullptr);
        winui::SetWriteFaultForTests({});
        winui::SetReadProbeForTests({});
        std::error_code ec;
        std::filesystem::remove_all(FsPath(dir), ec);
        EXPECT_TRUE(dialogs.Unexpected().empty()) << dialogs.Describe();
        EXPECT_EQ(dialogs.Pending(), 0u) << "answers left unused";
    }

    // Makes the list window as the program does, with `argument` as the command line.
    // (`form` is the window already while it is made.)
    ListWindow& Make(const std::string& argument = "") {
        form.reset();
        form = NewWindow(argument);
        form->Create();
        Pump();
        return *form;
    }

    // Another list window as the program makes it, with the same settings, folders and clock:
    // what a second running program (in another session of the same user) would be.
    std::unique_ptr<ListWindow> MakeAnother(const std::string& argument = "") {
        auto window = NewWindow(argument);
        window->Create();
        Pump();
        return window;
    }

    // A list window not made yet.
    std::unique_ptr<ListWindow> NewWindow(const std::string& argument) {
        ListWindowEnv env;
        env.store = &store;
        env.programFolder = programFolder.empty() ? dir : programFolder;
        env.exePath = env.programFolder + "TyvoTodoList.exe";
        env.argument = argument;
        env.writeAutoRun = [this](const std::string& exe) { autoRunWrites.push_back(exe); };
        env.terminate = [this] { ++terminations; };
        env.hotKey = hotKey;
        env.listFolder = listFolder;
        env.recoveryFolder = recoveryFolder;
        env.clock = clock;
        return std::make_unique<ListWindow>(std::move(env));
    }

    // A window whose list, read from Start.tyl at creation, holds these items; nothing selected.
    ListWindow& MakeWith(const std::vector<Item>& items) {
        WriteBytes(dir + "Start.tyl", ListBytes(items));
        store.SetString("CurrentFile", dir + "Start.tyl");
        store.SetString("Name1", "Urgent");
        Make();
        return *form;
    }

    // Files in the folder, by name.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(FsPath(dir)))
            names.push_back(winui::ToUtf8(e.path().filename().wstring()));
        std::sort(names.begin(), names.end());
        return names;
    }

    core::MemorySettingsStore store;
    winui::ScriptedDialogs dialogs;
    winui::RecordingShell shell;
    std::string dir; // ends with a backslash
    std::vector<std::string> autoRunWrites;
    int terminations = 0;
    winui::GlobalHotKey* hotKey = nullptr; // the hot key the list window registers
    std::string programFolder;       // the program's folder, ending with a backslash; empty: dir
    std::string listFolder;          // where the default list lives; empty: the program's folder
    std::string recoveryFolder;      // where recovery copies go; empty: none
    std::function<uint64_t()> clock; // the recovery copy's clock; none: the system's
    std::unique_ptr<ListWindow> form;
};

} // namespace tyvo_test
