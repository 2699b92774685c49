#include "winui/FileIO.h"

#include "core/Error.h"
#include "winui/Utf16.h"

#include <windows.h>
#include <shlobj.h>

namespace winui {

namespace {

std::function<unsigned long(WriteStep)>& WriteFaultHook() {
    static std::function<unsigned long(WriteStep)> hook;
    return hook;
}

std::function<void(const std::string&)>& ReadProbe() {
    static std::function<void(const std::string&)> probe;
    return probe;
}

// The error code a test wants this step to fail with, or 0.
DWORD FaultAt(WriteStep step) {
    const auto& hook = WriteFaultHook();
    return hook ? static_cast<DWORD>(hook(step)) : 0;
}

// The thread's last error, never 0 (a call that failed without saying why).
DWORD LastError(DWORD fallback) {
    DWORD code = ::GetLastError();
    return code ? code : fallback;
}

[[noreturn]] void FailCreate(const std::string& path, DWORD code) {
    throw core::Error(
        core::Format("Cannot create file \"%s\". %s", path.c_str(), SystemErrorText(code).c_str()));
}

[[noreturn]] void FailOpen(const std::string& path, DWORD code) {
    throw core::Error(
        core::Format("Cannot open file \"%s\". %s", path.c_str(), SystemErrorText(code).c_str()));
}

bool StartsWith(const std::wstring& s, const wchar_t* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The most a name made from a path adds to it: a temporary file's ".~<8 hex digits>.tmp", the
// leftovers' search pattern, the probe "~tyvo<process id>.tmp" in a folder.
constexpr size_t kLongestAddition = 20;

bool& PathLimitForTests() {
    static bool on = false;
    return on;
}

// Whether Windows refuses the path: a plain path (without the long-path prefix) of MAX_PATH
// characters or more. Only tests ask (Wine takes such paths); the error is then the system's.
bool Refused(const std::wstring& path) {
    if (!PathLimitForTests() || path.rfind(L"\\\\?\\", 0) == 0 || path.size() < MAX_PATH)
        return false;
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return true;
}

// The path as the wide file functions take it at any length: made absolute, and given the
// "\\?\" prefix once it, or a name made from it by adding up to kLongestAddition characters
// (a temporary file beside it), is too long for the plain form (a folder path may not pass
// MAX_PATH - 12 there either).
std::wstring SystemPath(const std::string& path) {
    std::wstring w = ToUtf16(path);
    if (w.empty() || StartsWith(w, L"\\\\?\\") || StartsWith(w, L"\\\\.\\")) return w;
    DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n) {
        std::wstring full(n, L'\0');
        DWORD got = ::GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
        if (got && got < n) {
            full.resize(got);
            w = std::move(full);
        }
    }
    if (w.size() < MAX_PATH - 12 && w.size() + kLongestAddition < MAX_PATH) return w;
    if (StartsWith(w, L"\\\\")) return L"\\\\?\\UNC\\" + w.substr(2);
    return L"\\\\?\\" + w;
}

uint64_t Join(DWORD high, DWORD low) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

bool IsFolder(const std::wstring& path) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFoldersAt(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // The folders above first; whether they could be made, the last step tells (a drive or a
    // share cannot be made, and is there).
    size_t sep = path.find_last_of(L"\\/");
    if (sep != std::wstring::npos && sep > 0) MakeFoldersAt(path.substr(0, sep));
    return ::CreateDirectoryW(path.c_str(), nullptr) || IsFolder(path);
}

FileStamp StampOfSystemPath(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a) ||
        (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return {true, Join(a.nFileSizeHigh, a.nFileSizeLow),
            Join(a.ftLastWriteTime.dwHighDateTime, a.ftLastWriteTime.dwLowDateTime)};
}

// Temporary files of a write are named after the file they replace: "<name>.~<8 hex digits>.tmp"
// beside it. Only names of exactly that form are ever removed as leftovers.
const wchar_t* const kTempMark = L".~";
const wchar_t* const kTempExt = L".tmp";
constexpr size_t kTempDigits = 8;

std::wstring TempName(const std::wstring& target, unsigned number) {
    wchar_t digits[kTempDigits + 1];
    ::wsprintfW(digits, L"%08x", number);
    return target + kTempMark + digits + kTempExt;
}

bool IsTempNameOf(const std::wstring& name, const std::wstring& targetName) {
    size_t mark = targetName.size();
    size_t markLen = ::lstrlenW(kTempMark), extLen = ::lstrlenW(kTempExt);
    if (name.size() != mark + markLen + kTempDigits + extLen) return false;
    if (::CompareStringOrdinal(name.c_str(), static_cast<int>(mark), targetName.c_str(),
                               static_cast<int>(mark), TRUE) != CSTR_EQUAL)
        return false;
    if (name.compare(mark, markLen, kTempMark) != 0) return false;
    for (size_t i = mark + markLen; i < mark + markLen + kTempDigits; ++i) {
        wchar_t c = name[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    }
    return name.compare(name.size() - extLen, extLen, kTempExt) == 0;
}

// Removes the temporary files an interrupted write of target left behind. A file still open in
// another write cannot be removed and is left alone.
void RemoveLeftovers(const std::wstring& target) {
    size_t slash = target.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return;
    std::wstring folder = target.substr(0, slash + 1);
    std::wstring name = target.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW((target + kTempMark + L"*" + kTempExt).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsTempNameOf(found.cFileName, name))
            ::DeleteFileW((folder + found.cFileName).c_str());
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// Writes data to a new temporary file beside target and flushes it; returns its path.
std::wstring WriteTemporary(const std::string& path, const std::wstring& target,
                            const std::string& data) {
    static unsigned counter = 0;
    if (DWORD code = FaultAt(WriteStep::Create)) FailCreate(path, code);
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring temp;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        unsigned number = (::GetTickCount() * 2654435761u) ^ (::GetCurrentProcessId() << 12) ^
                          (++counter * 40503u);
        temp = TempName(target, number);
        // Not shared: no other program (nor a leftover clean-up) touches it while it is written.
        h = Refused(temp) ? INVALID_HANDLE_VALUE
                          : ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            FailCreate(path, LastError(ERROR_CANNOT_MAKE));
    }
    if (h == INVALID_HANDLE_VALUE) FailCreate(path, ERROR_FILE_EXISTS);
    // A step that is made to fail writes half the data first, as a disk that fills up would.
    DWORD code = FaultAt(WriteStep::Write);
    const size_t end = code ? data.size() / 2 : data.size();
    for (size_t done = 0; done < end;) {
        DWORD wrote = 0;
        if (!::WriteFile(h, data.data() + done, static_cast<DWORD>(end - done), &wrote, nullptr) ||
            wrote == 0) {
            code = LastError(ERROR_WRITE_FAULT);
            break;
        }
        done += wrote;
    }
    if (!code) code = FaultAt(WriteStep::Flush);
    if (!code && !::FlushFileBuffers(h)) code = LastError(ERROR_WRITE_FAULT);
    if (!::CloseHandle(h) && !code) code = LastError(ERROR_WRITE_FAULT);
    if (code) {
        ::DeleteFileW(temp.c_str());
        FailCreate(path, code);
    }
    return temp;
}

// Writes data under path through a temporary file. Returns false (nothing written) when the name
// is taken and replacing was not allowed.
bool WriteInOneStep(const std::string& path, const std::string& data, bool replace,
                    FileStamp& stamp) {
    std::wstring target = SystemPath(path);
    // The system refuses to replace a read-only file, but not every file system (nor Wine) does:
    // the mark is the user's, and it holds everywhere.
    if (replace) {
        DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            FailCreate(path, ERROR_ACCESS_DENIED);
    }
    std::wstring temp = WriteTemporary(path, target, data);
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    DWORD code = FaultAt(WriteStep::Replace);
    if (!code &&
        (Refused(temp) || Refused(target) || !::MoveFileExW(temp.c_str(), target.c_str(), flags)))
        code = LastError(ERROR_CANNOT_MAKE);
    if (code) {
        ::DeleteFileW(temp.c_str());
        if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) return false;
        FailCreate(path, code);
    }
    stamp = StampOfSystemPath(target);
    RemoveLeftovers(target);
    return true;
}

} // namespace

std::string SystemErrorText(unsigned long code) {
    wchar_t* buf = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text =
        n && buf ? ToUtf8(std::wstring_view(buf, n)) : "System error " + std::to_string(code);
    if (buf) ::LocalFree(buf);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool FileExists(const std::string& path) {
    return StampOf(path).exists;
}

std::string FullPath(const std::string& path) {
    const std::wstring name = ToUtf16(path);
    const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD n = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return path;
    return ToUtf8(std::wstring_view(full.data(), n));
}

std::string DefaultListFolder(const std::string& programFolder, const std::string& listName) {
    if (FileExists(programFolder + listName)) return programFolder;
    // A file of our own made and gone at once: the plain test of the right to make files there.
    const std::wstring probe =
        SystemPath(programFolder) + L"~tyvo" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    DWORD code = FaultAt(WriteStep::Create);
    if (!code) {
        HANDLE h =
            Refused(probe)
                ? INVALID_HANDLE_VALUE
                : ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            code = LastError(ERROR_ACCESS_DENIED);
        else
            ::CloseHandle(h);
    }
    // A probe left by a program that was killed just then is no reason to move the list.
    if (!code || code == ERROR_FILE_EXISTS) return programFolder;
    wchar_t documents[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)))
        return programFolder;
    std::string folder = ToUtf8(documents);
    if (folder.empty()) return programFolder;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
}

