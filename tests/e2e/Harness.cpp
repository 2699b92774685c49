/*
 * Drives the program from outside for end-to-end tests: it finds the built program and copies it
 * into a temporary folder, starts processes and waits for them, and finds and reads windows of
 * other processes. Tree item and tray tooltip texts are read by writing a query record into memory
 * allocated in the owning process and reading the answer back. RegistrySandbox saves and removes
 * the program's registry keys, run value and recovery folder on construction and puts them back on
 * destruction, so it should outlive the processes it covers. Every wait pumps this thread's
 * messages, so windows the tests own, such as BroadcastListener's, keep answering while the test
 * waits. Keys and drags are injected with SendInput after making a window the foreground window.
 */
#include "Harness.h"

#include "tray/TrayIcon.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Only Wine's ntdll exports wine_get_version, so finding it tells the two platforms apart.
bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// GetModuleFileNameW returns the number of characters written, so the path is built from exactly
// that many.
fs::path ThisProgramFolder() {
    wchar_t buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return fs::path(std::wstring(buffer, length)).parent_path();
}

// Arguments are quoted by the usual Windows command-line rules; plain non-empty words pass
// unchanged, and an empty argument becomes "". For example, a\"b becomes "a\\\"b", and a trailing
// backslash, as in `C:\my dir\`, is doubled before the closing quote so it does not escape it.
std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    // Backslashes are literal except before a quote, where they escape in pairs.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// Dispatches every message already queued for this thread's windows without waiting for more.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Returns nullptr on any failure; the caller closes a key it gets back.
HKEY OpenKey(HKEY root, const char* subKey, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, Wide(subKey).c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

HKEY CreateUserKey(const char* subKey, REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(subKey).c_str(), 0, nullptr, 0, access, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The result is ignored, so deleting a key that does not exist is not an error.
void DeleteUserTree(const char* subKey) {
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(subKey).c_str());
}

HKEY OpenUserKey(const char* subKey, REGSAM access) {
    return OpenKey(HKEY_CURRENT_USER, subKey, access);
}

// Holds a copy of MakerKey while a RegistrySandbox is alive. It is deleted once the copy has been
// restored.
constexpr const char* BackupKey = "Software\\Tyvo end-to-end tests backup";

} // namespace

// Two passes: the first asks for the length and the second fills a string of that size. A failed
// conversion reports 0, which gives an empty string rather than a negative size.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// Under Wine an environment path that starts with '/' is a host path, so it is prefixed with "Z:"
// to become a Windows path. An unset or empty variable gives an empty path.
fs::path PathFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return {};
    std::string path = text;
    if (path[0] == '/' && RunningUnderWine()) path = "Z:" + path;
    return fs::path(Wide(path));
}

// Looks first in TYVO_BIN_DIR, then in dist/win64 or dist/win32 (by pointer size) under this
// program's folder and each folder above it, then in this program's own folder. The first regular
// file found wins. If none is found, the test fails without stopping and an empty path comes back,
// with every folder tried listed in the failure.
fs::path ProgramPath(const std::string& fileName) {
    std::vector<fs::path> folders;
    if (fs::path fromBuild = PathFromEnvironment("TYVO_BIN_DIR"); !fromBuild.empty())
        folders.push_back(fromBuild);
    const char* dist = sizeof(void*) == 8 ? "win64" : "win32";
    fs::path here = ThisProgramFolder();
    for (fs::path folder = here; !folder.empty(); folder = folder.parent_path()) {
        folders.push_back(folder / "dist" / dist);
        // A root is its own parent, so without this break the walk would never end.
        if (folder == folder.parent_path()) break;
    }
    folders.push_back(here);
    std::string tried;
    for (const fs::path& folder : folders) {
        std::error_code error;
        if (fs::is_regular_file(folder / fileName, error)) return fs::absolute(folder / fileName);
        tried += "\n  " + Utf8(folder.wstring());
    }
    ADD_FAILURE() << fileName << " not found; looked in:" << tried;
    return {};
}

