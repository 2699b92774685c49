// The real TyvoTodoList.exe seen from outside: start-up, the single instance, the display and
// close requests, tyvoquit, session end, autosave, editing and moving items with real key presses
// and the mouse, and staying reachable (the icon back after the shell starts again, a hot key that
// another program holds).
#include "Harness.h"
#include "ListFiles.h"

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <cctype>
#include <sstream>

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto StartTime = 15s; // a cold Wine start of a process can take a few seconds
constexpr auto EndTime = 15s;
constexpr const char* Program = "TyvoTodoList.exe";
constexpr const char* FormClass = "WinuiForm";

// --- the program's windows

std::string ListCaption(const std::string& listName) {
    return listName + "  -  Tyvo To-do List";
}

HWND ListWindow(const Process& p, const std::string& listName, bool visible = false,
                milliseconds timeout = StartTime) {
    return WaitForWindow({p.Id(), FormClass, ListCaption(listName), visible}, timeout);
}

HWND TrayForm(const Process& p) {
    return WaitForWindow({p.Id(), FormClass, "TrayForm", false}, StartTime);
}

// The screen point a little way into the label of a row of the list window's tree: rows count
// from the top (these small lists are not scrolled), and a label starts one indent further in
// than its level.
POINT LabelPoint(HWND listWindow, int row, int level) {
    HWND tree = FindWindowExW(listWindow, nullptr, WC_TREEVIEWW, nullptr);
    EXPECT_NE(tree, nullptr) << "no tree in the list window";
    const int height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
    const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
    POINT point{(level + 1) * indent + 8, row * height + height / 2};
    ClientToScreen(tree, &point);
    return point;
}

// WorkItems with the selection on another row.
std::vector<Item> WorkItemsSelecting(size_t row) {
    std::vector<Item> items = WorkItems;
    for (size_t i = 0; i < items.size(); ++i)
        items[i].selected = i == row;
    return items;
}

bool Visible(HWND window) {
    return window && IsWindowVisible(window);
}

// Minimizing the list window hides it (the program's own rule), so a test can show it again.
void HideByMinimize(HWND listWindow) {
    PostMessageW(listWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(listWindow); }, 5s))
        << "minimize did not hide the list window";
}

// Asks the instance to save and end, and waits for its end.
void CloseRequest(Process& p) {
    Broadcast("TyvoTodoListClose");
    EXPECT_TRUE(p.WaitForExit(EndTime).has_value()) << "the close request did not end it";
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { exe = folder.Stage(Program); }

    Process Start(const std::vector<std::string>& arguments = {}) {
        return Process::Start(exe, arguments, folder.Path());
    }
    fs::path InFolder(const std::string& name) const { return folder.Path() / name; }
    fs::path Stage(const std::string& name, const std::vector<Item>& items) const {
        fs::path file = InFolder(name);
        WriteBytes(file, ListFile(items));
        return file;
    }

    RegistrySandbox registry;
    TempFolder folder;
    fs::path exe;
};

// --- start-up and ending

TEST_F(ProgramTest, FirstStartSitsHiddenInTheTrayAndAnEmptyListEndsWithoutAFile) {
    Process p = Start();
    ASSERT_TRUE(p.Started());
    HWND tray = TrayForm(p);
    ASSERT_NE(tray, nullptr);
    HWND list = ListWindow(p, "Default");
    ASSERT_NE(list, nullptr) << "the list window, named after Default.tyl, is made at start-up";
    EXPECT_NE(TrayIconWindow(p.Id()), nullptr);
    PumpFor(500ms);
    EXPECT_TRUE(FindWindows({p.Id(), "", "", true}).empty()) << "no window shows at first start";

    std::string path = exe.string();
    std::string autoRun = path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    for (const char* runKey : RegistrySandbox::RunKeys)
        EXPECT_EQ(RegistrySandbox::Value(runKey, RegistrySandbox::RunValue), autoRun) << runKey;
    EXPECT_FALSE(RegistrySandbox::Setting("Name1").has_value())
        << "settings are written when the list window closes, not at start-up";

    CloseRequest(p);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{Program}) << "an empty list is not saved";
    EXPECT_EQ(RegistrySandbox::Setting("TopItem"), std::to_string(static_cast<DWORD>(-1)))
        << "-1, as a DWORD";
    EXPECT_EQ(RegistrySandbox::Setting("Name1"), "Urgent");
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), InFolder("Default.tyl").string());
}

// Started from a folder whose name holds characters outside the ANSI code page, the program finds
// the list beside it and keeps it there, and names its own path whole in the autorun values.
TEST_F(ProgramTest, AProgramFolderNamedInAnyScriptKeepsItsDefaultListBesideIt) {
    const fs::path home = folder.Path() / Wide("\u65E5\u672C \u0141\u00F3d\u017A \U0001F680");
    fs::create_directories(home);
    const fs::path program = home / Program;
    fs::copy_file(exe, program);
    const fs::path list = home / "Default.tyl";
    WriteBytes(list, ListFile(WorkItems));
    Process p = Process::Start(program, {}, home);
    HWND window = ListWindow(p, "Default");
    ASSERT_NE(window, nullptr);
    HWND tree = FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr);
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), static_cast<LRESULT>(WorkItems.size()))
        << "the list beside the program is shown";
    CloseRequest(p);
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), Utf8(list.wstring()));
    const std::string autoRun = "\"" + Utf8(program.wstring()) + "\"";
    for (const char* runKey : RegistrySandbox::RunKeys)
        EXPECT_EQ(RegistrySandbox::Value(runKey, RegistrySandbox::RunValue), autoRun) << runKey;
    EXPECT_EQ(ReadBytes(list), ListFile(WorkItems)) << "kept beside the program as it was";
}

// The display request, a WM_HOTKEY of any identifier, and the hot key pressed on the keyboard
// each show the hidden list window.
TEST_F(ProgramTest, DisplayRequestAndHotKeyShowTheListWindow) {
    Process p = Start();
    HWND tray = TrayForm(p);
    HWND list = ListWindow(p, "Default");
    ASSERT_TRUE(tray && list);
    const struct {
        const char* name;
        std::function<void()> ask;
    } requests[] = {
        {"display request", [] { Broadcast("TyvoTodoListDisplay"); }},
        {"WM_HOTKEY 1",
         [&] { PostMessageW(tray, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL, VK_OEM_2)); }},
        {"WM_HOTKEY 42", [&] { PostMessageW(tray, WM_HOTKEY, 42, 0); }},
        {"Ctrl+/ pressed",
         [] {
             PressKeys({VK_CONTROL, VK_OEM_2});
         }},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        ASSERT_FALSE(Visible(list));
        request.ask();
        EXPECT_TRUE(WaitUntil([&] { return Visible(list); }, 5s)) << "the list window stays hidden";
        HideByMinimize(list);
    }
    EXPECT_TRUE(p.Running()) << "minimizing only hides";
    CloseRequest(p);
}

