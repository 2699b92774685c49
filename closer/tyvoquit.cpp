// tyvoquit: asks a running Tyvo To-do List to save its list and settings and end; meant for
// uninstallers.
#include <windows.h>

// No window, no console, no output; the command line is ignored and the exit code is always 0.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    UINT closeRequest = RegisterWindowMessageA("TyvoTodoListClose");
    // Synchronous: the running instance has saved everything by the time the call returns.
    SendMessageA(HWND_BROADCAST, closeRequest, 0, 0);
    // Give it time to finish ending its process.
    Sleep(3000);
    return 0;
}