// The condition is checked at least once, even with a zero timeout, and messages are pumped before
// every check. Between checks the thread sleeps up to 20 ms, or less if input arrives. The result
// is false only when the deadline has passed and the last check still failed.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
        PumpMessages();
        if (condition()) return true;
        if (Clock::now() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Waits the whole time with the message pump running, because the condition never holds.
void PumpFor(milliseconds time) {
    WaitUntil([] { return false; }, time);
}

// --- TempFolder

TempFolder::TempFolder() {
    // The process id keeps concurrent test processes apart, and the counter keeps folders within
    // one process apart.
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = fs::path(temp) /
            ("tyvo-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    std::error_code error;
    // Whatever a previous run with the same name left behind is removed, so every folder starts
    // empty.
    fs::remove_all(path_, error);
    fs::create_directories(path_);
}

// The destructor retries for about two seconds, 20 times 100 ms, and then leaves the folder in
// place without failing the test.
TempFolder::~TempFolder() {
    // A program that has just been killed may hold its files for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code error;
        fs::remove_all(path_, error);
        if (!error) return;
        Sleep(100);
    }
}

// If ProgramPath found nothing (already a test failure), the target path is still returned, but no
// file is there.
fs::path TempFolder::Stage(const std::string& programFileName) const {
    fs::path source = ProgramPath(programFileName);
    fs::path target = path_ / programFileName;
    if (!source.empty()) fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
}

// Lists files and folders recursively as sorted paths relative to the folder, with forward
// slashes, so tests can compare them against fixed lists.
std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(path_))
        names.push_back(Utf8(fs::relative(entry.path(), path_).generic_wstring()));
    std::sort(names.begin(), names.end());
    return names;
}

// --- RegistrySandbox

fs::path RecoveryFolder() {
    // An empty path when the shell cannot give the local application data folder. Callers then
    // skip the recovery folder entirely.
    wchar_t local[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
        return {};
    return fs::path(local) / "Tyvo To-do List" / "Recovery";
}

// Errors are ignored; a missing folder is the normal case.
void RemoveRecoveryCopies() {
    std::error_code ec;
    if (fs::path folder = RecoveryFolder(); !folder.empty()) fs::remove_all(folder, ec);
}

// The order matters: the recovery folder is moved aside, any stale backup is dropped, MakerKey is
// copied to BackupKey and only then deleted. Last, the run value is saved from each of the two
// RunKeys and removed.
RegistrySandbox::RegistrySandbox() {
    // A copy a test left (a program killed with changes) must not be offered in another test.
    if (fs::path folder = RecoveryFolder(); !folder.empty() && fs::exists(folder)) {
        fs::path aside = folder;
        aside += " (moved aside by the tests " + std::to_string(GetCurrentProcessId()) + ")";
        std::error_code ec;
        fs::rename(folder, aside, ec);
        // Only a folder that was really moved is remembered, so the destructor moves back only
        // what it moved.
        if (!ec) recoveryAside_ = aside;
    }
    DeleteUserTree(BackupKey);
    if (HKEY maker = OpenUserKey(MakerKey, KEY_READ)) {
        HKEY backup = CreateUserKey(BackupKey, KEY_ALL_ACCESS);
        makerKeySaved_ = backup && RegCopyTreeW(maker, nullptr, backup) == ERROR_SUCCESS;
        if (backup) RegCloseKey(backup);
        RegCloseKey(maker);
        // A failed backup fails the test but does not stop the sandbox. MakerKey is then still
        // deleted below, and it will not be restored.
        EXPECT_TRUE(makerKeySaved_) << "could not back up HKCU\\" << MakerKey;
    }
    DeleteUserTree(MakerKey);
    const std::wstring runValue = Wide(RunValue);
    for (int i = 0; i < 2; ++i) {
        HKEY run = OpenUserKey(RunKeys[i], KEY_READ | KEY_SET_VALUE);
        if (!run) continue;
        SavedValue saved;
        DWORD size = 0;
        // The usual two-call registry read: the first call gets the type and size, the second the
        // bytes.
        if (RegQueryValueExW(run, runValue.c_str(), nullptr, &saved.type, nullptr, &size) ==
            ERROR_SUCCESS) {
            saved.data.resize(size);
            RegQueryValueExW(run, runValue.c_str(), nullptr, &saved.type, saved.data.data(), &size);
            runValues_[i] = saved;
            RegDeleteValueW(run, runValue.c_str());
        }
        RegCloseKey(run);
    }
}

// Undoes the constructor: the recovery copies written during the test are removed and the saved
// folder is moved back. MakerKey, as the program left it, is deleted and refilled from the backup.
// The run values are put back.
RegistrySandbox::~RegistrySandbox() {
    RemoveRecoveryCopies();
    if (!recoveryAside_.empty()) {
        std::error_code ec;
        fs::rename(recoveryAside_, RecoveryFolder(), ec);
    }
    DeleteUserTree(MakerKey);
    if (makerKeySaved_) {
        HKEY backup = OpenUserKey(BackupKey, KEY_READ);
        HKEY maker = CreateUserKey(MakerKey, KEY_ALL_ACCESS);
        if (backup && maker) RegCopyTreeW(backup, nullptr, maker);
        if (maker) RegCloseKey(maker);
        if (backup) RegCloseKey(backup);
        DeleteUserTree(BackupKey);
    }
    const std::wstring runValue = Wide(RunValue);
    for (int i = 0; i < 2; ++i) {
        HKEY run = OpenUserKey(RunKeys[i], KEY_SET_VALUE);
        if (!run) continue;
        // The run value is deleted first, so a value the program added during the test does not
        // stay when none existed before.
        RegDeleteValueW(run, runValue.c_str());
        if (runValues_[i])
            RegSetValueExW(run, runValue.c_str(), 0, runValues_[i]->type,
                           runValues_[i]->data.data(),
                           static_cast<DWORD>(runValues_[i]->data.size()));
        RegCloseKey(run);
    }
}

bool RegistryKeyExists(HKEY root, const char* subKey) {
    HKEY key = OpenKey(root, subKey, KEY_READ);
    if (key) RegCloseKey(key);
    return key != nullptr;
}

// REG_DWORD comes back as decimal text and REG_SZ or REG_EXPAND_SZ as UTF-8 without trailing
// nulls. A missing key or value, or any other type, gives nullopt.
std::optional<std::string> RegistryValue(HKEY root, const char* subKey, const char* name) {
    HKEY key = OpenKey(root, subKey, KEY_READ);
    if (!key) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::string> text;
    const std::wstring valueName = Wide(name);
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        // An extra wide character of room beyond the reported size.
        std::vector<BYTE> data(size + sizeof(wchar_t));
        RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &size);
        if (type == REG_DWORD && size == sizeof(DWORD)) {
            DWORD number;
            std::memcpy(&number, data.data(), sizeof number);
            text = std::to_string(number);
        } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
            std::wstring wide(reinterpret_cast<const wchar_t*>(data.data()),
                              size / sizeof(wchar_t));
            while (!wide.empty() && wide.back() == L'\0')
                wide.pop_back();
            text = Utf8(wide);
        }
    }
    RegCloseKey(key);
    return text;
}

