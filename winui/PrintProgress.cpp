#include "winui/PrintProgress.h"

#include "winui/Application.h"
#include "winui/DialogTemplate.h"

#include <vector>

namespace winui {

namespace {

constexpr int kWhatId = 100, kStatusId = 101;
// The layout in dialog units, as the system's own dialogs are laid out.
constexpr short kWidth = 200, kMargin = 7, kLine = 8, kGap = 4, kButtonWidth = 50,
                kButtonHeight = 14;
constexpr short kStatusTop = kMargin + kLine + kGap;
constexpr short kButtonTop = kStatusTop + kLine + kMargin;
constexpr short kHeight = kButtonTop + kButtonHeight + kMargin;

std::vector<WORD> ProgressTemplate() {
    std::vector<WORD> t = DialogTemplate(3, kWidth, kHeight);
    const short inner = kWidth - 2 * kMargin;
    AddDialogItem(t, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, kMargin, inner, kLine,
                  kWhatId, kStaticClass);
    AddDialogItem(t, SS_LEFT | SS_NOPREFIX, kMargin, kStatusTop, inner, kLine, kStatusId,
                  kStaticClass);
    AddDialogItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, (kWidth - kButtonWidth) / 2, kButtonTop,
                  kButtonWidth, kButtonHeight, IDCANCEL, kButtonClass);
    return t;
}

// Over the middle of its owner when the owner is on the screen.
void CenterOn(HWND dlg, HWND owner) {
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner)) return;
    RECT o{}, d{};
    ::GetWindowRect(owner, &o);
    ::GetWindowRect(dlg, &d);
    const int x = o.left + (o.right - o.left - (d.right - d.left)) / 2;
    const int y = o.top + (o.bottom - o.top - (d.bottom - d.top)) / 2;
    ::SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

PrintProgress::PrintProgress(HWND owner, const std::string& caption, const std::string& what,
                             int delayMs)
    : owner_(owner), showAt_(::GetTickCount() + static_cast<DWORD>(delayMs > 0 ? delayMs : 0)) {
    std::vector<WORD> t = ProgressTemplate();
    dlg_ = ::CreateDialogIndirectParamA(App().InstanceHandle(),
                                        reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), owner,
                                        &PrintProgress::DialogProc, reinterpret_cast<LPARAM>(this));
    if (dlg_) {
        ::SetWindowTextA(dlg_, caption.c_str());
        ::SetDlgItemTextA(dlg_, kWhatId, what.c_str());
        ::SetDlgItemTextA(dlg_, IDCANCEL, "Cancel");
        CenterOn(dlg_, owner);
    }
    if (owner_) ownerWasEnabled_ = !::EnableWindow(owner_, FALSE);
    if (delayMs <= 0) KeepGoing();
}

PrintProgress::~PrintProgress() {
    // The owner first, so the activation goes back to it and not to another program.
    if (owner_ && ownerWasEnabled_) ::EnableWindow(owner_, TRUE);
    if (dlg_) ::DestroyWindow(dlg_);
}

void PrintProgress::SetStatus(const std::string& status) {
    if (dlg_) ::SetDlgItemTextA(dlg_, kStatusId, status.c_str());
}

bool PrintProgress::KeepGoing() {
    if (dlg_ && !::IsWindowVisible(dlg_) && static_cast<int>(::GetTickCount() - showAt_) >= 0) {
        ::ShowWindow(dlg_, SW_SHOW);
        ::UpdateWindow(dlg_);
    }
    MSG msg;
    while (!cancelled_ && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The program is ending: the job stops, and the loop gets the request back.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled_ = true;
            break;
        }
        if (dlg_ && ::IsDialogMessageA(dlg_, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return !cancelled_;
}

INT_PTR CALLBACK PrintProgress::DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        ::SetWindowLongPtrA(dlg, DWLP_USER, lp);
        return TRUE;
    }
    auto* self = reinterpret_cast<PrintProgress*>(::GetWindowLongPtrA(dlg, DWLP_USER));
    if (self && msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        // (The close box and Escape come as IDCANCEL too.)
        self->cancelled_ = true;
        ::EnableWindow(::GetDlgItem(dlg, IDCANCEL), FALSE);
        ::SetDlgItemTextA(dlg, kStatusId, "Cancelling...");
        return TRUE;
    }
    return FALSE;
}

} // namespace winui
