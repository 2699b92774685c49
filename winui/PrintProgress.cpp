#include "winui/PrintProgress.h"

#include "winui/Application.h"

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

void Align4(std::vector<WORD>& t) {
    if (t.size() % 2) t.push_back(0);
}

void PushItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id,
              WORD cls) {
    Align4(t);
    DLGITEMTEMPLATE it{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    const WORD* w = reinterpret_cast<const WORD*>(&it);
    t.insert(t.end(), w, w + sizeof it / sizeof(WORD));
    t.push_back(0xFFFF);
    t.push_back(cls);
    t.push_back(0); // texts are set as ANSI once the window is made
    t.push_back(0);
}

std::vector<WORD> ProgressTemplate() {
    std::vector<WORD> t;
    DLGTEMPLATE dt{};
    dt.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT | DS_CENTER;
    dt.cdit = 3;
    dt.cx = kWidth;
    dt.cy = kHeight;
    const WORD* w = reinterpret_cast<const WORD*>(&dt);
    t.insert(t.end(), w, w + sizeof dt / sizeof(WORD));
    t.push_back(0); // no menu
    t.push_back(0); // the dialog class
    t.push_back(0); // the caption comes later
    t.push_back(8); // font size
    for (char c : std::string("MS Shell Dlg"))
        t.push_back(static_cast<WORD>(c));
    t.push_back(0);
    const short inner = kWidth - 2 * kMargin;
    PushItem(t, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, kMargin, inner, kLine, kWhatId,
             0x0082);
    PushItem(t, SS_LEFT | SS_NOPREFIX, kMargin, kStatusTop, inner, kLine, kStatusId, 0x0082);
    PushItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, (kWidth - kButtonWidth) / 2, kButtonTop,
             kButtonWidth, kButtonHeight, IDCANCEL, 0x0080);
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