bool RegistrySandbox::KeyExists(const char* subKey) {
    return RegistryKeyExists(HKEY_CURRENT_USER, subKey);
}

std::optional<std::string> RegistrySandbox::Value(const char* subKey, const char* name) {
    return RegistryValue(HKEY_CURRENT_USER, subKey, name);
}

// REG_SZ data includes the terminating null, so "ab" is stored as (2 + 1) * 2 = 6 bytes.
void RegistrySandbox::SetSetting(const char* name, const std::string& text) {
    const std::wstring wide = Wide(text);
    SetRawSetting(name, REG_SZ,
                  std::string(reinterpret_cast<const char*>(wide.c_str()),
                              (wide.size() + 1) * sizeof(wchar_t)));
}

void RegistrySandbox::SetSetting(const char* name, DWORD number) {
    SetRawSetting(name, REG_DWORD,
                  std::string(reinterpret_cast<const char*>(&number), sizeof number));
}

// Writes under SettingsKey, creating it if needed. ASSERT_NE returns from this function when the
// key cannot be created, so nothing is written.
void RegistrySandbox::SetRawSetting(const char* name, DWORD type, const std::string& bytes) {
    HKEY key = CreateUserKey(SettingsKey, KEY_SET_VALUE);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(RegSetValueExW(key, Wide(name).c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS)
        << name;
    RegCloseKey(key);
}

// --- Process

namespace {

// CreateProcess with the program's own path first on the command line; the thread handle is
// closed unless asked for. False (and a test failure) when it cannot be started.
bool CreateProgramProcess(const fs::path& program, const std::vector<std::string>& arguments,
                          const fs::path& workingFolder, DWORD flags, PROCESS_INFORMATION& info) {
    // The program's own quoted path goes first, so the started program sees it as its first
    // argument.
    std::string commandLine = QuoteArgument(Utf8(program.wstring()));
    for (const std::string& argument : arguments)
        commandLine += " " + QuoteArgument(argument);
    std::wstring wideCommandLine = Wide(commandLine);
    const std::wstring folder = workingFolder.wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.wstring().c_str(), wideCommandLine.data(), nullptr, nullptr, FALSE,
                        flags, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup,
                        &info)) {
        ADD_FAILURE() << "could not start " << commandLine << ": error " << GetLastError();
        return false;
    }
    return true;
}

} // namespace

