// PreferencesDialog: the preferences dialog. It shows the list window's preferences on five pages
// chosen from a page list, works on a copy, and hands the copy back on Apply. The category editor
// is in CategoryEditor.cpp, the Save / Load page in SaveLoad.cpp.
#pragma once

#include "core/PrefsFile.h"
#include "core/Records.h"
#include "winui/Control.h"
#include "winui/DialogControls.h"
#include "winui/Dialogs.h"
#include "winui/Form.h"

#include <functional>
#include <string>

class ListWindow;

// What the dialog gets from the program that makes it.
struct PreferencesEnv {
    // The autorun rule on the two Run keys (the registry in the program): ticked, each value that
    // is missing or empty is written with the program's path; not ticked, both are deleted.
    std::function<void(bool enabled, const std::string& exePath)> applyAutoRun;
};

class PreferencesDialog : public winui::Form {
public:
    explicit PreferencesDialog(ListWindow& list, PreferencesEnv env = {});
    ~PreferencesDialog() override;

    // Makes the hidden dialog with its controls and runs FormCreate.
    void Create();

    // --- the frame ---
    winui::ListBox PageList;
    winui::Panel PageFrame;
    winui::PageControl Pages;
    winui::Button HelpButton, OkButton, CancelButton, ApplyButton;

    // --- General ---
    winui::Label GeneralHeading, ShortcutLabel, AutoSaveLabel;
    winui::HotKey HotKeyField;
    // Beside the field, while another program holds the hot key: "Ctrl + / is in use by another
    // program". Hidden otherwise.
    winui::Label HotKeyStatus;
    winui::CheckBox CheckBoxAutoRun, CheckBoxEscape;
    winui::ComboBox CBAutoSave;

    // --- Appearance ---
    winui::Label AppearanceHeading, FontLabel, LabelFont, BackColorLabel;
    winui::Button SelectFontButton, BackColorButton, AllBackgroundsButton;
    winui::Edit BackColorSwatch; // the list background's colour swatch
    winui::Label ThemeLabel;
    // "Use the Windows setting", "Light", "Dark": the row is the stored core::ThemePreference.
    winui::ComboBox ThemeBox;

    // --- Categories: the category editor ---
    winui::Label CategoriesHeading, SelectCategoryLabel, EditNameLabel;
    winui::ComboBox CategoryBox;
    winui::Edit EditCatName;
    // The contrast ratio of the category's stored colours (the light theme's and the printed
    // ones), with a warning below 4.5:1.
    winui::Label ContrastLabel;
    winui::Button CategoryFontColorButton, CategoryBackColorButton;
    winui::CheckBox BoldBox, ItalicBox, UnderlineBox, StrikethroughBox;

    // --- New Items ---
    winui::Label NewItemsHeading, DefaultTextLabel, DefaultCategoryLabel;
    winui::Edit EditDefaultNew;
    winui::ComboBox NewItemCategoryBox;

    // --- Save / Load ---
    winui::BitButton SaveButton, LoadButton, ResetButton;

    // --- the pickers ---
    winui::FileDialogOptions OpenPrefsDialog, SavePrefsDialog;
    winui::FontSpec FontPickerFont;         // the font the font picker starts with
    winui::CustomColors PickerCustomColors; // shared by every colour choice in the dialog

    // The working copy of the category table, 1 to 9.
    core::CategoryTable WorkCats;

    // --- frame, General, Appearance, New Items ---
    void FormActivate();
    void PageListClick();
    void PageListDrawItem(const winui::DrawItemArgs& args);
    void SelectFontClick();
    void BackColorClick();
    void AllBackgroundsClick();
    void EditDefaultNewChange();
    // False when the hot key it applied cannot be registered (the user was warned; Apply stays
    // enabled so it can be tried again).
    bool ApplyClick();
    void OkClick();
    void CancelClick();
    void HelpClick();

    // --- category editor ---
    // Draws row args.index of CategoryBox or NewItemCategoryBox as a preview of its category.
    void CategoryBoxDrawItem(winui::ComboBox& box, const winui::DrawItemArgs& args);
    void CategoryBoxChange();
    void EditCatNameChange();
    void CategoryFontColorClick();
    void CategoryBackColorClick();
    void BoldClick();
    void ItalicClick();
    void UnderlineClick();
    void StrikethroughClick();

    // --- Save / Load ---
    void SavePrefsClick();
    void LoadPrefsClick();
    void LoadPrefsFile(const std::string& fileName);
    void ResetClick();

    // What the dialog shows now, applied or not, as the values a preferences file holds.
    core::PrefsValues DialogValues() const;
    // The category on show in the category editor, 1 to 9.
    int CurrentCategory() const;
    // The auto-save row chosen: the selected row, else the row whose text was typed; -1 for none.
    int AutoSaveRow() const;
    // The help context of a page.
    static int HelpContextOf(int page);
    // A colour as assistive technology reads it: "Red 255, green 255, blue 255".
    static std::string ColorDescription(COLORREF color);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnClose(winui::CloseAction& action) override;
    void OnShortCut(UINT key, bool& handled) override;
    void OnDpiChanged(int oldDpi, int newDpi) override;
    void OnThemeChanged() override;
    void ShowContrast();

private:
    void FormCreate();
    void CreateFrame();
    // Names every control for assistive technology that its own caption does not name.
    void NameControls();
    void CreateGeneralPage(winui::Panel& page);
    // The hot key status as the hot key stands, and the General page laid out around it.
    void ShowHotKeyStatus();
    void LayoutGeneralPage();
    void CreateAppearancePage(winui::Panel& page);
    void CreateCategoryPage(winui::Panel& page);
    void CreateNewItemsPage(winui::Panel& page);
    void CreateSaveLoadPage(winui::Panel& page);
    // The three Save / Load buttons one width, as wide as the widest caption needs, centred.
    void LayoutSaveLoadPage();
    // Buttons as wide as their captions need in the dialog's font at its DPI.
    void FitButtonWidths();
    // A heading or a field label on a page.
    void MakeHeading(winui::Label& label, winui::Panel& page, const char* text);
    void MakeFieldLabel(winui::Label& label, winui::Panel& page, const char* text, int top);

    // The list font shown in LabelFont (caption by the font rule) and given to the font picker.
    void SetLabelFont(const winui::FontSpec& font);
    // CategoryBox and NewItemCategoryBox in the list font with the nine names, CategoryBox on
    // category 1, rows one line high.
    void FillCategoryBoxes();
    void SetCategoryBoxFonts();
    // Places the controls below LabelFont, CategoryBox and NewItemCategoryBox after their heights
    // changed.
    void LayoutFontPages();
    // The category editor shows WorkCats[CurrentCategory()].
    void ShowCategory();
    // Puts values into the controls and WorkCats and brings the displays up to date.
    void ShowValues(const core::PrefsValues& values);
    // After a run of the colour picker: its custom colours become the list window's entries.
    void KeepCustomColors();
    // The colour picker for a colour of the category on show.
    void PickCategoryColor(core::Color core::TCatRec::*field);
    void StyleBoxClick(winui::CheckBox& box, bool core::TCatRec::*field);
    void EnableApply();
    bool IsOwnForm(HWND hwnd) const;

    ListWindow& list_;
    PreferencesEnv env_;
    winui::FontSpec dialogFont_{"MS Sans Serif", 8};
    bool updating_ = false;   // the program is putting values into the controls
    bool activeForm_ = false; // activation ran and no other window of ours was active since
    bool shownAnew_ = false;  // shown since the last activation (not back from another window)
    bool placed_ = false;     // creation put the dialog in its stored place
    HWND lastFocus_ = nullptr;
};
