// TrayWindow: the hidden main form. Owns the tray icon and its menu, the global hot key, the
// single-instance check and the two registered messages through which other processes reach us.
#pragma once

#include "listwindow/ListWindow.h"
#include "tray/TrayIcon.h"
#include "winui/Form.h"
#include "winui/GlobalHotKey.h"
#include "winui/Menu.h"

#include <string>

class AboutBox;
namespace core {
class SettingsStore;
}

class TrayWindow : public winui::Form {
public:
    TrayWindow(core::SettingsStore& store, std::string argument);
    ~TrayWindow() override;

    // Makes the hidden window and the icon, then runs FormCreate. Returns false when another
    // instance runs and this one must end (the user was warned, the other instance shown).
    bool Create();
    void SetListWindow(ListWindow* form) { listWindow_ = form; }
    void SetPreferences(winui::Form* form) { preferences_ = form; }
    void SetAboutBox(AboutBox* form) { aboutBox_ = form; }

    TrayIcon Icon;
    winui::PopupMenu TrayMenu;
    winui::MenuItem *DisplayMenu = nullptr, *PreferencesMenu = nullptr, *AboutMenu = nullptr,
                    *ExitMenu = nullptr;
    UINT DisplayMsg = 0;
    UINT CloseMsg = 0;
    bool HotCtrl = true, HotShift = false, HotAlt = false;
    int HotVirtKey = 191;
    // Identifier 1 on this window. While the system refuses it, the icon's tip says so.
    winui::GlobalHotKey HotKey;

    void IconClick();
    void PreferencesClick();
    void AboutClick();
    void ExitClick();

private:
    using ProcHook = winui::MemberProcHook<TrayWindow>;
    // The tray form's replacement window procedure: the hot key, the display and close requests,
    // and the end of the Windows session; every message then goes on to the previous procedure.
    LRESULT TrayWndProc(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp);

    bool FormCreate();
    // The icon's tip for the hot key as it stands.
    void UpdateToolTip();
    // The list window's close query, then the end of the program.
    void CloseRequest();
    // While the list window prints, the end of the program waits for its job, ending it as `how`
    // says; false when nothing prints and the program can end now.
    bool EndAfterPrinting(ListWindow::EndOfPrinting how);
    // Windows is ending the session: save as "Exit Completely" would, once.
    void SessionEnding();

    core::SettingsStore& store_;
    std::string argument_;
    ListWindow* listWindow_ = nullptr;
    winui::Form* preferences_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
    ProcHook hook_{*this, &TrayWindow::TrayWndProc};
    bool sessionSaved_ = false;
    bool closing_ = false; // a close request is being handled
};

// The tray icon's tip: the program's name, and a hot key that another program holds (empty:
// none). It always fits the tip's 62 characters.
std::string TrayToolTip(winui::ShortCut refusedHotKey);