// The thread handle is not needed and is closed at once. A start that fails returns an empty
// Process: Running is false and WaitForExit gives nullopt.
Process Process::Start(const fs::path& program, const std::vector<std::string>& arguments,
                       const fs::path& workingFolder) {
    Process started;
    PROCESS_INFORMATION info{};
    if (!CreateProgramProcess(program, arguments, workingFolder, 0, info)) return started;
    CloseHandle(info.hThread);
    started.process_ = info.hProcess;
    started.id_ = info.dwProcessId;
    return started;
}

// Every process is created suspended and resumed only once all exist, so their starts are as close
// together as possible. A process that fails to start still takes its place as an empty Process,
// so index i always matches each[i].
std::vector<Process> Process::StartTogether(const fs::path& program,
                                            const std::vector<std::vector<std::string>>& each,
                                            const fs::path& workingFolder) {
    std::vector<Process> started;
    std::vector<HANDLE> threads;
    for (const auto& arguments : each) {
        Process p;
        PROCESS_INFORMATION info{};
        if (CreateProgramProcess(program, arguments, workingFolder, CREATE_SUSPENDED, info)) {
            threads.push_back(info.hThread);
            p.process_ = info.hProcess;
            p.id_ = info.dwProcessId;
        }
        started.push_back(std::move(p));
    }
    for (HANDLE thread : threads) {
        ResumeThread(thread);
        CloseHandle(thread);
    }
    return started;
}

// The moved-from object is left empty, so its destructor neither kills nor closes anything.
Process::Process(Process&& other) noexcept : process_(other.process_), id_(other.id_) {
    other.process_ = nullptr;
    other.id_ = 0;
}

// A process still running when its Process goes away is killed, so a failing test leaves none
// behind.
Process::~Process() {
    if (process_) {
        if (Running()) Kill();
        CloseHandle(process_);
    }
}

bool Process::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// Waits on the process handle and on input to this thread at once, pumping messages whenever input
// arrives, until the deadline. The exit code comes back when the process ends. A timeout or a
// failed wait gives nullopt.
std::optional<DWORD> Process::WaitForExit(milliseconds timeout) {
    if (!process_) return std::nullopt;
    const auto end = Clock::now() + timeout;
    for (;;) {
        // The time left is worked out again every round, and a negative value is clamped to 0.
        auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        DWORD wait = MsgWaitForMultipleObjects(
            1, &process_, FALSE, static_cast<DWORD>(std::max<long long>(left, 0)), QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process_, &code);
            return code;
        }
        if (wait != WAIT_OBJECT_0 + 1) return std::nullopt;
        PumpMessages();
    }
}

// Terminates with exit code 1 and waits up to five seconds for the process to be gone.
void Process::Kill() {
    if (!process_) return;
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
}

// --- Windows

std::vector<HWND> FindWindows(const WindowQuery& query) {
    // Only top-level windows are enumerated. A zero process id or an empty class name or caption
    // means that field is not checked, and visibleOnly adds the visibility test.
    struct Search {
        const WindowQuery* query;
        std::vector<HWND> found;
    } search{&query, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (s.query->processId && process != s.query->processId) return TRUE;
            if (s.query->visibleOnly && !IsWindowVisible(window)) return TRUE;
            if (!s.query->className.empty() && ClassName(window) != s.query->className) return TRUE;
            if (!s.query->caption.empty() && WindowText(window) != s.query->caption) return TRUE;
            s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Returns the first matching window, or nullptr when none appeared in time.
HWND WaitForWindow(const WindowQuery& query, milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            auto windows = FindWindows(query);
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeout);
    return found;
}

std::string WindowText(HWND window) {
    // WM_GETTEXT rather than GetWindowText: it also reads controls of other processes.
    constexpr std::size_t Chars = 1024;
    // The buffer is zeroed, and the length is capped at Chars - 1, so a failed or timed-out send
    // yields an empty string.
    wchar_t text[Chars] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, Chars, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &length);
    return Utf8(std::wstring(text, std::min<std::size_t>(length, Chars - 1)));
}

