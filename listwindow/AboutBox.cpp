#include "listwindow/AboutBox.h"

#include "listwindow/ListWindow.h"
#include "resources/resource.h"
#include "winui/Dpi.h"
#include "winui/GdiText.h"
#include "winui/Shell.h"
#include "winui/Theme.h"

#include <windows.h>

namespace {

// Gives the label this font, made smaller where a stand-in typeface (the named one is not on every
// computer) would not fit the text on one line of the label.
void SetFittingFont(winui::Label& label, winui::FontSpec font) {
    std::string text = label.Text();
    int width = label.Width();
    for (;; --font.size) {
        label.SetFont(font);
        HDC dc = ::GetDC(label.Handle());
        HGDIOBJ old = ::SelectObject(dc, label.FontHandle());
        const SIZE size = winui::TextExtent(dc, text);
        ::SelectObject(dc, old);
        ::ReleaseDC(label.Handle(), dc);
        if (size.cx <= width || font.size <= 6) return;
    }
}

} // namespace

AboutBox::AboutBox(ListWindow& listWindow) : listWindow_(listWindow) {}

AboutBox::~AboutBox() {
    if (Handle()) ::DestroyWindow(Handle());
}

void AboutBox::Create() {
    winui::FormParams p;
    p.caption = "About Tyvo To-do List";
    // A fixed dialog frame with only the close box.
    p.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    p.exStyle = WS_EX_DLGMODALFRAME;
    p.bounds = {0, 0, kClientWidth, kClientHeight};
    p.dialogKeys = true; // Tab moves between the two links
    Form::Create(p);

    HWND me = Handle();
    winui::FontSpec font; // "MS Sans Serif", 8 points: 11 pixels high
    Picture.Create(me, MAKEINTRESOURCEW(IDB_ABOUT), {16, 16});
    Picture.SetAccessibleName("Tyvo To-do List");

    MakerLabel.Create(me, "Quenby Software", {136, 16, 178, 35}, SS_LEFTNOWORDWRAP);

    WebSiteLink.Create(me, kWebSiteText, {136, 64, 178, 13}, SS_CENTER);
    WebSiteLink.SetFont(font);
    WebSiteLink.OnClick = [this] { WebSiteLinkClick(); };

    SupportLink.Create(me, kSupportAddress, {136, 88, 178, 13}, SS_CENTER);
    SupportLink.SetFont(font);
    SupportLink.OnClick = [this] { SupportLinkClick(); };

    VersionLabel.Create(me, "Tyvo To-do List   Version 1.5", {136, 124, 183, 16}, SS_CENTER);

    // Made at 96 DPI, then brought to the window's own.
    ApplyDpi(winui::SystemWindowDpi(me));
    SetLabelFonts();
    Centre();
    ThemeChanged();
    FormCreate();
}

void AboutBox::OnThemeChanged() {
    MakerLabel.SetTextColor(winui::ThemeColor(winui::ThemeRole::Heading));
    WebSiteLink.SetTextColor(winui::ThemeColor(winui::ThemeRole::Link));
    SupportLink.SetTextColor(winui::ThemeColor(winui::ThemeRole::Link));
}

void AboutBox::SetLabelFonts() {
    SetFittingFont(MakerLabel, {"Comic Sans MS", 18, true});   // 24 pixels high at 96 DPI
    SetFittingFont(VersionLabel, {"MS Sans Serif", 10, true}); // 13 pixels high at 96 DPI
}

void AboutBox::Centre() {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
    const RECT r = winui::WindowRectForClient({0, 0, Scale(kClientWidth), Scale(kClientHeight)},
                                              style, false, exStyle, Dpi());
    const int width = r.right - r.left, height = r.bottom - r.top;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetBounds({work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height});
}

void AboutBox::OnDpiChanged(int, int) {
    SetLabelFonts();
}

void AboutBox::FormCreate() {
    // Start-up with a preferences file: the preferences dialog opens on it, modally, before the
    // program's message loop runs.
    if (listWindow_.PendingPrefsFile) listWindow_.PreferencesClick();
}

void AboutBox::WebSiteLinkClick() {
    winui::shell().Open(Handle(), kWebSite);
}

void AboutBox::SupportLinkClick() {
    winui::shell().Open(Handle(), kSupportMail);
}

void AboutBox::OnShortCut(UINT key, bool& handled) {
    // A polished about box also closes with Escape.
    if (key == VK_ESCAPE) {
        Close();
        handled = true;
    }
}

LRESULT AboutBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r{};
        ::GetClientRect(Handle(), &r);
        ::FillRect(reinterpret_cast<HDC>(wp), &r, winui::ThemeBrush(winui::ThemeRole::Panel));
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        auto* label =
            dynamic_cast<winui::Label*>(winui::Control::FromHandle(reinterpret_cast<HWND>(lp)));
        ::SetTextColor(dc, label && label->TextColor() != CLR_INVALID
                               ? label->TextColor()
                               : winui::ThemeColor(winui::ThemeRole::PanelText));
        ::SetBkColor(dc, winui::ThemeColor(winui::ThemeRole::Panel));
        return reinterpret_cast<LRESULT>(winui::ThemeBrush(winui::ThemeRole::Panel));
    }
    default:
        return Form::WndProc(msg, wp, lp);
    }
}
