// Opening a text with its default action (ShellExecuteW), behind a seam tests can replace.
#pragma once

#include "winui/Common.h"

#include <string>
#include <vector>

namespace winui {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens text (a path, program, web address, "mailto:" link) with its default action; the
    // result is not reported.
    virtual void Open(HWND owner, const std::string& text) = 0;
};

// The shell in use: ShellExecuteW unless a test set another.
Shell& shell();
// Installs s (not owned); nullptr puts the real shell back.
void SetShell(Shell* s);

class WindowsShell : public Shell {
public:
    void Open(HWND owner, const std::string& text) override;
};

// Records what it was asked to open and opens nothing.
class RecordingShell : public Shell {
public:
    struct Call {
        HWND owner;
        std::string text;
    };
    void Open(HWND owner, const std::string& text) override { calls.push_back({owner, text}); }
    std::vector<Call> calls;
};

} // namespace winui