namespace {

// A tree view of another process: each item's text is read into a buffer in that process.
class RemoteTree {
public:
    // One block is allocated in the tree's process: the TVITEMW record at offset 0 and TextChars
    // wide characters of text at TextOffset. Failing to open the process or allocate the block
    // fails the test, and every Text call then gives nullopt.
    explicit RemoteTree(HWND tree) : tree_(tree) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tree, &owner);
        process_ =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
        if (process_)
            remote_ = static_cast<char*>(VirtualAllocEx(process_, nullptr,
                                                        TextOffset + TextChars * sizeof(wchar_t),
                                                        MEM_COMMIT, PAGE_READWRITE));
        EXPECT_NE(remote_, nullptr) << "the tree's process cannot be read";
    }
    ~RemoteTree() {
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteTree(const RemoteTree&) = delete;
    RemoteTree& operator=(const RemoteTree&) = delete;

    HTREEITEM Next(HTREEITEM item, UINT relation) const {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }

    // The query record is written with pszText pointing at the remote text buffer, and that buffer
    // is zeroed before TVM_GETITEMW fills it. All but the last character is read back, so the
    // local copy always ends in a zero. Any failing step gives nullopt.
    std::optional<std::string> Text(HTREEITEM item) const {
        if (!remote_) return std::nullopt;
        TVITEMW query{};
        query.mask = TVIF_TEXT | TVIF_HANDLE;
        query.hItem = item;
        query.pszText = reinterpret_cast<LPWSTR>(remote_ + TextOffset);
        query.cchTextMax = static_cast<int>(TextChars);
        std::vector<wchar_t> text(TextChars, L'\0');
        if (!WriteProcessMemory(process_, remote_, &query, sizeof query, nullptr) ||
            !WriteProcessMemory(process_, remote_ + TextOffset, text.data(),
                                text.size() * sizeof(wchar_t), nullptr) ||
            !SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_)) ||
            !ReadProcessMemory(process_, remote_ + TextOffset, text.data(),
                               (text.size() - 1) * sizeof(wchar_t), nullptr))
            return std::nullopt;
        return Utf8(text.data());
    }

private:
    static constexpr SIZE_T TextOffset = 1024, TextChars = 1024;
    HWND tree_;
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;
};

} // namespace

// Reads every item in pre-order; an item whose text cannot be read appears as "(unreadable)".
std::vector<std::string> TreeItemTexts(HWND tree) {
    std::vector<std::string> texts;
    RemoteTree remote(tree);
    // Pre-order: an item, its children, then the next sibling of the nearest item that has one.
    HTREEITEM item = remote.Next(nullptr, TVGN_ROOT);
    while (item) {
        texts.push_back(remote.Text(item).value_or("(unreadable)"));
        HTREEITEM next = remote.Next(item, TVGN_CHILD);
        // Climbs through the parents until one has a next sibling. The walk ends when up passes
        // the root and becomes null.
        for (HTREEITEM up = item; !next && up; up = remote.Next(up, TVGN_PARENT))
            next = remote.Next(up, TVGN_NEXT);
        item = next;
    }
    return texts;
}

// TVGN_CARET is the selected item. The result is nullopt when nothing is selected or the text
// cannot be read.
std::optional<std::string> SelectedTreeItemText(HWND tree) {
    RemoteTree remote(tree);
    HTREEITEM item = remote.Next(nullptr, TVGN_CARET);
    return item ? remote.Text(item) : std::nullopt;
}

std::string ClassName(HWND window) {
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    return Utf8(std::wstring(name, static_cast<std::size_t>(std::max(length, 0))));
}