TEST_F(ProgramTest, ListFileArgumentShowsTheListAndTheCloseRequestSavesItUnchanged) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr) << "the list window shows the argument's list";
    fs::remove(work);

    CloseRequest(p);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), work.string());
    EXPECT_EQ(RegistrySandbox::Setting("TopItem"), "0");
    EXPECT_FALSE(fs::exists(InFolder("Default.tyl")));
}

// --- a second instance

// Without an existing file to take over with, a second start warns, then has the first instance
// show its list window, and ends.
TEST_F(ProgramTest, SecondInstanceWithoutAFileWarnsAndBringsTheFirstForward) {
    Process first = Start();
    HWND list = ListWindow(first, "Default");
    ASSERT_NE(list, nullptr);
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {InFolder("No such list.tyl").string()},
    };
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(arguments.empty() ? "no argument" : arguments[0]);
        ASSERT_FALSE(Visible(list));
        Process second = Start(arguments);
        HWND box = WaitForMessageBox(second.Id(), "Warning", StartTime);
        ASSERT_NE(box, nullptr) << "no warning";
        EXPECT_EQ(MessageBoxText(box), "Tyvo To-do List is already running!");
        EXPECT_FALSE(Visible(list)) << "the first instance waits for the warning's answer";
        AnswerMessageBox(box, IDOK);

        EXPECT_TRUE(second.WaitForExit(EndTime).has_value()) << "the second instance runs on";
        EXPECT_TRUE(WaitUntil([&] { return Visible(list); }, 5s)) << "the first one stays hidden";
        ASSERT_TRUE(first.Running());
        HideByMinimize(list);
    }
    EXPECT_FALSE(fs::exists(InFolder("No such list.tyl")));
    CloseRequest(first);
}

TEST_F(ProgramTest, SecondInstanceWithAFileTakesOver) {
    fs::path work = Stage("Work.tyl", WorkItems);
    const std::vector<Item> otherItems = {{0, "Other list", 4, 0, 1}};
    fs::path other = Stage("Other.tyl", otherItems);
    Process first = Start({work.string()});
    ASSERT_NE(ListWindow(first, "Work", true), nullptr);
    fs::remove(work);

    Process second = Start({other.string()});
    EXPECT_TRUE(first.WaitForExit(EndTime).has_value()) << "the first instance did not end";
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms)) << "the first saved before ending";
    EXPECT_NE(ListWindow(second, "Other", true), nullptr) << "the second shows its own list";
    EXPECT_TRUE(FindWindows({0, "#32770", "Warning", true}).empty());
    ASSERT_TRUE(second.Running());

    fs::remove(other);
    CloseRequest(second);
    EXPECT_TRUE(FileBecomes(other, ListFile(otherItems), 0ms));
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), other.string());
}

// --- ending from outside

TEST_F(ProgramTest, TyvoquitHasTheInstanceSaveAndEndBeforeItReturns) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    ASSERT_NE(ListWindow(p, "Work", true), nullptr);
    fs::remove(work);

    Process quit = Process::Start(ProgramPath("tyvoquit.exe"), {}, folder.Path());
    ASSERT_TRUE(quit.WaitForExit(30s).has_value());
    EXPECT_FALSE(p.Running()) << "still running when tyvoquit ended";
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), work.string());
}

// A close request whose save fails reports the error and does not end the program: ending then
// would lose the list. The settings are not written either.
TEST_F(ProgramTest, CloseRequestThatCannotSaveKeepsTheProgramRunning) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    ASSERT_NE(ListWindow(p, "Work", true), nullptr);
    fs::remove(work);
    fs::create_directory(work); // the list file cannot be replaced by a file now

    // tyvoquit's broadcast waits while the error box is up, so the test stays free to answer it.
    Process quit = Process::Start(ProgramPath("tyvoquit.exe"), {}, folder.Path());
    HWND box = WaitForMessageBox(p.Id(), "Tyvo To-do List", StartTime);
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(MessageBoxText(box).rfind("Cannot create file \"" + work.string() + "\".", 0), 0u)
        << MessageBoxText(box);
    AnswerMessageBox(box, IDOK);
    ASSERT_TRUE(quit.WaitForExit(30s).has_value());
    EXPECT_TRUE(p.Running()) << "the program ended without its list";
    EXPECT_FALSE(RegistrySandbox::Setting("Name1").has_value()) << "settings written";

    fs::remove(work);
    CloseRequest(p);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
}

// Two close requests at once (two uninstallers, an instance taking over) while the list cannot be
// saved: the second one comes inside the first one's error box and is answered by it, so only one
// error box is shown, and the program runs on.
TEST_F(ProgramTest, CloseRequestsWhileTheSaveFailsShowOneErrorBox) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    ASSERT_NE(ListWindow(p, "Work", true), nullptr);
    fs::remove(work);
    fs::create_directory(work); // the list file cannot be replaced by a file now

    std::vector<Process> quits =
        Process::StartTogether(ProgramPath("tyvoquit.exe"), {{}, {}}, folder.Path());
    HWND box = WaitForMessageBox(p.Id(), "Tyvo To-do List", StartTime);
    ASSERT_NE(box, nullptr) << "no error box";
    // The request that came second returns while the first one's box is still up.
    EXPECT_TRUE(WaitUntil([&] { return !quits[0].Running() || !quits[1].Running(); }, 20s))
        << "the second request waits on a box of its own";
    EXPECT_EQ(FindWindows({p.Id(), "#32770", "", true}).size(), 1u);
    AnswerMessageBox(box, IDOK);
    for (Process& quit : quits)
        EXPECT_TRUE(quit.WaitForExit(30s).has_value());
    EXPECT_TRUE(p.Running()) << "the program ended without its list";

    fs::remove(work);
    CloseRequest(p);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
}

