// A timer on the user-interface thread: fires OnTimer every Interval ms while enabled.
#pragma once

#include "winui/Common.h"

#include <functional>

namespace winui {

// Runs while enabled with a non-zero interval; an interval of 0 never fires. A new timer is
// disabled with interval 0. Uses SetTimer with a
// timer procedure, on the owner window when one is given (else a thread timer), so the owner's
// window procedure need not know about it. Handlers run guarded.
class Timer {
public:
    explicit Timer(HWND owner = nullptr) : owner_(owner) {}
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetOwner(HWND owner);
    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Starts the interval again from now (stop and start).
    void Restart();
    bool Running() const { return id_ != 0; }

    std::function<void()> OnTimer;

private:
    static void CALLBACK Proc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    void Apply();
    void Stop();
    HWND owner_ = nullptr;
    UINT interval_ = 0;
    bool enabled_ = false;
    UINT_PTR id_ = 0;
};

} // namespace winui