// Visibility is not required, since the icon's window is hidden; the first window of the tray
// icon's class in that process is returned.
HWND TrayIconWindow(DWORD processId) {
    auto windows = FindWindows({processId, Utf8(TrayIcon::WindowClassName), "", false});
    return windows.empty() ? nullptr : windows.front();
}

void SendTrayMouse(HWND trayIconWindow, UINT mouseMessage) {
    // Posted, as the shell does: a right click opens a menu that does not return at once.
    PostMessageW(trayIconWindow, TrayIcon::WM_ICONNOTIFY, 0, mouseMessage);
}

// Reads every tool's text from every tooltip window of the taskbar's process, using the same
// remote record and buffer layout as RemoteTree. A tool whose text cannot be read is skipped. No
// taskbar, or no access to its process, gives an empty list.
std::vector<std::string> ShellTrayTips() {
    std::vector<std::string> tips;
    HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    DWORD shell = 0;
    if (!tray || !GetWindowThreadProcessId(tray, &shell)) return tips;
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, shell);
    if (!process) return tips;
    // The tool record and its text buffer live in the shell's memory, where the tooltip writes.
    constexpr SIZE_T textOffset = 1024, textChars = 1024;
    auto* remote = static_cast<char*>(VirtualAllocEx(
        process, nullptr, textOffset + textChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    if (remote) {
        // Each tool is read from the start, with the record and a zeroed buffer rewritten, so no
        // text from the previous tool can leak into the next.
        for (HWND tooltip : FindWindows({shell, Utf8(TOOLTIPS_CLASSW), "", false})) {
            const auto count = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                TTTOOLINFOW info{};
                info.cbSize = sizeof info;
                info.lpszText = reinterpret_cast<LPWSTR>(remote + textOffset);
                std::vector<wchar_t> text(textChars, L'\0');
                if (!WriteProcessMemory(process, remote, &info, sizeof info, nullptr) ||
                    !WriteProcessMemory(process, remote + textOffset, text.data(),
                                        text.size() * sizeof(wchar_t), nullptr) ||
                    !SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                                  reinterpret_cast<LPARAM>(remote)) ||
                    !ReadProcessMemory(process, remote + textOffset, text.data(),
                                       (text.size() - 1) * sizeof(wchar_t), nullptr))
                    continue;
                tips.push_back(Utf8(text.data()));
            }
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return tips;
}

// Sends the registered message to all top-level windows and waits up to 60 seconds for each to
// handle it. That is also how long a BroadcastListener's handling time holds the sender.
void Broadcast(const char* messageName) {
    UINT message = RegisterWindowMessageW(Wide(messageName).c_str());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_NORMAL, 60000, &result);
}

// "#32770" is the dialog class that message boxes use.
HWND WaitForMessageBox(DWORD processId, const std::string& caption, milliseconds timeout) {
    return WaitForWindow({processId, "#32770", caption, true}, timeout);
}

std::string MessageBoxText(HWND box) {
    // The message box's text is the static control 0xFFFF.
    if (HWND text = GetDlgItem(box, 0xFFFF)) return WindowText(text);
    return {};
}

// Posted as a click of the given button, so the call returns at once even though the box is modal.
void AnswerMessageBox(HWND box, int buttonId) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

void PressKeys(std::initializer_list<WORD> virtualKeys, HWND target) {
    // Wine delivers injected keys only while a window of some program is the foreground window:
    // the target, or else a small window of ours (a global hot key fires either way).
    static HWND ownWindow = nullptr;
    if (!target) {
        if (!ownWindow)
            ownWindow =
                CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Tyvo end-to-end keys", WS_POPUP, 0,
                                0, 8, 8, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(ownWindow, SW_SHOW);
    }
    HWND foreground = target ? target : ownWindow;
    SetForegroundWindow(foreground);
    // A failure here is reported, but the keys are still sent.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == foreground; }, milliseconds(2000)))
        << "could not make the window the foreground window";
    SendKeys(virtualKeys);
    PumpFor(milliseconds(100));
    if (!target) ShowWindow(ownWindow, SW_HIDE);
}

