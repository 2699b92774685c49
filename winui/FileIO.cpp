#include "winui/FileIO.h"

#include "core/Error.h"

#include <windows.h>

namespace winui {

namespace {

std::function<bool()>& ReplaceFault() {
    static std::function<bool()> hook;
    return hook;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

[[noreturn]] void FailCreate(const std::string& path, DWORD code) {
    throw core::Error(
        core::Format("Cannot create file \"%s\". %s", path.c_str(), SystemErrorText(code).c_str()));
}

} // namespace

std::string SystemErrorText(unsigned long code) {
    char* buf = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
    std::string text = n && buf ? std::string(buf, n) : "System error " + std::to_string(code);
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        throw core::Error(core::Format("Cannot open file \"%s\". %s", path.c_str(),
                                       SystemErrorText(code).c_str()));
    }
    std::string data;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 && size.QuadPart < (1LL << 31);
    if (ok) {
        data.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (ok && done < data.size()) {
            DWORD got = 0;
            ok = ReadFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &got,
                          nullptr) &&
                 got > 0;
            done += got;
        }
    }
    DWORD code = GetLastError();
    CloseHandle(h);
    if (!ok)
        throw core::Error(core::Format("Cannot open file \"%s\". %s", path.c_str(),
                                       SystemErrorText(code).c_str()));
    return data;
}

void ReplaceWholeFile(const std::string& path, const std::string& data) {
    char temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(FolderOf(path).c_str(), "tyv", 0, temp)) FailCreate(path, GetLastError());
    HANDLE h =
        CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        DeleteFileA(temp);
        FailCreate(path, code);
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
        DWORD wrote = 0;
        ok = WriteFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &wrote,
                       nullptr) &&
             wrote > 0;
        done += wrote;
    }
    ok = ok && FlushFileBuffers(h);
    DWORD code = ok ? 0 : GetLastError();
    CloseHandle(h);
    if (ok && ReplaceFault() && !ReplaceFault()()) {
        ok = false;
        code = ERROR_DISK_FULL;
    }
    if (ok &&
        !MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        code = GetLastError();
    }
    if (!ok) {
        DeleteFileA(temp);
        FailCreate(path, code);
    }
}

void SetReplaceFaultForTests(std::function<bool()> hook) {
    ReplaceFault() = std::move(hook);
}

} // namespace winui