// Windows ends the session without closing the tray form: the list and settings are saved all
// the same.
TEST_F(ProgramTest, SessionEndSavesTheListAndSettings) {
    fs::path defaultList = Stage("Default.tyl", WorkItems);
    Process p = Start();
    HWND tray = TrayForm(p);
    ASSERT_NE(ListWindow(p, "Default"), nullptr);
    fs::remove(defaultList);

    DWORD_PTR mayEnd = 0;
    ASSERT_TRUE(SendMessageTimeoutW(tray, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &mayEnd));
    EXPECT_NE(mayEnd, 0u) << "the program must not hold up the session's end";
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(tray, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &ignored));

    EXPECT_TRUE(FileBecomes(defaultList, ListFile(WorkItems), 0ms));
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), defaultList.string());
    EXPECT_EQ(RegistrySandbox::Setting("Name1"), "Urgent");
}

// The program must end (tyvoquit, the end of the session) while its list has no file and holds
// items: the list is kept beside the default list without a question, and the next start says
// where.
TEST_F(ProgramTest, AnUntitledListIsKeptWhenTheProgramMustEnd) {
    const struct {
        const char* name;
        bool sessionEnd; // else tyvoquit
    } cases[] = {{"tyvoquit", false}, {"end of the session", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path work = Stage("Work.tyl", WorkItems);
        Process p = Start({work.string()});
        HWND list = ListWindow(p, "Work", true);
        ASSERT_NE(list, nullptr);
        // New, then one new item, committed. On a busy machine a key can come before the window
        // takes keys: each is pressed again until it has done its part.
        HWND tree = FindWindowExW(list, nullptr, WC_TREEVIEWW, nullptr);
        auto pressUntil = [&](std::initializer_list<WORD> keys, const std::function<bool()>& done) {
            for (int i = 0; i < 5 && !done(); ++i) {
                PressKeys(keys, list);
                WaitUntil(done, 2s);
            }
            return done();
        };
        ASSERT_TRUE(pressUntil({VK_CONTROL, 'N'}, [&] {
            return WindowText(list) == "  -  Tyvo To-do List";
        })) << "the list still has a file";
        ASSERT_TRUE(
            pressUntil({VK_INSERT}, [&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == 1; }));
        PressKeys({VK_RETURN}, list);

        if (c.sessionEnd) {
            HWND tray = TrayForm(p);
            DWORD_PTR result = 0;
            ASSERT_TRUE(
                SendMessageTimeoutW(tray, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &result));
            ASSERT_TRUE(
                SendMessageTimeoutW(tray, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &result));
            p.Kill(); // what Windows does once the session ends
        } else {
            Process quit = Process::Start(ProgramPath("tyvoquit.exe"), {}, folder.Path());
            ASSERT_TRUE(quit.WaitForExit(30s).has_value()) << "held up by a question";
            EXPECT_TRUE(p.WaitForExit(EndTime).has_value()) << "did not end";
        }
        std::vector<std::string> kept;
        for (const std::string& name : folder.Files())
            if (name.rfind("Untitled (kept ", 0) == 0) kept.push_back(name);
        ASSERT_EQ(kept.size(), 1u);
        const std::string bytes = ReadBytes(InFolder(kept[0])).value_or("");
        EXPECT_EQ(bytes.substr(0, 4), std::string("\1\0\0\0", 4));
        EXPECT_EQ(bytes.substr(bytes.size() - 10), "New Item\r\n");

        Process next = Start();
        HWND box = WaitForMessageBox(next.Id(), "Information", StartTime);
        ASSERT_NE(box, nullptr) << "the next start does not say where the list is";
        EXPECT_NE(MessageBoxText(box).find(InFolder(kept[0]).string()), std::string::npos)
            << MessageBoxText(box);
        AnswerMessageBox(box, IDOK);
        CloseRequest(next);
        fs::remove(InFolder(kept[0]));
    }
}

// The autosave runs while the list window stays hidden in the notification area.
TEST_F(ProgramTest, AutosaveWritesTheListWhileTheWindowIsHidden) {
    fs::path work = Stage("Work.tyl", WorkItems);
    RegistrySandbox::SetSetting("Timer", DWORD{1000});
    RegistrySandbox::SetSetting("CurrentFile", work.string());
    Process p = Start();
    HWND list = ListWindow(p, "Work");
    ASSERT_NE(list, nullptr);
    fs::remove(work);

    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 5s)) << "no autosave";
    EXPECT_FALSE(Visible(list));
    CloseRequest(p);
    EXPECT_EQ(RegistrySandbox::Setting("Timer"), "1000");
}

// A list file held by another program at logon (a virus scanner, a sync client): the error box
// comes, and neither the autosave (while the box is up or after it) nor the close request writes
// the empty list over the file; the next start loads it. Shown again by the display request, the
// window that the system minimized meanwhile comes back restored.
TEST_F(ProgramTest, ListFileHeldAtStartUpIsNeverWrittenOver) {
    fs::path work = Stage("Work.tyl", WorkItems);
    RegistrySandbox::SetSetting("Timer", DWORD{500});
    RegistrySandbox::SetSetting("CurrentFile", work.string());
    HANDLE lock = CreateFileW(work.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    Process p = Start();
    HWND box = WaitForMessageBox(p.Id(), "Tyvo To-do List", StartTime);
    CloseHandle(lock);
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(MessageBoxText(box).rfind("Cannot open file \"" + work.string() + "\".", 0), 0u)
        << MessageBoxText(box);
    PumpFor(1500ms); // autosave ticks while the box is up
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
    AnswerMessageBox(box, IDOK);
    HWND list = ListWindow(p, "Work");
    ASSERT_NE(list, nullptr) << "the list keeps its file";
    PumpFor(1500ms); // and after it
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));

    Broadcast("TyvoTodoListDisplay");
    ASSERT_TRUE(WaitUntil([&] { return Visible(list); }, 5s));
    ShowWindow(list, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(list) != 0; }, 5s));
    Broadcast("TyvoTodoListDisplay");
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(list) && Visible(list); }, 5s))
        << "the display request left the window minimized";

    CloseRequest(p);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{Program, "Work.tyl"}));
    EXPECT_EQ(RegistrySandbox::Setting("CurrentFile"), work.string());

    // The next start loads the list: with the file gone, the close request writes it back.
    Process again = Start();
    ASSERT_NE(ListWindow(again, "Work"), nullptr);
    EXPECT_EQ(WaitForMessageBox(again.Id(), "Tyvo To-do List", 0ms), nullptr);
    fs::remove(work);
    CloseRequest(again);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 0ms));
}

// --- damaged settings

