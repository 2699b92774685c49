// The Save / Load page of the preferences dialog: saving what the dialog shows to a preferences
// file, loading one into the dialog, and putting the defaults in place.
#include "preferences/PreferencesDialog.h"

#include "core/Error.h"
#include "listwindow/ListWindow.h"
#include "resources/resource.h"
#include "winui/AnsiCodePage.h"
#include "winui/FileIO.h"
#include "winui/ProfileFile.h"

#include <algorithm>

namespace {

constexpr int kButtonWidth = 193;
constexpr int kButtonHeight = 25;
constexpr int kPictureGap = 8;

const char* const kNotPrefsFile =
    "\"%s\" is not a Tyvo To-do List preferences file: it holds no preferences. Nothing was "
    "loaded.";

} // namespace

void PreferencesDialog::CreateSaveLoadPage(winui::Panel& page) {
    HWND h = page.Handle();
    struct Def {
        winui::BitButton* button;
        std::string caption;
        int picture;
        void (PreferencesDialog::*click)();
    };
    const Def buttons[] = {
        {&SaveButton, "Save Preferences to File..." + std::string(11, ' '), IDB_SAVEPREFS,
         &PreferencesDialog::SavePrefsClick},
        {&LoadButton, "Load Preferences from File..." + std::string(8, ' '), IDB_LOADPREFS,
         &PreferencesDialog::LoadPrefsClick},
        {&ResetButton, "Reset all Preferences to Default...", IDB_RESETPREFS,
         &PreferencesDialog::ResetClick},
    };
    for (const Def& d : buttons) {
        d.button->Create(h, d.caption, {0, 0, kButtonWidth, kButtonHeight},
                         MAKEINTRESOURCEW(d.picture), kPictureGap);
        d.button->SetFont(dialogFont_);
        d.button->OnClick = [this, f = d.click] { (this->*f)(); };
    }
    LayoutSaveLoadPage();
}

void PreferencesDialog::LayoutSaveLoadPage() {
    winui::BitButton* const buttons[] = {&SaveButton, &LoadButton, &ResetButton};
    // One width for the three, wider than usual only where the font needs it; centred.
    int width = Scale(kButtonWidth);
    for (winui::BitButton* b : buttons)
        width = std::max(width, b->IdealWidth());
    RECT client{};
    ::GetClientRect(::GetParent(SaveButton.Handle()), &client);
    int top = Scale(40);
    for (winui::BitButton* b : buttons) {
        b->SetBounds({(client.right - width) / 2, top, width, Scale(kButtonHeight)});
        top += Scale(45);
    }
}

void PreferencesDialog::SavePrefsClick() {
    if (SavePrefsDialog.initialDir.empty())
        SavePrefsDialog.initialDir = list_.SaveListDialog.initialDir;
    std::optional<std::string> name = winui::dialogs().SaveFile(SavePrefsDialog);
    if (!name) return;
    SavePrefsDialog.fileName = *name;
    winui::ProfileFile file(*name);
    const core::PrefsValues values = DialogValues();
    // As always in the ANSI code page when every text fits it; otherwise in UTF-16.
    if (!core::PrefsFitCodePage(values, winui::AnsiCodePage())) file.KeepEveryCharacter();
    core::WritePrefs(file, values);
    file.Flush();
}

void PreferencesDialog::LoadPrefsClick() {
    if (OpenPrefsDialog.initialDir.empty())
        OpenPrefsDialog.initialDir = list_.OpenListDialog.initialDir;
    std::optional<std::string> name = winui::dialogs().OpenFile(OpenPrefsDialog);
    if (!name) return;
    OpenPrefsDialog.fileName = *name;
    LoadPrefsFile(*name);
}

void PreferencesDialog::LoadPrefsFile(const std::string& fileName) {
    // Any other file would fill the dialog with defaults, which OK would make the list's
    // preferences (every category "Not set", and the first-start step at the next start). Told
    // before anything changes.
    if (!winui::FileExists(fileName))
        throw core::Error(core::Format("Cannot open file \"%s\". %s", fileName.c_str(),
                                       winui::SystemErrorText(ERROR_FILE_NOT_FOUND).c_str()));
    winui::ProfileFile file(fileName);
    if (!core::HoldsPreferences(file))
        throw core::Error(core::Format(kNotPrefsFile, fileName.c_str()));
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
    ApplyButton.SetEnabled(true);
}

void PreferencesDialog::ResetClick() {
    if (winui::dialogs().MessageDlg("Are you sure you want to reset all Properties to default?",
                                    "Confirm", winui::MsgType::Confirmation,
                                    winui::MsgButtons::OKCancel) != winui::MsgResult::OK)
        return;
    winui::FontSpec regular = LabelFont.GetFont();
    regular.bold = regular.italic = regular.underline = regular.strikeout = false;
    LabelFont.SetFont(regular);
    ShowValues(core::ResetValues());
    ApplyButton.SetEnabled(true);
}
