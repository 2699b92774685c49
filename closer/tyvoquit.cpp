// tyvoquit: asks a running Tyvo To-do List to save its list and settings and end; meant for
// uninstallers.
#include <windows.h>

namespace {

// Libraries are searched for in the system folder only, so that none beside the program (in
// Downloads, say) ever runs inside it: SetDefaultDllDirectories, looked up because a Windows
// without KB2533623 lacks it; there SetDllDirectoryW(L"") at least leaves the current folder out.
void RestrictLibrarySearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    SetDefaultDllDirectoriesFn setDefaultDllDirectories = nullptr;
    if (HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll"))
        setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    SetDllDirectoryW(L"");
}

} // namespace

// No window, no console, no output; the command line is ignored and the exit code is always 0.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    RestrictLibrarySearch();
    UINT closeRequest = RegisterWindowMessageW(L"TyvoTodoListClose");
    // Synchronous: the running instance has saved everything by the time the call returns.
    SendMessageW(HWND_BROADCAST, closeRequest, 0, 0);
    // Give it time to finish ending its process.
    Sleep(3000);
    return 0;
}
