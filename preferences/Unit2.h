// TForm2: the preferences dialog. It shows the list window's preferences on five pages chosen
// from a page list, works on a copy, and hands the copy back on Apply. The category editor is in
// CategoryEditor.cpp, the Save / Load page in SaveLoad.cpp.
#pragma once

#include "core/PrefsFile.h"
#include "core/Records.h"
#include "winui/Control.h"
#include "winui/DialogControls.h"
#include "winui/Dialogs.h"
#include "winui/Form.h"

#include <functional>
#include <string>

class TForm1;

// What the dialog gets from the program that makes it.
struct PreferencesEnv {
    // The autorun rule on the two Run keys (the registry in the program): ticked, each value that
    // is missing or empty is written with the program's path; not ticked, both are deleted.
    std::function<void(bool enabled, const std::string& exePath)> applyAutoRun;
};

class TForm2 : public winui::Form {
public:
    explicit TForm2(TForm1& list, PreferencesEnv env = {});
    ~TForm2() override;

    // Makes the hidden dialog with its controls and runs FormCreate.
    void Create();

    // --- the frame ---
    winui::ListBox ListBox1; // the page list
    winui::Panel Panel1;
    winui::PageControl PageControl1;
    winui::Button HelpBtn, Button2 /* OK */, Button3 /* Cancel */, ApplyBtn;

    // --- General ---
    winui::Label GeneralHeading, ShortcutLabel, AutoSaveLabel;
    winui::HotKey HotKey1;
    winui::CheckBox CheckBoxAutoRun, CheckBoxEscape;
    winui::ComboBox CBAutoSave;

    // --- Appearance ---
    winui::Label AppearanceHeading, FontLabel, LabelFont, BackColorLabel;
    winui::Button Button1 /* Select Font */, ColorBtn, Button4 /* all backgrounds */;
    winui::Edit Edit1; // the list background's colour swatch

    // --- Categories: the category editor ---
    winui::Label CategoriesHeading, SelectCategoryLabel, EditNameLabel;
    winui::ComboBox CB1;
    winui::Edit EditCatName;
    winui::Button Button5 /* Font Color */, Button6 /* Background Color */;
    winui::CheckBox CheckBox1, CheckBox2, CheckBox3,
        CheckBox4; // Bold, Italic, Underline, Strikethrough

    // --- New Items ---
    winui::Label NewItemsHeading, DefaultTextLabel, DefaultCategoryLabel;
    winui::Edit EditDefaultNew;
    winui::ComboBox CB2;

    // --- Save / Load ---
    winui::BitButton SaveBtn, LoadBtn, BitBtn1 /* Reset */;

    // --- the pickers ---
    winui::FileDialogOptions OpenDialog1, SaveDialog1;
    winui::FontSpec FontDialog1;            // the font the font picker starts with
    winui::CustomColors ColorDialog1Colors; // shared by every colour choice in the dialog

    // The working copy of the category table, 1 to 9.
    core::CategoryTable WorkCats;

    // --- frame, General, Appearance, New Items ---
    void FormActivate();
    void ListBox1Click();
    void ListBox1DrawItem(const winui::DrawItemArgs& args);
    void Button1Click();
    void ColorBtnClick();
    void Button4Click();
    void EditDefaultNewChange();
    void ApplyBtnClick();
    void Button2Click();
    void Button3Click();
    void HelpBtnClick();

    // --- category editor ---
    // Draws row args.index of CB1 or CB2 as a preview of its category.
    void CB1DrawItem(winui::ComboBox& box, const winui::DrawItemArgs& args);
    void CB1Change();
    void EditCatNameChange();
    void Button5Click();
    void Button6Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();

    // --- Save / Load ---
    void SaveBtnClick();
    void LoadBtnClick();
    void LoadPrefsFile(const std::string& fileName);
    void ResetBtnClick();

    // What the dialog shows now, applied or not, as the values a preferences file holds.
    core::PrefsValues DialogValues() const;
    // The category on show in the category editor, 1 to 9.
    int CurrentCategory() const;
    // The auto-save row chosen: the selected row, else the row whose text was typed; -1 for none.
    int AutoSaveRow() const;
    // The help context of a page.
    static int HelpContextOf(int page);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnClose(winui::CloseAction& action) override;
    void OnShortCut(UINT key, bool& handled) override;

private:
    void FormCreate();
    void CreateFrame();
    void CreateGeneralPage(winui::Panel& page);
    void CreateAppearancePage(winui::Panel& page);
    void CreateCategoryPage(winui::Panel& page);
    void CreateNewItemsPage(winui::Panel& page);
    void CreateSaveLoadPage(winui::Panel& page);
    // A heading or a field label on a page.
    void MakeHeading(winui::Label& label, winui::Panel& page, const char* text);
    void MakeFieldLabel(winui::Label& label, winui::Panel& page, const char* text, int top);

    // The list font shown in LabelFont (caption by the font rule) and given to the font picker.
    void SetLabelFont(const winui::FontSpec& font);
    // CB1 and CB2 in the list font with the nine names, CB1 on category 1, rows one line high.
    void FillCategoryBoxes();
    void SetCategoryBoxFonts();
    // Places the controls below LabelFont, CB1 and CB2 after their heights changed.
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

    TForm1& list_;
    PreferencesEnv env_;
    winui::FontSpec dialogFont_{"MS Sans Serif", 8};
    bool updating_ = false;   // the program is putting values into the controls
    bool activeForm_ = false; // activation ran and no other window of ours was active since
    bool placed_ = false;     // creation put the dialog in its stored place
    HWND lastFocus_ = nullptr;
};
