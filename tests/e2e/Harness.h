// Helpers of the end-to-end tests: start the real programs and deal with them only from outside.
//
// The tests see the programs the way a user, an uninstaller or a second instance does: processes,
// top-level windows, registered window messages, key input, the registry and files on disk.
//
//   ProgramPath("tyvoquit.exe")        the built program (TYVO_BIN_DIR, else dist/win64 or
//                                      dist/win32 above this test program, else beside it)
//   TempFolder folder;                 a fresh empty folder, removed with everything in it
//   folder.Stage("TyvoTodoList.exe")   copies a program into it, so that files kept "in the
//                                      program's folder" (Default.tyl) land there
//   folder.Files()                     names of everything inside, sorted (relative paths)
//   RegistrySandbox registry;          the program's registry state moved aside for the test and
//                                      put back after it: HKCU\Software\Quenby Software and the
//                                      value "TyvoTodoList" of the two Run keys
//                                      and the program's recovery copies, moved aside the same way
//   RecoveryFolder()                   where the program keeps its recovery copies
//   RemoveRecoveryCopies()             as if the program had always ended normally
//   RegistrySandbox::Setting("Timer")  a stored setting as text (REG_SZ as is, DWORD in decimal)
//   RegistryValue(HKEY_LOCAL_MACHINE, key, name)   the same for any root
//   Process::Start(exe, {args}, dir)   CreateProcess; the destructor kills it if still running
//   Process::StartTogether(exe, {{args}, {args}}, dir)   several, let run at the same moment
//   process.WaitForExit(timeout)       exit code, or nullopt on time-out
//   WaitForWindow({pid, class, caption, visible}, timeout)
//   TrayIconWindow(pid)                the tray icon's hidden window in that process
//   SendTrayMouse(window, WM_LBUTTONUP) what the shell sends when the icon is clicked
//   ShellTrayTips()                    the tips of all icons the shell shows
//   Broadcast("TyvoTodoListClose")     SendMessage to HWND_BROADCAST (returns when all handled)
//   WaitForMessageBox(pid, "Warning"), MessageBoxText(box), AnswerMessageBox(box, IDOK)
//   PressKeys({VK_CONTROL, VK_OEM_2})  key input (SendInput): pressed in order, released in
//   reverse;
//                                      given a window, makes it the foreground window first
//   SendKeys({VK_CONTROL, 'S'})        the same to the foreground window at once, no waits
//   DragMouse(window, from, to)        the left button pressed at `from`, the mouse moved to `to`
//                                      and released there (screen points, SendInput)
//   BroadcastListener listener("TyvoTodoListClose");  a window of ours that records the message
//   Wide(text), Utf8(text)             UTF-8 (every text here) to UTF-16 (the system's) and back
//   TreeItemTexts(tree)                the texts of a tree view of another process, in pre-order
//   SelectedTreeItemText(tree)         the selected item's text (nullopt: none selected)
//
// Every wait processes this thread's messages, so a program that broadcasts to all top-level
// windows never waits on the tests (which may own a listener window).
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// UTF-8, as the tests keep every text, to UTF-16 as the system takes it, and back.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

// The full path of a built program; fails the test (and returns an empty path) when not found.
std::filesystem::path ProgramPath(const std::string& fileName);
// A path given by the build in an environment variable (a Unix path is found on drive Z: under
// Wine); empty when the variable is not set.
std::filesystem::path PathFromEnvironment(const char* name);

// Processes this thread's messages until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout);
// Processes this thread's messages for the given time.
void PumpFor(milliseconds time);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Stage(const std::string& programFileName) const;
    std::vector<std::string> Files() const;

private:
    std::filesystem::path path_;
};

// Registry keys and values of any root, for what the programs' installer writes under
// HKEY_LOCAL_MACHINE. A value as text: REG_SZ as stored, REG_DWORD in decimal.
bool RegistryKeyExists(HKEY root, const char* subKey);
std::optional<std::string> RegistryValue(HKEY root, const char* subKey, const char* name);

// Where the program keeps the recovery copies of its lists (under the user's local application
// data), and removing them all.
std::filesystem::path RecoveryFolder();
void RemoveRecoveryCopies();

