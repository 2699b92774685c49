// A program of the end-to-end tests that holds a global hot key, as another program of the user's
// might: `hotkeyholder.exe MODIFIERS KEY` registers the key (MOD_ bits and a virtual-key code, in
// decimal) on a hidden window of class "TyvoHotKeyHolder", whose caption then says "holding" (or
// "refused" when the system said no). Closing that window (WM_CLOSE) lets go of the key and ends
// the program.
#include <windows.h>

#include <cstdlib>

namespace {

constexpr int kHotKeyId = 1;

LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        UnregisterHotKey(window, kHotKeyId);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    const auto modifiers = static_cast<UINT>(std::strtoul(__argv[1], nullptr, 10));
    const auto key = static_cast<UINT>(std::strtoul(__argv[2], nullptr, 10));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &HolderProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "TyvoHotKeyHolder";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return 1;
    const bool held = RegisterHotKey(window, kHotKeyId, modifiers, key) != FALSE;
    // The caption last: a test that sees it knows the key is held (or was refused).
    SetWindowTextA(window, held ? "holding" : "refused");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
