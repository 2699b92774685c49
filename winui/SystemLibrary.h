// Loading only the system's own libraries: the process's library search limited to the system
// folder, and the one loader every library loaded at run time goes through, so that a file of the
// same name beside the program (in Downloads, say) never runs inside it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace winui {

// Limits the process's search for libraries to the system folder: SetDefaultDllDirectories(
// LOAD_LIBRARY_SEARCH_SYSTEM32), looked up in kernel32 because a Windows without KB2533623 lacks
// it; there SetDllDirectoryW(L"") at least takes the current folder out of the search. Called
// first thing in the program's entry point.
void RestrictLibrarySearch();

// The system folder (GetSystemDirectoryW), without a backslash at the end.
std::wstring SystemFolder();

// Loads the system library `name` (a file name alone, such as L"hhctrl.ocx") from the system
// folder; nullptr when it is not there. LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32; where
// Windows refuses that flag (ERROR_INVALID_PARAMETER: no KB2533623), by its full path in the
// system folder with LOAD_WITH_ALTERED_SEARCH_PATH, so its own dependencies come from there too.
// The library stays loaded.
HMODULE LoadSystemLibrary(const wchar_t* name);

// What stands for LoadLibraryExW in LoadSystemLibrary.
using LibraryLoader = std::function<HMODULE(const wchar_t* file, HANDLE reserved, DWORD flags)>;
// Replaces LoadLibraryExW for every load above (an empty loader puts LoadLibraryExW back) and
// forgets every SystemFunction found so far, so that the next use loads its library again. For
// tests, which see every load and its flags through it.
void SetLibraryLoader(LibraryLoader loader);

// The untyped part of SystemFunction.
class SystemProcedure {
public:
    SystemProcedure(const wchar_t* library, const char* name) : library_(library), name_(name) {}
    // The function, its library loaded by LoadSystemLibrary at the first call; nullptr when the
    // library or the function is missing (also remembered, until SetLibraryLoader).
    FARPROC Find();
    // The function if an earlier Find found it; never loads anything.
    FARPROC FoundAlready() const;

private:
    const wchar_t* library_;
    const char* name_;
    FARPROC proc_ = nullptr;
    unsigned generation_ = 0; // of the loader it was looked up with; 0: not looked up
};

// A function of a system library, looked up at its first use instead of being imported (a library
// in the import table that is not one of Windows' known DLLs is searched for beside the program):
//   SystemFunction<decltype(&::OpenThemeData)> openThemeData{L"uxtheme.dll", "OpenThemeData"};
//   HTHEME theme = openThemeData(window, L"BUTTON"); // nullptr when uxtheme is missing
template <class Fn> class SystemFunction : public SystemProcedure {
public:
    using SystemProcedure::SystemProcedure;
    // The function, or nullptr when it is missing.
    Fn Get() { return reinterpret_cast<Fn>(reinterpret_cast<void*>(Find())); }
    // The function if an earlier use found it, else nullptr; never loads anything.
    Fn GetIfFound() const { return reinterpret_cast<Fn>(reinterpret_cast<void*>(FoundAlready())); }
    // Calls the function; when it is missing, does nothing and returns a value-initialised result
    // (nullptr, FALSE, 0).
    template <class... Args> std::invoke_result_t<Fn, Args...> operator()(Args&&... args) {
        if (Fn fn = Get()) return fn(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<std::invoke_result_t<Fn, Args...>>) return {};
    }
};

} // namespace winui
