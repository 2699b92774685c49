/*
 * Keeps at most one system hot key registered for a window and id, and tracks both the key held
 * and the key last refused. Register always lets go of the held key first. Try checks a key by
 * registering it and releasing it again, then registers the key held before once more. Each change
 * to the refused key goes through SetRefused, which runs OnRefusedChange only when the value
 * really changes.
 */
#include "winui/GlobalHotKey.h"

namespace winui {

GlobalHotKey::RegisterFunc GlobalHotKey::RegisterCall = &::RegisterHotKey;

GlobalHotKey::~GlobalHotKey() {
    Release();
}

void GlobalHotKey::Attach(HWND window, int id) {
    // Releasing before the window or id changes makes UnregisterHotKey use the same pair the key
    // was registered with.
    Release();
    window_ = window;
    id_ = id;
}

bool GlobalHotKey::Register(ShortCut key) {
    Release();
    // Without a window nothing can be registered, and nothing is refused either.
    bool taken = key.empty() || !window_ ||
                 RegisterCall(window_, id_, HotKeyModifiers(key.mods), key.key) != FALSE;
    // An empty key or a missing window counts as taken but holds nothing, so a later Release
    // unregisters nothing.
    registered_ = taken && !key.empty() && window_ != nullptr;
    held_ = registered_ ? key : ShortCut{};
    SetRefused(taken ? ShortCut{} : key);
    return taken;
}

void GlobalHotKey::Release() {
    if (registered_) ::UnregisterHotKey(window_, id_);
    registered_ = false;
    held_ = {};
}

bool GlobalHotKey::Try(ShortCut key) {
    if (registered_ && key == held_) {
        SetRefused({});
        return true;
    }
    const bool wasRegistered = registered_;
    const ShortCut before = held_;
    const bool taken = Register(key);
    // Register may have taken the key; letting it go at once makes this only a check.
    Release();
    if (wasRegistered) {
        // Put back what was held; whatever the system says to that, the answer is about `key`.
        const ShortCut refused = refused_;
        // A failed re-registration leaves nothing held; SetRefused then restores the answer about
        // key.
        if (RegisterCall(window_, id_, HotKeyModifiers(before.mods), before.key)) {
            registered_ = true;
            held_ = before;
        }
        SetRefused(refused);
    }
    return taken;
}

void GlobalHotKey::SetRefused(ShortCut key) {
    if (key == refused_) return;
    refused_ = key;
    if (OnRefusedChange) OnRefusedChange();
}

UINT HotKeyModifiers(unsigned mods) {
    UINT bits = 0;
    if (mods & kCtrl) bits |= MOD_CONTROL;
    if (mods & kShift) bits |= MOD_SHIFT;
    if (mods & kAlt) bits |= MOD_ALT;
    return bits;
}

} // namespace winui
