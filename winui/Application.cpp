#include "winui/Application.h"

#include "winui/Dialogs.h"
#include "winui/Form.h"

#include <commctrl.h>

#include <algorithm>

namespace winui {

Application& Application::Instance() {
    static Application app;
    return app;
}

HINSTANCE Application::InstanceHandle() const {
    return ::GetModuleHandleW(nullptr);
}

namespace {
// Wine's tree view takes every WM_SYSKEYDOWN as one of its navigation keys and never hands it on,
// so Alt, F10, Alt+F4 and Alt with a letter would not reach the window's menu bar and system
// commands while the tree has the focus. A tree view has no keys of its own with Alt or F10:
// these get the default handling, as in any other window.
bool TakesSystemKeysAsItsOwn(HWND hwnd) {
    wchar_t cls[32] = {};
    ::GetClassNameW(hwnd, cls, 32);
    return ::lstrcmpiW(cls, WC_TREEVIEWW) == 0;
}
} // namespace

bool Application::PreTranslate(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (!msg.hwnd) return false;
    HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    Form* form = Form::FromHandle(root);
    if (!form) return false;
    bool consumed = true;
    try {
        UINT key = static_cast<UINT>(msg.wParam);
        consumed = form->DispatchKey(key, CurrentModifiers());
        if (!consumed && form->DialogKeys()) consumed = ::IsDialogMessageW(root, &msg) != FALSE;
        if (!consumed && msg.message == WM_SYSKEYDOWN && TakesSystemKeysAsItsOwn(msg.hwnd)) {
            ::TranslateMessage(&msg);
            ::DefWindowProcW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            consumed = true;
        }
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return consumed;
}

void Application::Run() {
    MSG msg;
    while (!terminated_) {
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        if (r <= 0) break;
        if (!PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    terminated_ = true;
}

void Application::ProcessMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        if (!PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

void Application::Terminate() {
    quitRequested_ = true;
    ::PostQuitMessage(0);
}

void Application::CancelQuitRequest() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    quitRequested_ = false;
}

namespace {
struct FrontSearch {
    HWND found = nullptr;
};
BOOL CALLBACK FindFrontCandidate(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<FrontSearch*>(lp);
    if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}
} // namespace

void Application::BringToFront() {
    HWND target = lastActive_;
    if (!target || !::IsWindow(target) || !::IsWindowVisible(target) ||
        !::IsWindowEnabled(target)) {
        // The first visible, enabled top-level window of this thread, in z-order.
        FrontSearch s;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindFrontCandidate,
                            reinterpret_cast<LPARAM>(&s));
        target = s.found;
    }
    if (target) ::SetForegroundWindow(target);
}

bool Application::HelpCommand(UINT command, ULONG_PTR data) {
    return helpHandler_ ? helpHandler_(command, data) : false;
}

void Application::SetHintHidePause(int ms) {
    hintHidePause_ = ms;
    for (HWND tip : tooltips_)
        ::SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(ms, 0));
}

void Application::RegisterTooltip(HWND tooltip) {
    tooltips_.push_back(tooltip);
    ::SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(hintHidePause_, 0));
}

void Application::UnregisterTooltip(HWND tooltip) {
    tooltips_.erase(std::remove(tooltips_.begin(), tooltips_.end(), tooltip), tooltips_.end());
}

void Application::ShowException(const std::exception& e) {
    ShowException(std::string(e.what()));
}

void Application::ShowException(const std::string& message) {
    try {
        dialogs().MessageDlg(message, title_, MsgType::Error, MsgButtons::OK);
    } catch (...) {
        // The error box itself failed: nothing more can be shown.
    }
}

} // namespace winui
