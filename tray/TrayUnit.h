// TTrayForm: the hidden main form. Owns the tray icon and its menu, the global hot key, the
// single-instance check and the two registered messages through which other processes reach us.
#pragma once

#include "tray/TrayIcon.h"
#include "winui/Form.h"
#include "winui/Menu.h"

#include <string>

class TForm1;
class TAboutForm;
namespace core {
class SettingsStore;
}

class TTrayForm : public winui::Form {
public:
    TTrayForm(core::SettingsStore& store, std::string argument);
    ~TTrayForm() override;

    // Makes the hidden window and the icon, then runs FormCreate. Returns false when another
    // instance runs and this one must end (the user was warned, the other instance shown).
    bool Create();
    void SetListWindow(TForm1* form) { Form1 = form; }
    void SetPreferences(winui::Form* form) { Form2 = form; }
    void SetAboutBox(TAboutForm* form) { AboutForm = form; }

    TTrayIcon TrayIcon1;
    winui::PopupMenu PopupMenu1;
    winui::MenuItem *Display1 = nullptr, *Properties1 = nullptr, *About1 = nullptr,
                    *Exit1 = nullptr;
    UINT DisplayMsg = 0;
    UINT CloseMsg = 0;
    bool HotCtrl = true, HotShift = false, HotAlt = false;
    int HotVirtKey = 191;

    void TrayIcon1Click();
    void Properties1Click();
    void About1Click();
    void Exit1Click();

private:
    using ProcHook = winui::MemberProcHook<TTrayForm>;
    // The tray form's replacement window procedure: the hot key, the display and close requests,
    // and the end of the Windows session; every message then goes on to the previous procedure.
    LRESULT TrayWndProc(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp);

    bool FormCreate();
    // The list window's close query, then the end of the program.
    void CloseRequest();
    // Windows is ending the session: save as "Exit Completely" would, once.
    void SessionEnding();

    core::SettingsStore& store_;
    std::string argument_;
    TForm1* Form1 = nullptr;
    winui::Form* Form2 = nullptr;
    TAboutForm* AboutForm = nullptr;
    ProcHook hook_{*this, &TTrayForm::TrayWndProc};
    bool sessionSaved_ = false;
    bool closing_ = false; // a close request is being handled
};
