// TAboutForm: the about box. The maker, its web site and support address as links, the version.
// Made once at start-up and shown modally from the list window's Help menu and the tray menu.
#pragma once

#include "winui/Control.h"
#include "winui/Form.h"

#include <string>

class TForm1;

// Quenby Software's addresses. They lie under example.com, a domain reserved for examples, until
// the maker has a site of its own.
inline const std::string kWebSiteText = "www.quenby.example.com";
inline const std::string kWebSite = "https://www.quenby.example.com";
inline const std::string kProductPage = kWebSite + "/tyvotodolist/";
inline const std::string kSupportAddress = "support@quenby.example.com";
inline const std::string kSupportMail = "mailto:" + kSupportAddress + "?subject=Tyvo To-do List";

class TAboutForm : public winui::Form {
public:
    explicit TAboutForm(TForm1& listWindow);
    ~TAboutForm() override;

    // Makes the (hidden) window and its controls, then runs FormCreate.
    void Create();

    winui::Image Image1;
    winui::Label Label1;     // the maker
    winui::LinkLabel Label2; // the web site
    winui::LinkLabel Label3; // the support address
    winui::Label Label4;     // product and version

    void Label2Click();
    void Label3Click();

    static constexpr COLORREF kColor = 15528692; // RGB(244, 242, 236)
    static constexpr int kClientWidth = 335;
    static constexpr int kClientHeight = 158;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnShortCut(UINT key, bool& handled) override;

private:
    void FormCreate();

    TForm1& Form1;
    HBRUSH background_ = nullptr;
};
