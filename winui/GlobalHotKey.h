// GlobalHotKey: a system-wide hot key on one of our windows, and whether the system refused it
// (another program holds the same keys).
#pragma once

#include "winui/Common.h"

#include <functional>

namespace winui {

class GlobalHotKey {
public:
    // The one call that asks the system for a hot key. Tests replace it to refuse keys; it
    // defaults to RegisterHotKey.
    using RegisterFunc = BOOL(WINAPI*)(HWND window, int id, UINT modifiers, UINT key);
    static RegisterFunc RegisterCall;

    GlobalHotKey() = default;
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // The window that receives WM_HOTKEY with this identifier.
    void Attach(HWND window, int id);
    HWND Window() const { return window_; }

    // Registers the key in place of the one held before. No key (an empty shortcut) registers
    // nothing and counts as taken. False when the system refuses the key: Refused() names it
    // until a later registration is taken.
    bool Register(ShortCut key);
    // Lets go of the key. What Refused() says stays as it is.
    void Release();
    // Whether the system takes the key now, asked by registering it and letting it go again at
    // once; Refused() follows the answer. The key held now counts as taken.
    bool Try(ShortCut key);

    bool Registered() const { return registered_; }
    // The key the system refused at the last registration or try; empty when it took it.
    ShortCut Refused() const { return refused_; }
    // Runs after Refused() changed.
    std::function<void()> OnRefusedChange;

private:
    void SetRefused(ShortCut key);

    HWND window_ = nullptr;
    int id_ = 0;
    bool registered_ = false;
    ShortCut held_;
    ShortCut refused_;
};

// The MOD_ bits RegisterHotKey takes for the modifiers of a shortcut.
UINT HotKeyModifiers(unsigned mods);

} // namespace winui
