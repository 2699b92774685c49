// AboutBox: the about box. The maker, its web site and support address as links, the version.
// Made once at start-up and shown modally from the list window's Help menu and the tray menu.
#pragma once

#include "winui/Control.h"
#include "winui/Form.h"

#include <string>

class ListWindow;

// Quenby Software's addresses. They lie under example.com, a domain reserved for examples, until
// the maker has a site of its own.
inline const std::string kWebSiteText = "www.quenby.example.com";
inline const std::string kWebSite = "https://www.quenby.example.com";
inline const std::string kProductPage = kWebSite + "/tyvotodolist/";
inline const std::string kSupportAddress = "support@quenby.example.com";
inline const std::string kSupportMail = "mailto:" + kSupportAddress + "?subject=Tyvo To-do List";

class AboutBox : public winui::Form {
public:
    explicit AboutBox(ListWindow& listWindow);
    ~AboutBox() override;

    // Makes the (hidden) window and its controls, then runs FormCreate.
    void Create();

    winui::Image Picture;
    winui::Label MakerLabel;
    winui::LinkLabel WebSiteLink;
    winui::LinkLabel SupportLink;
    winui::Label VersionLabel; // product and version

    void WebSiteLinkClick();
    void SupportLinkClick();

    static constexpr int kClientWidth = 335;
    static constexpr int kClientHeight = 158;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnShortCut(UINT key, bool& handled) override;
    void OnDpiChanged(int oldDpi, int newDpi) override;
    void OnThemeChanged() override;

private:
    void FormCreate();
    // The maker and version in their fonts, each made smaller where it would not fit.
    void SetLabelFonts();
    // The box's size for its DPI, in the middle of the work area.
    void Centre();

    ListWindow& listWindow_;
};