bool RemoveFile(const std::string& path) {
    const std::wstring w = SystemPath(path);
    return ::DeleteFileW(w.c_str()) || !StampOfSystemPath(w).exists;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return ::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), 0) != 0;
}

bool MakeFolders(const std::string& folder) {
    return MakeFoldersAt(SystemPath(folder));
}

std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix) {
    std::wstring path = SystemPath(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    const std::wstring end = ToUtf16(suffix);
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW((path + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() < end.size())
            continue;
        if (::CompareStringOrdinal(name.c_str() + name.size() - end.size(),
                                   static_cast<int>(end.size()), end.c_str(),
                                   static_cast<int>(end.size()), TRUE) == CSTR_EQUAL)
            names.push_back(ToUtf8(name));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

HeldFile::~HeldFile() {
    if (handle_) ::CloseHandle(handle_);
}

bool HeldFile::Create(const std::string& path) {
    if (handle_) return false;
    // Shared with no one: every other open of it fails while this program runs.
    HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    handle_ = h;
    return true;
}

void HeldFile::Remove() {
    if (!handle_) return;
    FILE_DISPOSITION_INFO remove{TRUE};
    ::SetFileInformationByHandle(handle_, FileDispositionInfo, &remove, sizeof remove);
    ::CloseHandle(handle_);
    handle_ = nullptr;
}

HoldState HoldStateOf(const std::string& path) {
    HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return HoldState::Left;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return HoldState::Absent;
    // Refused (a sharing violation), or removed and not yet gone: someone holds it.
    return HoldState::Held;
}

std::string LocalAppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT,
                                  folder)) ||
        !folder[0])
        return {};
    std::string path = ToUtf8(folder);
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return path;
}

