// The 64-bit installer and its uninstaller, run silently as a deployment tool would, while the
// installed program runs with a change the user has not saved yet.
#include "Harness.h"
#include "ListFiles.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto SetupTime = 60s; // tyvoquit alone waits 3 s after the program has saved
constexpr auto StartTime = 15s;
constexpr const char* UninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TyvoTodoList";
constexpr const char* Program = "TyvoTodoList.exe";
constexpr const char* HelpFile = "tyvotodolist.chm";

fs::path KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << csidl;
    return fs::path(path);
}

fs::path InstallFolder() {
    return KnownFolder(CSIDL_PROGRAM_FILES) / "Tyvo To-do List";
}

fs::path StartMenuEntry() {
    return KnownFolder(CSIDL_COMMON_PROGRAMS) / "Tyvo To-do List.lnk";
}

std::optional<std::string> Registered(const char* name) {
    return RegistryValue(HKEY_LOCAL_MACHINE, UninstallKey, name);
}

bool Installed() {
    return RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey);
}

// What a shortcut starts, or an empty path when it cannot be read.
fs::path ShortcutTarget(const fs::path& shortcut) {
    fs::path target;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The exit code of the setup program, or nullopt when it did not end in time.
std::optional<DWORD> RunSetup(const fs::path& setup) {
    Process process = Process::Start(setup, {"/S"});
    return process.WaitForExit(SetupTime);
}

// Runs the registered uninstaller silently, as Windows would, and waits for it to finish: it
// copies itself elsewhere to be able to remove its own file, so its first process ends at once.
::testing::AssertionResult Uninstall() {
    auto command = Registered("UninstallString");
    if (!command || command->size() < 2 || command->front() != '"')
        return ::testing::AssertionFailure() << "no quoted uninstall string";
    Process uninstaller = Process::Start(command->substr(1, command->size() - 2), {"/S"});
    if (!uninstaller.WaitForExit(SetupTime))
        return ::testing::AssertionFailure() << "the uninstaller did not end";
    if (!WaitUntil([] { return !Installed(); }, SetupTime))
        return ::testing::AssertionFailure() << "still registered as installed";
    return ::testing::AssertionSuccess();
}

HWND TreeOf(HWND listWindow) {
    return FindWindowExW(listWindow, nullptr, WC_TREEVIEWW, nullptr);
}

int ItemCount(HWND listWindow) {
    HWND tree = TreeOf(listWindow);
    return tree ? static_cast<int>(SendMessageW(tree, TVM_GETCOUNT, 0, 0)) : -1;
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        RemoveInstallation(); // left by a run that stopped half-way
    }
    void TearDown() override {
        RemoveInstallation();
        CoUninitialize();
    }

    static void RemoveInstallation() {
        if (Installed()) {
            EXPECT_TRUE(Uninstall());
        }
        std::error_code error;
        fs::remove_all(InstallFolder(), error);
    }

    // Starts the installed program on the list, adds an item after the selected one with Insert
    // and Enter, and waits until the tree holds it. The list file is not saved by that.
    Process StartAndAddAnItem(const fs::path& list, std::size_t itemsBefore) {
        Process p = Process::Start(InstallFolder() / Program, {list.string()});
        HWND window = WaitForWindow(
            {p.Id(), "WinuiForm", list.stem().string() + "  -  Tyvo To-do List", true}, StartTime);
        EXPECT_NE(window, nullptr) << "the list window did not show";
        if (!window) return p;
        PressKeys({VK_INSERT}, window);
        PressKeys({VK_RETURN}, window);
        EXPECT_TRUE(
            WaitUntil([&] { return ItemCount(window) == static_cast<int>(itemsBefore + 1); }, 5s))
            << "no item was added";
        return p;
    }

    RegistrySandbox registry;
};

