/*
 * Sends every run-time library load through one loader, LoadLibraryExW unless a test installed
 * another, and caches each looked-up function per loader generation. SetLibraryLoader bumps the
 * generation, so each SystemProcedure's cached pointer, found or not, is looked up again at its
 * next Find.
 */
#include "winui/SystemLibrary.h"

namespace winui {

namespace {

struct LoaderState {
    LibraryLoader loader; // empty: LoadLibraryExW
    // Starts at 1 so that a SystemProcedure's initial generation_ of 0 never matches and its first
    // Find always looks up.
    unsigned generation = 1;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

HMODULE Load(const wchar_t* file, DWORD flags) {
    const LibraryLoader& loader = State().loader;
    return loader ? loader(file, nullptr, flags) : ::LoadLibraryExW(file, nullptr, flags);
}

} // namespace

void RestrictLibrarySearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    SetDefaultDllDirectoriesFn setDefaultDllDirectories = nullptr;
    if (HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll"))
        setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    ::SetDllDirectoryW(L"");
}

std::wstring SystemFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    UINT n = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    // When the buffer is too small the call returns the size needed including the terminator, so
    // the second call fits it.
    if (n >= folder.size()) {
        folder.resize(n);
        n = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    // A 0 from a failure, or a length not below the size after the retry, both give an empty
    // folder.
    folder.resize(n < folder.size() ? n : 0);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (HMODULE module = Load(name, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // Any error other than the refused flag means the library is not there; no fallback is tried.
    if (::GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    const std::wstring folder = SystemFolder();
    if (folder.empty()) return nullptr;
    const std::wstring path = folder + L'\\' + name;
    return Load(path.c_str(), LOAD_WITH_ALTERED_SEARCH_PATH);
}

void SetLibraryLoader(LibraryLoader loader) {
    State().loader = std::move(loader);
    ++State().generation;
}

FARPROC SystemProcedure::Find() {
    if (generation_ != State().generation) {
        generation_ = State().generation;
        HMODULE module = LoadSystemLibrary(library_);
        proc_ = module ? ::GetProcAddress(module, name_) : nullptr;
    }
    return proc_;
}

FARPROC SystemProcedure::FoundAlready() const {
    return generation_ == State().generation ? proc_ : nullptr;
}

} // namespace winui
