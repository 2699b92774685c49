// The small window a long print job shows: what is printing, the page it is at, and Cancel.
#pragma once

#include "winui/Common.h"

#include <string>

namespace winui {

// A modeless window over its owner, made hidden and shown once the job has taken `delayMs`, so a
// short job never flashes it. The owner takes no input while it exists.
class PrintProgress {
public:
    PrintProgress(HWND owner, const std::string& caption, const std::string& what, int delayMs);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // The line under `what`: "Page 3 of 12". Kept as "Cancelling..." once cancelled.
    void SetStatus(const std::string& status);
    // A line of its own under the status, for what happens when the job is done; the window
    // shows at once.
    void SetNote(const std::string& note);
    // Cancels as the Cancel button does, the note saying why; the window shows at once.
    void Cancel(const std::string& note);
    // Lets the program's windows handle the messages waiting for them, showing the window once
    // its time has come. False once the user cancelled (Cancel, Escape, or closing the window).
    bool KeepGoing();

    HWND Handle() const { return dlg_; }
    bool Cancelled() const { return cancelled_; }

private:
    static INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
    void MarkCancelled();
    void ShowNow();
    HWND owner_ = nullptr;
    bool ownerWasEnabled_ = false;
    HWND dlg_ = nullptr;
    DWORD showAt_ = 0;
    bool cancelled_ = false;
};

} // namespace winui