// Every stored value damaged (the wrong kind, empty, huge, negative, no number, cut short): the
// program starts to the end, sits in the tray, and the hot key shows the list window on the
// screen. The four hot key values are damaged in ways that read as their defaults.
TEST_F(ProgramTest, DamagedSettingsStillStartAndTheHotKeyShowsTheWindow) {
    auto dword = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto text = [](const std::string& t) { return t + '\0'; };
    const std::pair<DWORD, std::string> damaged[] = {
        {REG_BINARY, "\x01\x02\x03"},
        {REG_SZ, text("")},
        {REG_SZ, text("twelve")},
        {REG_SZ, text(std::string(3000, '9'))},
        {REG_SZ, text("-2147483648")},
        {REG_DWORD, dword(0x7FFFFFFF)},
        {REG_DWORD, dword(0x80000000)},
        {REG_DWORD, std::string("\x05", 1)},
        {REG_QWORD, dword(1) + dword(1)},
        {REG_MULTI_SZ, std::string("1\0\0", 3)},
        {REG_SZ, "12"}, // no terminating zero
    };
    std::vector<std::string> names = {
        "FontName",    "FontSize",   "CurrentFile", "Maximized",   "Top",
        "Left",        "Width",      "Height",      "ShowToolBar", "ShowFilename",
        "OptionsPage", "OptionsTop", "OptionsLeft", "NewItemText", "NewItemPriority",
        "OpenDir1",    "OpenDir2",   "SaveDir1",    "SaveDir2",    "BackColor",
        "AutoRun",     "Escape",     "Timer",       "TopItem"};
    for (char letter = 'A'; letter <= 'P'; ++letter)
        names.push_back(std::string("Color") + letter);
    for (int n = 1; n <= 9; ++n)
        for (const char* stem :
             {"Name", "ForeColor", "BackColor", "Bold", "Italic", "Underline", "Strikethrough"})
            names.push_back(stem + std::to_string(n));
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [type, bytes] = damaged[i % std::size(damaged)];
        RegistrySandbox::SetRawSetting(names[i].c_str(), type, bytes);
    }
    RegistrySandbox::SetRawSetting("HotCtrl", REG_BINARY, "\x01");
    RegistrySandbox::SetSetting("HotShift", "twelve");
    RegistrySandbox::SetSetting("HotAlt", "");
    RegistrySandbox::SetSetting("HotVirtKey", std::string(3000, '9'));

    Process p = Start();
    ASSERT_NE(TrayForm(p), nullptr);
    ASSERT_NE(TrayIconWindow(p.Id()), nullptr);
    // The list window, whatever its file is called (not the about box, nor the preferences).
    auto listWindow = [&] {
        for (HWND w : FindWindows({p.Id(), FormClass, "", false})) {
            const std::string caption = WindowText(w), title = "  -  Tyvo To-do List";
            if (caption == "Tyvo To-do List" ||
                (caption.size() >= title.size() &&
                 caption.compare(caption.size() - title.size(), title.size(), title) == 0))
                return w;
        }
        return HWND{};
    };
    ASSERT_TRUE(WaitUntil([&] { return listWindow() != nullptr; }, StartTime));
    HWND list = listWindow();
    EXPECT_EQ(WaitForMessageBox(p.Id(), "", 0ms), nullptr) << "a message at start-up";
    EXPECT_FALSE(Visible(list));
    PressKeys({VK_CONTROL, VK_OEM_2});
    ASSERT_TRUE(WaitUntil([&] { return Visible(list); }, 5s))
        << "the hot key did not show the list window";
    HWND shown = list;
    RECT r{}, work{};
    GetWindowRect(shown, &r);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right &&
                r.bottom <= work.bottom)
        << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    CloseRequest(p);
    EXPECT_EQ(RegistrySandbox::Setting("HotVirtKey"), "191") << "the settings were not written";
}

// --- the tray menu

// "About" in the tray menu shows the about box alone: the hidden list window stays hidden.
TEST_F(ProgramTest, AboutFromTheTrayMenuLeavesTheListWindowHidden) {
    Process p = Start();
    HWND list = ListWindow(p, "Default");
    HWND icon = TrayIconWindow(p.Id());
    ASSERT_TRUE(list && icon);
    SendTrayMouse(icon, WM_RBUTTONUP);
    HWND menu = WaitForWindow({p.Id(), "#32768", "", true}, 5s);
    ASSERT_NE(menu, nullptr) << "no tray menu";
    // Display Todo List, Properties, About: the third item.
    for (WORD key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
        PostMessageW(menu, WM_KEYDOWN, key, 0);
    HWND about = WaitForWindow({p.Id(), FormClass, "About Tyvo To-do List", true}, 10s);
    ASSERT_NE(about, nullptr) << "no about box";
    EXPECT_FALSE(Visible(list));
    PostMessageW(about, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(about); }, 5s)) << "the box stays";
    EXPECT_FALSE(Visible(list));
    CloseRequest(p);
}

// --- editing with real key presses

TEST_F(ProgramTest, KeysAddEditUndoAndSave) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr);
    auto press = [&](std::initializer_list<WORD> keys) { PressKeys(keys, list); };
    auto type = [&](const std::string& letters) {
        for (char c : letters) {
            if (std::isupper(static_cast<unsigned char>(c)))
                press({VK_SHIFT, static_cast<WORD>(c)});
            else
                press({static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)))});
        }
    };

    // Insert: a new item after the selected "Bread", edited at once; Enter commits; Ctrl+S saves.
    press({VK_INSERT});
    type("Milk");
    press({VK_RETURN});
    press({VK_CONTROL, 'S'});
    std::vector<Item> withMilk = {
        {0, "Shopping", 2, 1, 0}, {1, "Bread", 3, 0, 0},         {1, "Milk", 2, 0, 1},
        {1, "Eggs", 2, 0, 0},     {0, "Call the bank", 1, 0, 0},
    };
    ASSERT_TRUE(FileBecomes(work, ListFile(withMilk), 5s));

    // F2, typing and Escape leave the text as it was.
    press({VK_F2});
    type("Cheese");
    press({VK_ESCAPE});
    press({VK_CONTROL, 'S'});
    ASSERT_TRUE(FileBecomes(work, ListFile(withMilk), 5s));

    // Undo steps: the save, the cancelled edit, the other save, then the new item itself.
    for (int i = 0; i < 4; ++i)
        press({VK_CONTROL, 'Z'});
    press({VK_CONTROL, 'S'});
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 5s));

    EXPECT_TRUE(Visible(list)) << "no key hid the window";
    CloseRequest(p);
}

