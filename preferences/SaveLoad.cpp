// The Save / Load page of the preferences dialog: saving what the dialog shows to a preferences
// file, loading one into the dialog, and putting the defaults in place.
#include "preferences/Unit2.h"

#include "listwindow/Unit1.h"
#include "resources/resource.h"
#include "winui/ProfileFile.h"

#include <algorithm>

namespace {

constexpr int kButtonWidth = 193;
constexpr int kButtonHeight = 25;
constexpr int kPictureGap = 8;

} // namespace

void TForm2::CreateSaveLoadPage(winui::Panel& page) {
    HWND h = page.Handle();
    struct Def {
        winui::BitButton* button;
        std::string caption;
        int picture;
        void (TForm2::*click)();
    };
    const Def buttons[] = {
        {&SaveBtn, "Save Preferences to File..." + std::string(11, ' '), IDB_SAVEPREFS,
         &TForm2::SaveBtnClick},
        {&LoadBtn, "Load Preferences from File..." + std::string(8, ' '), IDB_LOADPREFS,
         &TForm2::LoadBtnClick},
        {&BitBtn1, "Reset all Preferences to Default...", IDB_RESETPREFS, &TForm2::ResetBtnClick},
    };
    int width = kButtonWidth;
    for (const Def& d : buttons) {
        d.button->Create(h, d.caption, {0, 0, kButtonWidth, kButtonHeight},
                         MAKEINTRESOURCEA(d.picture), kPictureGap);
        d.button->SetFont(dialogFont_);
        d.button->OnClick = [this, f = d.click] { (this->*f)(); };
        width = std::max(width, d.button->IdealWidth());
    }
    // One width for the three, wider than usual only where the font needs it; centred.
    RECT client{};
    ::GetClientRect(h, &client);
    int top = 40;
    for (const Def& d : buttons) {
        d.button->SetBounds({(client.right - width) / 2, top, width, kButtonHeight});
        top += 45;
    }
}

void TForm2::SaveBtnClick() {
    if (SaveDialog1.initialDir.empty()) SaveDialog1.initialDir = list_.SaveDialog1.initialDir;
    std::optional<std::string> name = winui::dialogs().SaveFile(SaveDialog1);
    if (!name) return;
    SaveDialog1.fileName = *name;
    winui::ProfileFile file(*name);
    core::WritePrefs(file, DialogValues());
    file.Flush();
}

void TForm2::LoadBtnClick() {
    if (OpenDialog1.initialDir.empty()) OpenDialog1.initialDir = list_.OpenDialog1.initialDir;
    std::optional<std::string> name = winui::dialogs().OpenFile(OpenDialog1);
    if (!name) return;
    OpenDialog1.fileName = *name;
    LoadPrefsFile(*name);
}

void TForm2::LoadPrefsFile(const std::string& fileName) {
    winui::ProfileFile file(fileName);
    core::PrefsValues values = DialogValues();
    try {
        core::ReadPrefs(file, values);
    } catch (...) {
        // A malformed colour ends the load: what was read before it stays in the dialog (shown as
        // it is held), and Apply is left as it was.
        ShowValues(values);
        throw;
    }
    ShowValues(values);
    ApplyBtn.SetEnabled(true);
}

void TForm2::ResetBtnClick() {
    if (winui::dialogs().MessageDlg("Are you sure you want to reset all Properties to default?",
                                    "Confirm", winui::MsgType::Confirmation,
                                    winui::MsgButtons::OKCancel) != winui::MsgResult::OK)
        return;
    winui::FontSpec regular = LabelFont.GetFont();
    regular.bold = regular.italic = regular.underline = regular.strikeout = false;
    LabelFont.SetFont(regular);
    ShowValues(core::ResetValues());
    ApplyBtn.SetEnabled(true);
}
