// Checks of the end-to-end helpers themselves where they lean on Wine's behaviour.
#include "Harness.h"

#include <gtest/gtest.h>

using namespace e2e;
using namespace std::chrono_literals;

namespace {

WPARAM hotKeyPressed = 0;

LRESULT CALLBACK HotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) hotKeyPressed = wParam;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The hot key tests press keys from outside the program; Wine must turn them into WM_HOTKEY.
TEST(HarnessTest, PressedKeysReachAGlobalHotKey) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HotKeyWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TyvoEndToEndHotKey";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(RegisterHotKey(window, 7, MOD_CONTROL | MOD_SHIFT, VK_F12));
    hotKeyPressed = 0;
    PressKeys({VK_CONTROL, VK_SHIFT, VK_F12});
    bool pressed = WaitUntil([] { return hotKeyPressed != 0; }, 3s);
    UnregisterHotKey(window, 7);
    DestroyWindow(window);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(hotKeyPressed, 7u);
}

} // namespace