// Ctrl+Shift+P opens the print dialog; Enter there prints the whole list on the default printer
// (the tests' PDF printer), which is read back as text.
TEST_F(ProgramTest, CtrlShiftPPrintsTheWholeListAsAnsweredInThePrintDialog) {
    const char* pdfDir = std::getenv("TYVO_PDF_DIR");
    if (!pdfDir || !std::getenv("TYVO_PDF_PRINTER"))
        GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    const std::string name =
        "Printed" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount());
    fs::path work = Stage(name + ".tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, name, true);
    ASSERT_NE(list, nullptr);
    PressKeys({VK_CONTROL, VK_SHIFT, 'P'}, list);
    HWND dialog = WaitForWindow({p.Id(), "#32770", "Print", true}, 10s);
    ASSERT_NE(dialog, nullptr) << "no print dialog";
    PressKeys({VK_RETURN}, dialog);

    // The PDF named after the list, once it is whole; then its text.
    const fs::path folder = PathFromEnvironment("TYVO_PDF_DIR");
    fs::path pdf;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string file = e.path().filename().string();
                if (file.find(name) == std::string::npos || e.path().extension() != ".pdf")
                    continue;
                const auto bytes = ReadBytes(e.path());
                if (bytes && bytes->find("%%EOF") != std::string::npos) pdf = e.path();
            }
            return !pdf.empty();
        },
        60s))
        << "no PDF of " << name;
    const std::string unixPdf = std::string(pdfDir) + "/" + pdf.filename().string();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring command =
        Wide("/bin/sh -c \"/usr/bin/pdftotext -layout '" + unixPdf + "' '" + unixPdf +
             ".part' && mv '" + unixPdf + ".part' '" + unixPdf + ".txt'\"");
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    fs::path textFile = pdf;
    textFile += ".txt";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(textFile); }, 60s));
    const std::string text = ReadBytes(textFile).value_or("");
    fs::remove(textFile);
    fs::remove(pdf);
    for (const Item& item : WorkItems)
        EXPECT_NE(text.find(item.text), std::string::npos) << item.text;
    EXPECT_NE(text.find(name), std::string::npos) << "the list's name at the top";
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);

    EXPECT_TRUE(Visible(list));
    CloseRequest(p);
}

// --- moving items with real key presses and the mouse

TEST_F(ProgramTest, CtrlArrowKeysMoveTheSelectedItem) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr);
    // "Bread", the first sub-item of "Shopping", goes down, out, in and up again.
    const struct {
        const char* name;
        WORD key;
        std::vector<Item> after;
    } steps[] = {
        {"Ctrl+Down",
         VK_DOWN,
         {{0, "Shopping", 2, 1, 0},
          {1, "Eggs", 2, 0, 0},
          {1, "Bread", 3, 0, 1},
          {0, "Call the bank", 1, 0, 0}}},
        {"Ctrl+Left",
         VK_LEFT,
         {{0, "Shopping", 2, 1, 0},
          {1, "Eggs", 2, 0, 0},
          {0, "Bread", 3, 0, 1},
          {0, "Call the bank", 1, 0, 0}}},
        {"Ctrl+Right",
         VK_RIGHT,
         {{0, "Shopping", 2, 1, 0},
          {1, "Eggs", 2, 0, 0},
          {1, "Bread", 3, 0, 1},
          {0, "Call the bank", 1, 0, 0}}},
        {"Ctrl+Up", VK_UP, WorkItems},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        PressKeys({VK_CONTROL, step.key}, list);
        PressKeys({VK_CONTROL, 'S'}, list);
        EXPECT_TRUE(FileBecomes(work, ListFile(step.after), 5s));
    }
    CloseRequest(p);
}

// An item dragged with the mouse lands after the item it is dropped on, at that item's level. The
// press that begins the drag commits the edit that was open.
TEST_F(ProgramTest, MouseDragMovesAnItemAfterTheOneDroppedOn) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr);
    PressKeys({VK_F2}, list); // "Bread"
    PressKeys({VK_SHIFT, 'R'}, list);
    PressKeys({'Y'}, list);
    PressKeys({'E'}, list);

    // "Call the bank" (row 3) onto "Eggs" (row 2, the last sub-item of "Shopping").
    DragMouse(list, LabelPoint(list, 3, 0), LabelPoint(list, 2, 1));
    PressKeys({VK_CONTROL, 'S'}, list);
    const std::vector<Item> after = {
        {0, "Shopping", 2, 1, 0},
        {1, "Rye", 3, 0, 0},
        {1, "Eggs", 2, 0, 0},
        {1, "Call the bank", 1, 0, 1},
    };
    EXPECT_TRUE(FileBecomes(work, ListFile(after), 5s));
    CloseRequest(p);
}

// A window that shows has its tree focused, so the tree's own keys work without a click first.
// Disabled until the list window gives its tree the focus when it shows: today Down does nothing
// until an edit or a click has put the focus in the tree.
TEST_F(ProgramTest, ArrowKeysMoveTheSelectionAsSoonAsTheWindowShows) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr);
    PressKeys({VK_DOWN}, list);
    PressKeys({VK_CONTROL, 'S'}, list);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItemsSelecting(2)), 5s));
    CloseRequest(p);
}

// --- the item clipboard and the window's keys

// Escape after a cut first ends the cut; the second Escape hides the window when the "Escape"
// setting is on and does nothing when it is off.
TEST_F(ProgramTest, EscapeTwiceAfterACutEndsTheCutThenHidesTheWindowIfSetTo) {
    for (bool escapeHides : {false, true}) {
        SCOPED_TRACE(escapeHides ? "setting on" : "setting off");
        fs::path work = Stage("Work.tyl", WorkItems);
        RegistrySandbox::SetSetting("Escape", escapeHides ? "1" : "0");
        Process p = Start({work.string()});
        HWND list = ListWindow(p, "Work", true);
        ASSERT_NE(list, nullptr);
        // "Bread" is cut; after Escape a paste onto "Eggs" moves nothing.
        PressKeys({VK_CONTROL, 'X'}, list);
        PressKeys({VK_ESCAPE}, list);
        EXPECT_TRUE(Visible(list)) << "the first Escape ended the cut only";
        PressKeys({VK_DOWN}, list);
        PressKeys({VK_CONTROL, 'V'}, list);
        PressKeys({VK_CONTROL, 'S'}, list);
        EXPECT_TRUE(FileBecomes(work, ListFile(WorkItemsSelecting(2)), 5s));

        PressKeys({VK_ESCAPE}, list);
        if (escapeHides) {
            EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(list); }, 5s))
                << "the second Escape did not hide the window";
        } else {
            // Keys still reach the window after the second Escape, which left it alone.
            PressKeys({VK_DOWN}, list);
            PressKeys({VK_CONTROL, 'S'}, list);
            EXPECT_TRUE(FileBecomes(work, ListFile(WorkItemsSelecting(3)), 5s));
            EXPECT_TRUE(Visible(list));
        }
        CloseRequest(p);
    }
}