// All keys go down in order and then up in reverse, in one SendInput call, so no other input can
// come between them. For example, {VK_CONTROL, 'S'} gives Ctrl down, S down, S up, Ctrl up.
void SendKeys(std::initializer_list<WORD> virtualKeys) {
    std::vector<INPUT> inputs;
    for (WORD key : virtualKeys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto it = virtualKeys.end(); it != virtualKeys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The button goes down at from, the mouse moves in even steps, and the button is released at to,
// with messages pumped between events.
void DragMouse(HWND window, POINT from, POINT to) {
    SetForegroundWindow(window);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, milliseconds(2000)))
        << "could not make the window the foreground window";
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    auto mouse = [&](POINT at, DWORD flags) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        // Maps a pixel to 0..65535 with rounding. On a screen 1920 wide, x 0 gives 0 and x 1919
        // gives (1919*65535 + 960) / 1919 = 65535.
        input.mi.dx = static_cast<LONG>((at.x * 65535LL + width / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((at.y * 65535LL + height / 2) / (height - 1));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
        return input;
    };
    std::vector<INPUT> inputs = {mouse(from, 0), mouse(from, MOUSEEVENTF_LEFTDOWN)};
    constexpr int Steps = 4;
    // Steps evenly spaced moves, the last landing on to. For example, (0,0) to (100,40) passes
    // (25,10), (50,20), (75,30) and (100,40).
    for (int i = 1; i <= Steps; ++i)
        inputs.push_back(
            mouse({from.x + (to.x - from.x) * i / Steps, from.y + (to.y - from.y) * i / Steps}, 0));
    inputs.push_back(mouse(to, MOUSEEVENTF_LEFTUP));
    // One event at a time, with time between them: a busy machine otherwise coalesces the moves,
    // and the tree sees the button go up where it went down (no drag at all).
    for (INPUT& input : inputs) {
        SendInput(1, &input, sizeof(INPUT));
        PumpFor(milliseconds(30));
    }
    PumpFor(milliseconds(100));
}

// Returns the PE optional header's Subsystem field. It returns 0 when the file is shorter than
// 0x40 bytes, lacks "MZ", has its PE header beyond the first 4096 bytes, or lacks the PE
// signature. The offset of the PE header is the DWORD at 0x3C.
WORD ImageSubsystem(const fs::path& program) {
    std::ifstream file(program, std::ios::binary);
    char header[4096] = {};
    file.read(header, sizeof header);
    if (file.gcount() < 0x40 || header[0] != 'M' || header[1] != 'Z') return 0;
    DWORD peOffset;
    std::memcpy(&peOffset, header + 0x3C, sizeof peOffset);
    // The signature (4 bytes), the file header (20), then the optional header, whose Subsystem
    // field is at offset 68 in both the 32-bit and the 64-bit form.
    if (peOffset + 24 + 70 > sizeof header || std::memcmp(header + peOffset, "PE\0\0", 4) != 0)
        return 0;
    WORD subsystem;
    std::memcpy(&subsystem, header + peOffset + 24 + 68, sizeof subsystem);
    return subsystem;
}

// --- BroadcastListener

BroadcastListener::BroadcastListener(const char* messageName, milliseconds handlingTime)
    : message_(RegisterWindowMessageW(Wide(messageName).c_str())), handlingTime_(handlingTime) {
    // The window class is registered only once per process; later listeners reuse it. this goes in
    // as the creation parameter, so WndProc can find the listener.
    static const wchar_t* className = L"TyvoEndToEndListener";
    WNDCLASSW windowClass{};
    if (!GetClassInfoW(GetModuleHandleW(nullptr), className, &windowClass)) {
        windowClass.lpfnWndProc = &BroadcastListener::WndProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);
    }
    window_ = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    EXPECT_NE(window_, nullptr);
}

BroadcastListener::~BroadcastListener() {
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK BroadcastListener::WndProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    // The listener pointer is stored on WM_NCCREATE. Messages that arrive before it find no
    // listener and go to DefWindowProcW.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<BroadcastListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == self->message_) {
        // The arrival time is taken before the optional sleep and the answer time after it.
        // Because Broadcast sends rather than posts, the sleep holds the sender that long,
        // imitating a slow handler.
        Arrival arrival{wParam, lParam, Clock::now(), {}};
        if (self->handlingTime_.count() > 0) Sleep(static_cast<DWORD>(self->handlingTime_.count()));
        arrival.answered = Clock::now();
        self->arrivals_.push_back(arrival);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace e2e