// Installs, installs again over the running program (the older files replaced), then uninstalls
// while it runs: each time the program first saves the change and ends; the uninstaller takes
// away what Setup added and the program's autorun values, and keeps the list and the settings.
TEST_F(InstallerTest, SilentInstallUpdateAndUninstallWhileTheProgramRuns) {
    fs::path setup = PathFromEnvironment("TYVO_INSTALLER");
    ASSERT_TRUE(fs::is_regular_file(setup)) << "no installer at " << setup.string();
    const fs::path folder = InstallFolder();
    const fs::path distFolder = ProgramPath(Program).parent_path();
    std::vector<std::string> shipped = {Program, "Uninstall.exe", "tyvoquit.exe"};
    if (fs::exists(distFolder / HelpFile)) shipped.push_back(HelpFile);
    std::sort(shipped.begin(), shipped.end());
    auto sameAsBuilt = [&](const std::string& name) {
        return ReadBytes(folder / name) == ReadBytes(distFolder / name);
    };

    // A fresh installation: files, Start menu entry, registration.
    ASSERT_EQ(RunSetup(setup), 0u);
    ASSERT_TRUE(fs::is_directory(folder)) << "not installed under the 64-bit Program Files";
    EXPECT_EQ(FilesIn(folder), shipped);
    for (const std::string& name : shipped) {
        if (name != "Uninstall.exe") {
            EXPECT_TRUE(sameAsBuilt(name)) << name;
        }
    }
    EXPECT_EQ(ShortcutTarget(StartMenuEntry()), folder / Program);
    const std::pair<const char*, std::string> registration[] = {
        {"DisplayName", "Tyvo To-do List"},
        {"DisplayVersion", "1.5"},
        {"Publisher", "Quenby Software"},
        {"DisplayIcon", (folder / Program).string() + ",0"},
        {"UninstallString", "\"" + (folder / "Uninstall.exe").string() + "\""},
        {"InstallLocation", folder.string()},
    };
    for (const auto& [name, value] : registration)
        EXPECT_EQ(Registered(name), value) << name;

    // An older installation, running with an unsaved change to a list kept beside the program.
    std::ofstream(folder / Program, std::ios::binary | std::ios::app) << "an older build";
    ASSERT_FALSE(sameAsBuilt(Program));
    const fs::path list = folder / "Work.tyl";
    WriteBytes(list, ListFile(WorkItems));
    std::vector<Item> items = WorkItems;
    items[1].selected = 0;
    items.insert(items.begin() + 2, {1, "New Item", 2, 0, 1});
    {
        Process p = StartAndAddAnItem(list, WorkItems.size());
        ASSERT_TRUE(FileBecomes(list, ListFile(WorkItems), 0ms)) << "saved before Setup ran";
        for (const char* runKey : RegistrySandbox::RunKeys)
            ASSERT_TRUE(RegistrySandbox::Value(runKey, RegistrySandbox::RunValue)) << runKey;

        ASSERT_EQ(RunSetup(setup), 0u);
        EXPECT_FALSE(p.Running()) << "Setup left the program running";
        EXPECT_TRUE(FileBecomes(list, ListFile(items), 0ms));
        EXPECT_TRUE(sameAsBuilt(Program)) << "the older program was not replaced";
        EXPECT_TRUE(Installed());
    }

    // Uninstalled while it runs with another unsaved change.
    Process p = StartAndAddAnItem(list, items.size());
    items[2].selected = 0;
    items.insert(items.begin() + 3, {1, "New Item", 2, 0, 1});
    ASSERT_TRUE(Uninstall());
    EXPECT_FALSE(p.Running()) << "the uninstaller left the program running";
    EXPECT_TRUE(FileBecomes(list, ListFile(items), 0ms));
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Work.tyl"}) << "only the list stays";
    EXPECT_FALSE(fs::exists(StartMenuEntry()));
    for (const char* runKey : RegistrySandbox::RunKeys)
        EXPECT_FALSE(RegistrySandbox::Value(runKey, RegistrySandbox::RunValue)) << runKey;
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), list.string()) << "the settings stay";
}

} // namespace