// Whether the thread of a window is in a menu's own loop (a menu bar entered or a menu open).
bool InMenuMode(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
           (info.flags & GUI_INMENUMODE);
}

// The menu bar is reached from the keyboard while the tree has the focus: Alt alone, F10, and Alt
// with the first letter of a menu, in which a letter chooses an item; Alt+F4 closes the window.
TEST_F(ProgramTest, KeyboardReachesTheMenusAndTheWindowsSystemKeys) {
    fs::path work = Stage("Work.tyl", WorkItems);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr);
    for (WORD key : {WORD{VK_MENU}, WORD{VK_F10}}) {
        SCOPED_TRACE(key == VK_MENU ? "Alt" : "F10");
        PressKeys({key}, list);
        EXPECT_TRUE(WaitUntil([&] { return InMenuMode(list); }, 5s))
            << "the menu bar was not entered";
        PressKeys({VK_ESCAPE}, list);
        EXPECT_TRUE(WaitUntil([&] { return !InMenuMode(list); }, 5s)) << "Escape did not leave it";
    }
    // Ctrl+D duplicates "Bread"; Alt+E opens "Edit", U chooses "Undo".
    PressKeys({VK_CONTROL, 'D'}, list);
    PressKeys({VK_MENU, 'E'}, list);
    EXPECT_TRUE(WaitUntil([&] { return InMenuMode(list); }, 5s)) << "Alt+E opened no menu";
    PressKeys({'U'}, list);
    EXPECT_TRUE(WaitUntil([&] { return !InMenuMode(list); }, 5s)) << "U chose nothing";
    PressKeys({VK_CONTROL, 'S'}, list);
    EXPECT_TRUE(FileBecomes(work, ListFile(WorkItems), 5s));

    PressKeys({VK_MENU, VK_F4}, list);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(list); }, 5s)) << "Alt+F4 left it open";
    CloseRequest(p);
}

// --- the preferences

// A control of a window, by class and text, searched among all its descendants.
HWND Control(HWND window, const std::string& className, const std::string& text) {
    struct Search {
        const std::string& className;
        const std::string& text;
        HWND found = nullptr;
    } search{className, text};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (_stricmp(ClassName(child).c_str(), s->className.c_str()) == 0 &&
                WindowText(child) == s->text) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A preferences file as the argument: the dialog opens on it before anything else; OK makes its
// values the list window's, and then the hot key that the file names works.
TEST_F(ProgramTest, PreferencesFileArgumentOpensTheDialogOnItThenItsHotKeyWorks) {
    fs::path prefs = InFolder("Mine.tyf");
    WriteBytes(prefs, "[TyvoTodoList]\r\nNewItemText=From the file\r\nHotShift=1\r\n"
                      "HotVirtKey=84\r\n");
    Process p = Start({prefs.string()});
    HWND dialog =
        WaitForWindow({p.Id(), FormClass, "Preferences - Tyvo To-do List", true}, StartTime);
    ASSERT_NE(dialog, nullptr) << "the dialog opens at start-up";
    EXPECT_NE(Control(dialog, "Edit", "From the file"), nullptr) << "it shows the file's values";
    HWND apply = Control(dialog, "Button", "Apply");
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(IsWindowEnabled(apply));
    HWND ok = Control(dialog, "Button", "OK");
    ASSERT_NE(ok, nullptr);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }, 5s));

    HWND list = ListWindow(p, "Default");
    ASSERT_NE(list, nullptr);
    PressKeys({VK_CONTROL, VK_SHIFT, 'T'});
    EXPECT_TRUE(WaitUntil([&] { return Visible(list); }, 5s)) << "the applied hot key shows it";
    CloseRequest(p);
    EXPECT_EQ(RegistrySandbox::Setting("NewItemText"), "From the file");
    EXPECT_EQ(RegistrySandbox::Setting("HotVirtKey"), "84");
    EXPECT_EQ(RegistrySandbox::Setting("HotShift"), "1");
}

// --- find with real key presses

// Ctrl+F opens the input box with the field focused; the typed text and Enter select the match
// inside a collapsed item, which opens; F3 past the last match says so.
TEST_F(ProgramTest, FindWithTheKeysSelectsTheMatchAndF3SaysWhenThereIsNoMore) {
    const std::vector<Item> items = {{0, "Shopping", 2, 0, 0},
                                     {1, "Bread", 3, 0, 0},
                                     {1, "Buy MILK", 2, 0, 0},
                                     {0, "Call the bank", 1, 0, 1}};
    fs::path work = Stage("Work.tyl", items);
    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Work", true);
    ASSERT_NE(list, nullptr);

    PressKeys({VK_CONTROL, 'F'}, list);
    HWND box = WaitForWindow({p.Id(), "#32770", "Find", true}, 10s);
    ASSERT_NE(box, nullptr) << "no Find box";
    for (WORD key : {'M', 'I', 'L', 'K'})
        PressKeys({key}, box);
    PressKeys({VK_RETURN}, box);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }, 5s)) << "Enter is OK";

    PressKeys({VK_CONTROL, 'S'}, list);
    EXPECT_TRUE(FileBecomes(work,
                            ListFile({{0, "Shopping", 2, 1, 0},
                                      {1, "Bread", 3, 0, 0},
                                      {1, "Buy MILK", 2, 0, 1},
                                      {0, "Call the bank", 1, 0, 0}}),
                            5s));

    PressKeys({VK_F3}, list);
    HWND error = WaitForMessageBox(p.Id(), "Error", 10s);
    ASSERT_NE(error, nullptr) << "no box at the end of the list";
    EXPECT_EQ(MessageBoxText(error), "End of list. Item not found");
    AnswerMessageBox(error, IDOK);
    CloseRequest(p);
}

