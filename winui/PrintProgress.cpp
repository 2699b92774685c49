/*
 * Builds a small modeless progress dialog from an in-memory template and runs it from the printing
 * code's own loop. The constructor creates it, disables the owner and records when it may appear.
 * KeepGoing pumps waiting messages, shows the window once that time has come, and reports whether
 * the user cancelled. DialogProc reaches the object through the pointer given at creation and
 * turns IDCANCEL into MarkCancelled; the other methods read the result through cancelled_. The
 * destructor enables the owner again before destroying the window.
 */
#include "winui/PrintProgress.h"

#include "winui/Theme.h"

#include "winui/Application.h"
#include "winui/DialogTemplate.h"
#include "winui/Utf16.h"

#include <vector>

namespace winui {

namespace {

constexpr int kWhatId = 100, kStatusId = 101, kNoteId = 102;
// The layout in dialog units, as the system's own dialogs are laid out.
constexpr short kWidth = 200, kMargin = 7, kLine = 8, kGap = 4, kButtonWidth = 50,
                kButtonHeight = 14;
// In dialog units, the status line starts at 7 + 8 + 4 = 19, the button at 19 + 8 + 7 = 34, and
// the whole height is 34 + 14 + 7 = 55.
constexpr short kStatusTop = kMargin + kLine + kGap;
constexpr short kButtonTop = kStatusTop + kLine + kMargin;
constexpr short kHeight = kButtonTop + kButtonHeight + kMargin;

// The note's line, under the status; the window grows by it when a note is shown.
constexpr short kNoteTop = kStatusTop + kLine + kGap;

// The text lines span 200 - 2 × 7 = 186 units and the button sits centred at (200 - 50) / 2 = 75.
// The note line at 31 would overlap the button at 34, so it stays hidden until SetNote moves the
// button down.
std::vector<WORD> ProgressTemplate() {
    std::vector<WORD> t = DialogTemplate(4, kWidth, kHeight);
    const short inner = kWidth - 2 * kMargin;
    AddDialogItem(t, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, kMargin, inner, kLine,
                  kWhatId, kStaticClass);
    AddDialogItem(t, SS_LEFT | SS_NOPREFIX, kMargin, kStatusTop, inner, kLine, kStatusId,
                  kStaticClass);
    AddDialogItem(t, SS_LEFT | SS_NOPREFIX, kMargin, kNoteTop, inner, kLine, kNoteId, kStaticClass);
    AddDialogItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, (kWidth - kButtonWidth) / 2, kButtonTop,
                  kButtonWidth, kButtonHeight, IDCANCEL, kButtonClass);
    return t;
}

void SetItemText(HWND dlg, int id, const std::string& text) {
    ::SetDlgItemTextW(dlg, id, ToUtf16(text).c_str());
}

// Over the middle of its owner when the owner is on the screen.
void CenterOn(HWND dlg, HWND owner) {
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner)) return;
    RECT o{}, d{};
    ::GetWindowRect(owner, &o);
    ::GetWindowRect(dlg, &d);
    // For example, an owner from 0 to 800 pixels wide and a dialog 300 wide give x = 0 + (800 -
    // 300) / 2 = 250.
    const int x = o.left + (o.right - o.left - (d.right - d.left)) / 2;
    const int y = o.top + (o.bottom - o.top - (d.bottom - d.top)) / 2;
    ::SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

PrintProgress::PrintProgress(HWND owner, const std::string& caption, const std::string& what,
                             int delayMs)
    : owner_(owner), showAt_(::GetTickCount() + static_cast<DWORD>(delayMs > 0 ? delayMs : 0)) {
    std::vector<WORD> t = ProgressTemplate();
    dlg_ = ::CreateDialogIndirectParamW(App().InstanceHandle(),
                                        reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), owner,
                                        &PrintProgress::DialogProc, reinterpret_cast<LPARAM>(this));
    if (dlg_) {
        ::SetWindowTextW(dlg_, ToUtf16(caption).c_str());
        SetItemText(dlg_, kWhatId, what);
        ::SetDlgItemTextW(dlg_, IDCANCEL, L"Cancel");
        // The note's line takes room only once there is a note.
        ::ShowWindow(::GetDlgItem(dlg_, kNoteId), SW_HIDE);
        CenterOn(dlg_, owner);
    }
    // EnableWindow returns nonzero when the window was already disabled, so the flag is true only
    // for an owner that took input. The destructor enables only that owner again and leaves an
    // owner that was already disabled as it was.
    if (owner_) ownerWasEnabled_ = !::EnableWindow(owner_, FALSE);
    // With no delay, showAt_ is the current time, so this call shows the window at once.
    if (delayMs <= 0) KeepGoing();
}

