/*
 * Ties Win32 timers to Timer objects. Each change of owner, interval or enabled state goes through
 * Apply, which kills any running timer and, when enabled with a non-zero interval, starts a new
 * one. Apply records it in a shared map keyed by window and id, and the shared timer procedure
 * looks up that map to find the object to call.
 */
#include "winui/Timer.h"

#include "winui/Application.h"

#include <map>
#include <utility>

namespace winui {

namespace {
// The running timers, by the window and id that SetTimer was given or gave.
std::map<std::pair<HWND, UINT_PTR>, Timer*>& Live() {
    static std::map<std::pair<HWND, UINT_PTR>, Timer*> timers;
    return timers;
}
} // namespace

Timer::~Timer() {
    Stop();
}

void Timer::SetOwner(HWND owner) {
    Stop();
    owner_ = owner;
    Apply();
}

void Timer::SetInterval(UINT ms) {
    // Returns early only when the interval is unchanged and the running state already matches it,
    // so a timer that failed to start is tried again.
    if (ms == interval_ && Running() == (enabled_ && ms > 0)) return;
    interval_ = ms;
    Apply();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Apply();
}

void Timer::Restart() {
    Apply();
}

void Timer::Stop() {
    if (!id_) return;
    if (!owner_ || ::IsWindow(owner_)) ::KillTimer(owner_, id_);
    Live().erase({owner_, id_});
    id_ = 0;
}

void Timer::Apply() {
    Stop();
    if (!enabled_ || interval_ == 0) return;
    if (owner_ && !::IsWindow(owner_)) return;
    // On a window, the object's address is the id, so timers sharing one owner stay apart; a
    // thread timer passes 0 and takes the id SetTimer returns.
    UINT_PTR wanted = owner_ ? reinterpret_cast<UINT_PTR>(this) : 0;
    id_ = ::SetTimer(owner_, wanted, interval_, &Timer::Proc);
    if (id_) Live()[{owner_, id_}] = this;
}

void CALLBACK Timer::Proc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    auto it = Live().find({hwnd, id});
    if (it == Live().end()) {
        ::KillTimer(hwnd, id); // a timer whose owner object is gone
        return;
    }
    Timer* t = it->second;
    if (t->OnTimer) Guard([&] { t->OnTimer(); });
}

} // namespace winui