// A list of Polish, Greek, Japanese and emoji texts, in a file marked as UTF-8, comes through
// whole: shown as written, found by Find in another letter case, saved and opened again byte for
// byte, and exported as UTF-8 with its byte order mark.
TEST_F(ProgramTest, TextsInAnyScriptSurviveSaveARestartExportAndFind) {
    // The file's mark of a text part in UTF-8: the first record's two reserved bytes.
    auto marked = [](const std::vector<Item>& items) {
        return ListFile(items).replace(10, 2, "U8");
    };
    std::vector<Item> items = {
        {0, "Zakupy na jutro \U0001F6D2", 2, 1, 1},
        {1,
         "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC: \u03BA\u03B1\u03BB\u03B7\u03BC"
         "\u03AD\u03C1\u03B1",
         3, 0, 0},
        {1, "\u65E5\u672C\u8A9E\u306E\u30E1\u30E2 \U0001F363", 2, 0, 0},
        {0, "Wycieczka: \u0142\u00F3d\u017A i \u017Bagle \U0001F680", 1, 0, 0},
    };
    std::vector<std::string> texts;
    for (const Item& item : items)
        texts.push_back(item.text);
    const fs::path work = InFolder("Scripts.tyl");
    WriteBytes(work, marked(items));

    Process p = Start({work.string()});
    HWND list = ListWindow(p, "Scripts", true);
    ASSERT_NE(list, nullptr);
    HWND tree = FindWindowExW(list, nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(TreeItemTexts(tree), texts);

    // Find, the text set in UTF-16 and in capitals: the item in small letters is selected, and
    // the save that follows keeps every text and that selection.
    PressKeys({VK_CONTROL, 'F'}, list);
    HWND box = WaitForWindow({p.Id(), "#32770", "Find", true}, 10s);
    ASSERT_NE(box, nullptr) << "no Find box";
    HWND field = Control(box, "Edit", "");
    ASSERT_NE(field, nullptr) << "no text field in the Find box";
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\u0141\u00D3D\u0179"));
    PressKeys({VK_RETURN}, box);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }, 5s)) << "Enter is OK";
    EXPECT_EQ(SelectedTreeItemText(tree), items[3].text);
    items[0].selected = 0;
    items[3].selected = 1;
    PressKeys({VK_CONTROL, 'S'}, list);
    EXPECT_TRUE(FileBecomes(work, marked(items), 5s));

    // A restart opens the same texts; the close request saves them as they were.
    CloseRequest(p);
    EXPECT_TRUE(FileBecomes(work, marked(items), 0ms));
    Process again = Start({work.string()});
    list = ListWindow(again, "Scripts", true);
    ASSERT_NE(list, nullptr);
    tree = FindWindowExW(list, nullptr, WC_TREEVIEWW, nullptr);
    EXPECT_EQ(TreeItemTexts(tree), texts);
    EXPECT_EQ(SelectedTreeItemText(tree), items[3].text);

    // Export to a text file, named in the save dialog: UTF-8 with its mark, a line per item.
    const fs::path exported = folder.Path() / Wide("Eksport \u0142\u00F3d\u017A.txt");
    PressKeys({VK_MENU, 'F'}, list);
    PressKeys({'X'}, list);
    HWND dialog = WaitForWindow({again.Id(), "#32770", "", true}, 10s);
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    HWND name = GetDlgItem(dialog, cmb13);
    if (!name) name = GetDlgItem(dialog, edt1);
    ASSERT_NE(name, nullptr) << "no file name field in the save dialog";
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(exported.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    std::string text = "\xEF\xBB\xBF";
    for (const Item& item : items)
        text += std::string(static_cast<size_t>(item.level), '\t') + item.text + "\r\n";
    EXPECT_TRUE(FileBecomes(exported, text, 10s));
    CloseRequest(again);
    EXPECT_EQ(ReadBytes(work), marked(items));
}

// --- staying reachable

// How many icons the shell shows with this tip.
size_t IconsWithTip(const std::string& tip) {
    const std::vector<std::string> tips = ShellTrayTips();
    return static_cast<size_t>(std::count(tips.begin(), tips.end(), tip));
}

// A shell that starts again has lost every icon, and announces itself to all top-level windows:
// the program adds its icon again, once however often it is told, and the icon works as before.
TEST_F(ProgramTest, TheIconComesBackWhenTheShellStartsAgain) {
    Process p = Start();
    HWND list = ListWindow(p, "Default");
    ASSERT_NE(list, nullptr);
    HWND icon = TrayIconWindow(p.Id());
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(WaitUntil([] { return IconsWithTip("Tyvo To-do List") == 1; }, StartTime))
        << "the shell shows no icon of the program";

    // What a shell that ends takes with it.
    NOTIFYICONDATAW gone{};
    gone.cbSize = NOTIFYICONDATAW_V1_SIZE;
    gone.hWnd = icon;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    ASSERT_TRUE(WaitUntil([] { return IconsWithTip("Tyvo To-do List") == 0; }, 5s));

    Broadcast("TaskbarCreated");
    EXPECT_TRUE(WaitUntil([] { return IconsWithTip("Tyvo To-do List") == 1; }, 5s))
        << "the icon did not come back";
    Broadcast("TaskbarCreated");
    PumpFor(500ms);
    EXPECT_EQ(IconsWithTip("Tyvo To-do List"), 1u) << "added twice";

    SendTrayMouse(icon, WM_LBUTTONUP);
    EXPECT_TRUE(WaitUntil([&] { return Visible(list); }, 5s)) << "a click does not show the list";
    CloseRequest(p);
}