PrintProgress::~PrintProgress() {
    // The owner first, so the activation goes back to it and not to another program.
    if (owner_ && ownerWasEnabled_) ::EnableWindow(owner_, TRUE);
    if (dlg_) ::DestroyWindow(dlg_);
}

void PrintProgress::SetStatus(const std::string& status) {
    // Ignored after cancellation, so a late page count cannot overwrite "Cancelling...".
    if (dlg_ && !cancelled_) SetItemText(dlg_, kStatusId, status);
}

void PrintProgress::SetNote(const std::string& note) {
    if (!dlg_) return;
    HWND line = ::GetDlgItem(dlg_, kNoteId);
    SetItemText(dlg_, kNoteId, note);
    if (!::IsWindowVisible(line)) {
        // The button and the window's bottom move down by the note's line.
        RECT grow{0, 0, 0, kNoteTop - kStatusTop};
        ::MapDialogRect(dlg_, &grow);
        // MapDialogRect turns the 31 - 19 = 12 dialog units into pixels for the dialog's font. The
        // button's screen rectangle is then mapped into the dialog's client coordinates, which
        // SetWindowPos expects for a child window. This happens only for the first note; later
        // notes only replace the text.
        HWND button = ::GetDlgItem(dlg_, IDCANCEL);
        RECT b{}, w{};
        ::GetWindowRect(button, &b);
        ::MapWindowPoints(HWND_DESKTOP, dlg_, reinterpret_cast<POINT*>(&b), 2);
        ::SetWindowPos(button, nullptr, b.left, b.top + grow.bottom, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetWindowRect(dlg_, &w);
        ::SetWindowPos(dlg_, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + grow.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(line, SW_SHOWNA);
    }
    ShowNow();
}

void PrintProgress::Cancel(const std::string& note) {
    if (!dlg_) {
        cancelled_ = true;
        return;
    }
    // Marking first makes SetStatus ignore any later status text, and SetNote then shows the
    // window with the reason.
    MarkCancelled();
    SetNote(note);
}

void PrintProgress::MarkCancelled() {
    cancelled_ = true;
    ::EnableWindow(::GetDlgItem(dlg_, IDCANCEL), FALSE);
    ::SetDlgItemTextW(dlg_, kStatusId, L"Cancelling...");
}

void PrintProgress::ShowNow() {
    if (!::IsWindowVisible(dlg_)) ::ShowWindow(dlg_, SW_SHOW);
    ::UpdateWindow(dlg_);
}

bool PrintProgress::KeepGoing() {
    // The difference is cast to a signed int, so the wrap of GetTickCount does no harm. For
    // example, with showAt_ at 0x10 just after a wrap and the time at 0xFFFFFFF0 just before it,
    // the difference is -32 and the window keeps waiting.
    if (dlg_ && !::IsWindowVisible(dlg_) && static_cast<int>(::GetTickCount() - showAt_) >= 0)
        ShowNow();
    MSG msg;
    // The flag is tested before each message is taken, so a Cancel dispatched inside the loop
    // stops the loop at once.
    while (!cancelled_ && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The program is ending: the job stops, and the loop gets the request back.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled_ = true;
            break;
        }
        // IsDialogMessageW gives the dialog its keyboard handling, turning Escape into IDCANCEL; a
        // message it handles is not dispatched again.
        if (dlg_ && ::IsDialogMessageW(dlg_, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return !cancelled_;
}

INT_PTR CALLBACK PrintProgress::DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dlg, DWLP_USER, lp);
        ApplyThemeToWindow(dlg);
        return TRUE;
    }
    if (INT_PTR themed = 0; ThemedDialogMessage(msg, wp, lp, themed)) return themed;
    auto* self = reinterpret_cast<PrintProgress*>(::GetWindowLongPtrW(dlg, DWLP_USER));
    if (self && msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        // (The close box and Escape come as IDCANCEL too.)
        self->MarkCancelled();
        // The window is not closed here; it stays up, showing "Cancelling...", until the
        // destructor destroys it.
        return TRUE;
    }
    return FALSE;
}

} // namespace winui
