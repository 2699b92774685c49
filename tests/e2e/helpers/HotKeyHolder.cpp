// A program of the end-to-end tests that holds a global hot key, as another program of the user's
// might: `hotkeyholder.exe MODIFIERS KEY` registers the key (MOD_ bits and a virtual-key code, in
// decimal) on a hidden window of class "TyvoHotKeyHolder", whose caption then says "holding" (or
// "refused" when the system said no). Closing that window (WM_CLOSE) lets go of the key and ends
// the program.
#include <windows.h>

#include <cwchar>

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
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (__argc < 3) return 2;
    const auto modifiers = static_cast<UINT>(std::wcstoul(__wargv[1], nullptr, 10));
    const auto key = static_cast<UINT>(std::wcstoul(__wargv[2], nullptr, 10));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HolderProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"TyvoHotKeyHolder";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return 1;
    const bool held = RegisterHotKey(window, kHotKeyId, modifiers, key) != FALSE;
    // The caption last: a test that sees it knows the key is held (or was refused).
    SetWindowTextW(window, held ? L"holding" : L"refused");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