// Another program holds Ctrl+/ when the program starts: it starts all the same, and its icon's tip
// and the General page of its preferences say so. Once that program lets go and the dialog
// closes (which registers the key again), Ctrl+/ shows the list and the tip is the name alone.
TEST_F(ProgramTest, AHotKeyAnotherProgramHoldsIsToldAndTakenOnceItLetsGo) {
    Process holder = Process::Start(ProgramPath("hotkeyholder.exe"),
                                    {std::to_string(MOD_CONTROL), std::to_string(VK_OEM_2)});
    HWND holding = WaitForWindow({holder.Id(), "TyvoHotKeyHolder", "holding", false}, StartTime);
    ASSERT_NE(holding, nullptr) << "the other program could not take Ctrl+/";
    // Named as the hot key field writes it; Wine names the keys as X does ("Control").
    const std::string inUse = "Control + / is in use by another program";

    Process p = Start();
    HWND list = ListWindow(p, "Default");
    HWND icon = TrayIconWindow(p.Id());
    ASSERT_TRUE(list && icon);
    EXPECT_TRUE(
        WaitUntil([&] { return IconsWithTip("Tyvo To-do List - " + inUse) == 1; }, StartTime))
        << "the tip does not tell";
    EXPECT_EQ(WaitForMessageBox(p.Id(), "", 0ms), nullptr) << "a message holds up the start";

    // Properties, the second item of the tray menu.
    SendTrayMouse(icon, WM_RBUTTONUP);
    HWND menu = WaitForWindow({p.Id(), "#32768", "", true}, 5s);
    ASSERT_NE(menu, nullptr) << "no tray menu";
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN})
        PostMessageW(menu, WM_KEYDOWN, key, 0);
    HWND dialog = WaitForWindow({p.Id(), FormClass, "Preferences - Tyvo To-do List", true}, 10s);
    ASSERT_NE(dialog, nullptr) << "no preferences dialog";
    HWND status = Control(dialog, "Static", inUse);
    HWND field = Control(dialog, Utf8(HOTKEY_CLASSW), "");
    ASSERT_TRUE(status && field) << "the General page does not tell";
    EXPECT_TRUE(IsWindowVisible(status));
    RECT statusRect{}, fieldRect{};
    GetWindowRect(status, &statusRect);
    GetWindowRect(field, &fieldRect);
    EXPECT_GE(statusRect.left, fieldRect.right) << "not beside the field";
    EXPECT_LT(statusRect.top, fieldRect.bottom);

    PostMessageW(holding, WM_CLOSE, 0, 0);
    ASSERT_EQ(holder.WaitForExit(EndTime), 0u) << "the other program did not let go";
    HWND ok = Control(dialog, "Button", "OK");
    ASSERT_NE(ok, nullptr);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }, 5s));
    EXPECT_TRUE(WaitUntil([] { return IconsWithTip("Tyvo To-do List") == 1; }, 5s))
        << "the tip still tells";
    PressKeys({VK_CONTROL, VK_OEM_2});
    EXPECT_TRUE(WaitUntil([&] { return Visible(list); }, 5s)) << "Ctrl+/ does not show the list";
    CloseRequest(p);
}

} // namespace

// --- display scale

namespace {

// The display at a scale while it lives: LogPixels under HKCU\Control Panel\Desktop, which Wine
// reads as a process starts. The value it had comes back afterwards, so later programs start at
// the scale they did before.
class DisplayScale {
public:
    explicit DisplayScale(DWORD dpi) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = sizeof before_;
        had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr,
                                reinterpret_cast<BYTE*>(&before_), &size) == ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                       sizeof dpi);
    }
    ~DisplayScale() {
        if (!key_) return;
        if (had_)
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&before_), sizeof before_);
        else
            RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    DisplayScale(const DisplayScale&) = delete;
    DisplayScale& operator=(const DisplayScale&) = delete;

private:
    static constexpr const wchar_t* Key = L"Control Panel\\Desktop";
    HKEY key_ = nullptr;
    bool had_ = false;
    DWORD before_ = 0;
};

// What the program's windows measure, seen from outside.
struct WindowSizes {
    int dpi = 0;            // what the system says of the list window
    int listWidth = 0;      // the list window's outer width (no size stored)
    int toolbarHeight = 0;  // the toolbar above the tree
    int rowHeight = 0;      // the tree's rows
    int indent = 0;         // the tree's indent
    SIZE preferences{0, 0}; // the preferences dialog's client area
};

} // namespace

// With the display at 150 %, the list window, its toolbar, its rows and the preferences dialog are
// one and a half times their size at 100 %. (What GetDpiForWindow says of another process's
// window, Wine answers at the asking process's scale: the sizes are what tell.)
TEST_F(ProgramTest, AtOneHundredFiftyPercentTheWindowsAreOneAndAHalfTimesTheirSize) {
    fs::path work = Stage("Work.tyl", WorkItems);
    auto measure = [&](WindowSizes& m) {
        // Nothing stored: the window has its default size.
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(RegistrySandbox::SettingsKey).c_str());
        Process p = Start({work.string()});
        HWND list = ListWindow(p, "Work", true);
        ASSERT_NE(list, nullptr);
        RECT r{};
        GetWindowRect(list, &r);
        m.listWidth = r.right - r.left;
        HWND toolbar = FindWindowExW(list, nullptr, L"WinuiPanel", nullptr);
        HWND tree = FindWindowExW(list, nullptr, WC_TREEVIEWW, nullptr);
        ASSERT_TRUE(toolbar && tree);
        GetWindowRect(toolbar, &r);
        m.toolbarHeight = r.bottom - r.top;
        m.rowHeight = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
        m.indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
        // Properties, from the tray menu.
        HWND icon = TrayIconWindow(p.Id());
        ASSERT_NE(icon, nullptr);
        SendTrayMouse(icon, WM_RBUTTONUP);
        HWND menu = WaitForWindow({p.Id(), "#32768", "", true}, 5s);
        ASSERT_NE(menu, nullptr) << "no tray menu";
        for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN})
            PostMessageW(menu, WM_KEYDOWN, key, 0);
        HWND prefs = WaitForWindow({p.Id(), FormClass, "Preferences - Tyvo To-do List", true}, 10s);
        ASSERT_NE(prefs, nullptr) << "no preferences dialog";
        GetClientRect(prefs, &r);
        m.preferences = {r.right, r.bottom};
        PostMessageW(prefs, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(prefs); }, 5s));
        CloseRequest(p);
    };
    WindowSizes at100, at150;
    measure(at100);
    {
        DisplayScale scale(144);
        measure(at150);
    }
    EXPECT_EQ(at100.listWidth, 350);
    EXPECT_EQ(at150.listWidth, 525);
    EXPECT_EQ(at100.toolbarHeight, 30);
    EXPECT_EQ(at150.toolbarHeight, 45);
    EXPECT_NEAR(at150.rowHeight, at100.rowHeight * 3 / 2, 2);
    EXPECT_NEAR(at150.indent, at100.indent * 3 / 2, 1);
    EXPECT_EQ(at100.preferences.cx, 543);
    EXPECT_EQ(at100.preferences.cy, 400);
    EXPECT_NEAR(at150.preferences.cx, 815, 1);
    EXPECT_NEAR(at150.preferences.cy, 600, 1);
}