class RegistrySandbox {
public:
    static constexpr const char* MakerKey = "Software\\Quenby Software";
    static constexpr const char* SettingsKey = "Software\\Quenby Software\\TyvoTodoList";
    static constexpr const char* RunKeys[2] = {
        "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
        "Software\\Microsoft\\Windows NT\\CurrentVersion\\Run"};
    static constexpr const char* RunValue = "TyvoTodoList";

    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    static bool KeyExists(const char* subKey);
    // A value under HKCU\subKey as text: REG_SZ as stored, REG_DWORD in decimal.
    static std::optional<std::string> Value(const char* subKey, const char* name);
    static std::optional<std::string> Setting(const char* name) { return Value(SettingsKey, name); }
    static void SetSetting(const char* name, const std::string& text);
    static void SetSetting(const char* name, DWORD number);
    // A value of any registry type with exactly these bytes.
    static void SetRawSetting(const char* name, DWORD type, const std::string& bytes);

private:
    struct SavedValue {
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    bool makerKeySaved_ = false;
    std::optional<SavedValue> runValues_[2];
    std::filesystem::path recoveryAside_; // the recovery copies from before, moved here
};

class Process {
public:
    static Process Start(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments = {},
                         const std::filesystem::path& workingFolder = {});
    // Several copies of a program, each with its own arguments, made first and then let run at
    // the same moment (created suspended, then resumed one right after the other).
    static std::vector<Process> StartTogether(const std::filesystem::path& program,
                                              const std::vector<std::vector<std::string>>& each,
                                              const std::filesystem::path& workingFolder = {});
    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    Process(const Process&) = delete;
    ~Process();

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    bool Running() const;
    std::optional<DWORD> WaitForExit(milliseconds timeout);
    void Kill();

private:
    Process() = default;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

struct WindowQuery {
    DWORD processId = 0;   // 0: any process
    std::string className; // empty: any class
    std::string caption;   // empty: any caption
    bool visibleOnly = false;
};

std::vector<HWND> FindWindows(const WindowQuery& query);
HWND WaitForWindow(const WindowQuery& query, milliseconds timeout);
std::string WindowText(HWND window);
std::string ClassName(HWND window);

// The texts of a tree view's items (every branch, in pre-order) and of its selected item, read
// with TVM_GETITEMW through a buffer in the memory of the tree's process, as its own code reads
// them.
std::vector<std::string> TreeItemTexts(HWND tree);
std::optional<std::string> SelectedTreeItemText(HWND tree);

HWND TrayIconWindow(DWORD processId);
void SendTrayMouse(HWND trayIconWindow, UINT mouseMessage);
// The tips of the icons in the shell's notification area, as the shell's tooltips hold them
// (read from the shell's process): what the user sees when pointing at each icon. Empty without
// a shell.
std::vector<std::string> ShellTrayTips();

// Sends the registered message to every top-level window; returns when all have handled it.
void Broadcast(const char* messageName);

HWND WaitForMessageBox(DWORD processId, const std::string& caption, milliseconds timeout);
std::string MessageBoxText(HWND box);
void AnswerMessageBox(HWND box, int buttonId = IDOK);

// Without a target, the keys go through a small window of the test process: enough for a global
// hot key. With one, the target is made the foreground window and receives them.
void PressKeys(std::initializer_list<WORD> virtualKeys, HWND target = nullptr);
// The same key input to the foreground window as it is, at once: no waiting before or after.
void SendKeys(std::initializer_list<WORD> virtualKeys);

// A drag with the left mouse button, as a user makes it: the window (under `from`) is made the
// foreground window, the mouse moves to `from`, the button goes down, the mouse moves to `to` in a
// few steps and the button comes up there. Points are in screen coordinates.
void DragMouse(HWND window, POINT from, POINT to);

// The subsystem field of a program's PE header (IMAGE_SUBSYSTEM_WINDOWS_GUI, ..._CUI), 0 if
// unreadable.
WORD ImageSubsystem(const std::filesystem::path& program);

// A hidden top-level window of the test process that records each arrival of a registered
// message. The handler may be made slow, like a program that saves before it answers.
class BroadcastListener {
public:
    struct Arrival {
        WPARAM wParam;
        LPARAM lParam;
        Clock::time_point received;
        Clock::time_point answered;
    };

    explicit BroadcastListener(const char* messageName,
                               milliseconds handlingTime = milliseconds(0));
    ~BroadcastListener();
    BroadcastListener(const BroadcastListener&) = delete;
    BroadcastListener& operator=(const BroadcastListener&) = delete;

    const std::vector<Arrival>& Arrivals() const { return arrivals_; }

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    UINT message_;
    milliseconds handlingTime_;
    HWND window_ = nullptr;
    std::vector<Arrival> arrivals_;
};

} // namespace e2e
