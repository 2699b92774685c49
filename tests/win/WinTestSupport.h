// Helpers for the Windows-side tests: pumping messages, pressing keys, hidden host windows.
#pragma once

#include "winui/Application.h"
#include "winui/Form.h"
#include "winui/GlobalHotKey.h"
#include "winui/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tyvo_test {

// A path of the program's (UTF-8) as the standard library takes it whole.
inline std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(winui::ToUtf16(utf8));
}

// The folder for temporary files (UTF-8), ending with a backslash.
inline std::string TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    return winui::ToUtf8(temp);
}

// Handles every waiting message (with the application's key routing).
inline void Pump() {
    winui::App().ProcessMessages();
}

// Pumps messages until pred() holds or timeoutMs passed; returns pred().
inline bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 2000) {
    DWORD start = ::GetTickCount();
    while (!pred()) {
        if (::GetTickCount() - start > timeoutMs) return pred();
        Pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Pumps messages for ms milliseconds.
inline void PumpFor(DWORD ms) {
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        Pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Presses a key in window hwnd as the message loop sees it: the thread's keyboard state holds
// the modifiers, WM_KEYDOWN (WM_SYSKEYDOWN with Alt, whose context bit is then set) is posted and
// the queue pumped.
inline void PressKey(HWND hwnd, UINT vk, unsigned mods = winui::kNoMods) {
    BYTE saved[256], state[256];
    ::GetKeyboardState(saved);
    ::memcpy(state, saved, sizeof state);
    state[VK_SHIFT] = (mods & winui::kShift) ? 0x80 : 0;
    state[VK_CONTROL] = (mods & winui::kCtrl) ? 0x80 : 0;
    state[VK_MENU] = (mods & winui::kAlt) ? 0x80 : 0;
    ::SetKeyboardState(state);
    const bool alt = (mods & winui::kAlt) != 0;
    const LPARAM context = alt ? 0x20000000 : 0;
    ::PostMessageW(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | context);
    Pump();
    ::PostMessageW(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk,
                   static_cast<LPARAM>(0xC0000001) | context);
    Pump();
    ::SetKeyboardState(saved);
}

// Sends WM_DPICHANGED as the system does when a window moves onto a monitor at dpi: the suggested
// rectangle has the client area scaled by the change, at the same top-left corner. (The frame is
// the one the window has: in this process it stays at the system's DPI.)
inline void MoveToDpi(winui::Form& form, int dpi) {
    HWND h = form.Handle();
    RECT client{}, outer{};
    ::GetClientRect(h, &client);
    ::GetWindowRect(h, &outer);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    RECT r{outer.left, outer.top, outer.left + frameWidth + ::MulDiv(client.right, dpi, form.Dpi()),
           outer.top + frameHeight + ::MulDiv(client.bottom, dpi, form.Dpi())};
    ::SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
    Pump();
}

// A hidden top-level form to put controls in.
inline void CreateHost(winui::Form& form, int width = 400, int height = 300) {
    winui::FormParams p;
    p.caption = "test host";
    p.bounds = {50, 50, width, height};
    form.Create(p);
}

// While it lives, the hot key registration of the program refuses the given keys, as when
// another program holds them; every other key is registered for real.
class KeysHeldElsewhere {
public:
    explicit KeysHeldElsewhere(std::vector<winui::ShortCut> keys = {}) {
        held() = std::move(keys);
        saved_ = winui::GlobalHotKey::RegisterCall;
        winui::GlobalHotKey::RegisterCall = &Register;
    }
    ~KeysHeldElsewhere() {
        winui::GlobalHotKey::RegisterCall = saved_;
        held().clear();
    }
    KeysHeldElsewhere(const KeysHeldElsewhere&) = delete;
    KeysHeldElsewhere& operator=(const KeysHeldElsewhere&) = delete;

    void Hold(winui::ShortCut key) { held().push_back(key); }
    void LetGoOfAll() { held().clear(); }

private:
    static std::vector<winui::ShortCut>& held() {
        static std::vector<winui::ShortCut> keys;
        return keys;
    }
    static BOOL WINAPI Register(HWND window, int id, UINT modifiers, UINT key) {
        for (winui::ShortCut k : held())
            if (k.key == key && winui::HotKeyModifiers(k.mods) == modifiers) return FALSE;
        return ::RegisterHotKey(window, id, modifiers, key);
    }
    winui::GlobalHotKey::RegisterFunc saved_ = nullptr;
};

} // namespace tyvo_test