FileStamp StampOf(const std::string& path) {
    return StampOfSystemPath(SystemPath(path));
}

std::string ReadWholeFile(const std::string& path, FileStamp* stamp) {
    HANDLE h =
        ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) FailOpen(path, LastError(ERROR_OPEN_FAILED));
    std::string data;
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD code = 0;
    uint64_t size = 0;
    if (!::GetFileInformationByHandle(h, &info)) {
        code = LastError(ERROR_READ_FAULT);
    } else {
        size = Join(info.nFileSizeHigh, info.nFileSizeLow);
        if (size >= (1ULL << 31)) code = ERROR_FILE_TOO_LARGE;
    }
    if (!code) {
        data.resize(static_cast<size_t>(size));
        for (size_t done = 0; done < data.size();) {
            DWORD got = 0;
            if (!::ReadFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &got,
                            nullptr)) {
                code = LastError(ERROR_READ_FAULT);
                break;
            }
            if (got == 0) {
                code = ERROR_HANDLE_EOF; // shorter than it said: writers were locked out
                break;
            }
            done += got;
        }
    }
    ::CloseHandle(h);
    if (code) FailOpen(path, code);
    if (stamp)
        *stamp = {true, size,
                  Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
    if (const auto& probe = ReadProbe()) probe(path);
    return data;
}

FileStamp ReplaceWholeFile(const std::string& path, const std::string& data) {
    FileStamp stamp;
    WriteInOneStep(path, data, true, stamp);
    return stamp;
}

std::optional<FileStamp> CreateNewWholeFile(const std::string& path, const std::string& data) {
    FileStamp stamp;
    if (!WriteInOneStep(path, data, false, stamp)) return std::nullopt;
    return stamp;
}

std::pair<std::string, FileStamp>
CreateNewNumberedFile(const std::function<std::string(int attempt)>& nameFor,
                      const std::string& data) {
    constexpr int kNames = 100;
    for (int attempt = 1; attempt <= kNames; ++attempt) {
        std::string name = nameFor(attempt);
        if (auto stamp = CreateNewWholeFile(name, data)) return {std::move(name), *stamp};
    }
    FailCreate(nameFor(1), ERROR_FILE_EXISTS);
}

void SetWriteFaultForTests(std::function<unsigned long(WriteStep)> hook) {
    WriteFaultHook() = std::move(hook);
}

void SetReadProbeForTests(std::function<void(const std::string& path)> probe) {
    ReadProbe() = std::move(probe);
}

void SetPathLimitForTests(bool on) {
    PathLimitForTests() = on;
}

} // namespace winui
