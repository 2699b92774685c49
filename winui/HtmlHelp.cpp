#include "winui/HtmlHelp.h"

#include "winui/Application.h"
#include "winui/Form.h"
#include "winui/SystemLibrary.h"
#include "winui/Utf16.h"

#include <htmlhelp.h>

namespace winui {

namespace {

HelpViewer* g_viewer = nullptr;

HtmlHelpViewer& RealViewer() {
    static HtmlHelpViewer real;
    return real;
}

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// hhctrl.ocx's HtmlHelpW, from the system folder only (never a file of that name beside the
// program), loaded at the first call; nullptr when the library is missing.
HtmlHelpProc LoadedViewer(bool load) {
    static SystemFunction<HtmlHelpProc> viewer{L"hhctrl.ocx", "HtmlHelpW"};
    return load ? viewer.Get() : viewer.GetIfFound();
}

} // namespace

HelpViewer& helpViewer() {
    return g_viewer ? *g_viewer : RealViewer();
}

void SetHelpViewer(HelpViewer* v) {
    g_viewer = v;
}

void HtmlHelpViewer::Call(HWND owner, const std::string& file, UINT command, DWORD_PTR data) {
    if (HtmlHelpProc proc = LoadedViewer(true)) proc(owner, ToUtf16(file).c_str(), command, data);
}

void HtmlHelpViewer::CloseAll() {
    if (HtmlHelpProc proc = LoadedViewer(false)) proc(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

ViewerCommand ViewerCommandFor(UINT helpCommand, ULONG_PTR data) {
    switch (helpCommand) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
        return {HH_HELP_CONTEXT, data};
    case HELP_QUIT:
        return {HH_CLOSE_ALL, 0};
    case HELP_INDEX:
        return {HH_DISPLAY_TOC, 0};
    case HELP_FINDER:
        return {HH_DISPLAY_TOPIC, data};
    case HELP_KEY:
        return {HH_DISPLAY_INDEX, data};
    default:
        return {HH_DISPLAY_TOPIC, 0};
    }
}

HtmlHelpRouting::HtmlHelpRouting() {
    App().SetHelpHandler([](UINT command, ULONG_PTR data) {
        ViewerCommand vc = ViewerCommandFor(command, data);
        Form* main = App().MainForm();
        helpViewer().Call(main ? main->Handle() : nullptr, App().HelpFile(), vc.command, vc.data);
        return true;
    });
}

HtmlHelpRouting::~HtmlHelpRouting() {
    App().SetHelpHandler(nullptr);
    // The viewer's windows belong to this program: they close with it.
    RealViewer().CloseAll();
}

} // namespace winui
