// The HTML Help viewer behind the application's help requests: HtmlHelpW of hhctrl.ocx, loaded when
// first needed, behind a seam tests can replace.
#pragma once

#include "winui/Common.h"

#include <string>
#include <vector>

namespace winui {

// One call of the viewer: HtmlHelpW(owner, file, command, data), the file named in UTF-8 here. A
// command whose data is a text takes it as UTF-16.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void Call(HWND owner, const std::string& file, UINT command, DWORD_PTR data) = 0;
};

// The viewer in use: the system's HTML Help viewer unless a test set another.
HelpViewer& helpViewer();
// Installs v (not owned); nullptr puts the real viewer back.
void SetHelpViewer(HelpViewer* v);

// HtmlHelpW of hhctrl.ocx, loaded at the first call. Without the library nothing is shown.
class HtmlHelpViewer : public HelpViewer {
public:
    void Call(HWND owner, const std::string& file, UINT command, DWORD_PTR data) override;
    // Closes every viewer window the program opened, if the viewer was ever loaded.
    void CloseAll();
};

// Records each call and shows nothing.
class RecordingHelpViewer : public HelpViewer {
public:
    struct Record {
        HWND owner;
        std::string file;
        UINT command;
        DWORD_PTR data;
    };
    void Call(HWND owner, const std::string& file, UINT command, DWORD_PTR data) override {
        calls.push_back({owner, file, command, data});
    }
    std::vector<Record> calls;
};

// The viewer command (HH_...) and data for a help request (HELP_...) and its data.
struct ViewerCommand {
    UINT command;
    DWORD_PTR data;
};
ViewerCommand ViewerCommandFor(UINT helpCommand, ULONG_PTR data);

// While it lives, every help request of the application goes to helpViewer(): the main form's
// window as owner, the application's help file, the command by ViewerCommandFor. Every request is
// reported handled. Made first at start-up, destroyed at the end.
class HtmlHelpRouting {
public:
    HtmlHelpRouting();
    ~HtmlHelpRouting();
    HtmlHelpRouting(const HtmlHelpRouting&) = delete;
    HtmlHelpRouting& operator=(const HtmlHelpRouting&) = delete;
};

} // namespace winui
