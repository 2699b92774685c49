// The Categories page of the preferences dialog: the nine categories of the working copy, and
// the preview drawing that both category boxes (CategoryBox here, NewItemCategoryBox on New Items)
// use.
#include "preferences/PreferencesDialog.h"

#include "listwindow/ListWindow.h"
#include "winui/GdiText.h"
#include "winui/Theme.h"

#include <cmath>
#include <cstdio>

namespace {

// Left edge of the fields and the combo box; kRight is where the second column starts.
constexpr int kLeft = 16;
constexpr int kRight = 232; // the column of the colour buttons and style boxes

// Keeps only the low 24 bits, turning a stored colour into a plain RGB value for GDI.
COLORREF ToColorRef(core::Color c) {
    return static_cast<COLORREF>(c) & 0xFFFFFF;
}

} // namespace

// The combo box is owner-drawn through CategoryBoxDrawItem, and the four style boxes stand in
// kRight's column 24 pixels apart, at 140, 164, 188 and 212.
void PreferencesDialog::CreateCategoryPage(winui::Panel& page) {
    HWND h = page.Handle();
    MakeHeading(CategoriesHeading, page, "Item Categories");
    MakeFieldLabel(SelectCategoryLabel, page, "Select category to edit", 48);
    winui::ComboBoxParams cp;
    cp.bounds = {kLeft, 66, 200, 300};
    cp.ownerDraw = true;
    CategoryBox.Create(h, cp);
    CategoryBox.OnDrawItem = [this](const winui::DrawItemArgs& a) {
        CategoryBoxDrawItem(CategoryBox, a);
    };
    CategoryBox.OnChange = [this] { CategoryBoxChange(); };

    MakeFieldLabel(EditNameLabel, page, "Edit Name:", 100);
    // Only as wide as the field below it: the colour buttons are beside it.
    EditNameLabel.SetBounds({kLeft, 100, 200, 14});
    EditCatName.Create(h, {{kLeft, 118, 200, 21}, true, true, true, false, true});
    EditCatName.SetFont(dialogFont_);
    EditCatName.OnChange = [this] { EditCatNameChange(); };
    ContrastLabel.Create(h, "", {kLeft, 150, 200, 28});
    ContrastLabel.SetFont(dialogFont_);

    CategoryFontColorButton.Create(h, "Font Color...", {kRight, 66, 125, 25});
    CategoryBackColorButton.Create(h, "Background Color...", {kRight, 97, 125, 25});
    for (winui::Button* b : {&CategoryFontColorButton, &CategoryBackColorButton})
        b->SetFont(dialogFont_);
    CategoryFontColorButton.OnClick = [this] { CategoryFontColorClick(); };
    CategoryBackColorButton.OnClick = [this] { CategoryBackColorClick(); };

    struct Box {
        winui::CheckBox* box;
        const char* caption;
        void (PreferencesDialog::*click)();
    };
    const Box boxes[] = {
        {&BoldBox, "Bold", &PreferencesDialog::BoldClick},
        {&ItalicBox, "Italic", &PreferencesDialog::ItalicClick},
        {&UnderlineBox, "Underline", &PreferencesDialog::UnderlineClick},
        {&StrikethroughBox, "Strikethrough", &PreferencesDialog::StrikethroughClick}};
    int top = 140;
    for (const Box& b : boxes) {
        b.box->Create(h, b.caption, {kRight, top, 125, 18});
        b.box->SetFont({dialogFont_.name, dialogFont_.size, true});
        b.box->OnClick = [this, f = b.click] { (this->*f)(); };
        top += 24;
    }
}

// Rows count from 0 and categories from 1, so row 3 gives category 4. With no selection (-1) or a
// row out of range, the result is category 1.
int PreferencesDialog::CurrentCategory() const {
    int row = CategoryBox.ItemIndex();
    return row >= 0 && row < core::kCategoryCount ? row + 1 : 1;
}

// Rows outside the category range are not drawn, and WorkCats is indexed from 1.
void PreferencesDialog::CategoryBoxDrawItem(winui::ComboBox& box, const winui::DrawItemArgs& a) {
    if (a.index < 0 || a.index >= core::kCategoryCount) return;
    const core::TCatRec& cat = WorkCats[a.index + 1];
    HDC dc = a.dc;
    RECT r = a.rect;
    // The colours as the list shows them in the theme in force.
    const core::ColorPair shown =
        winui::ShownCategoryColors(ToColorRef(cat.ForeColor), ToColorRef(cat.BackColor), false);
    // 1. The background.
    HBRUSH back = ::CreateSolidBrush(ToColorRef(shown.back));
    ::FillRect(dc, &r, back);
    ::DeleteObject(back);
    // 2. The box's font (the list font) with the category's styles; strikethrough is drawn.
    winui::FontSpec spec = box.GetFont();
    // A style is added when either the box font or the category has it; neither can remove a
    // style.
    spec.bold = spec.bold || cat.Bold;
    spec.italic = spec.italic || cat.Italic;
    spec.underline = spec.underline || cat.Underline;
    winui::Font font(spec, box.Dpi());
    ::SelectObject(dc, font.Handle());
    ::SetTextColor(dc, ToColorRef(shown.fore));
    // 3. The name on the category's background.
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, ToColorRef(shown.back));
    winui::PaintText(dc, r.left + 1, r.top + 1, cat.Name);
    // 4. A line through the name, in the text colour.
    if (cat.Strikethrough) {
        const SIZE size = winui::TextExtent(dc, cat.Name);
        // The line sits 2 pixels below the middle of the row. A row 21 high gives nearbyint(10.5),
        // which rounds to even as 10, so y is top + 12. The line runs only as long as the name's
        // text.
        int y = r.top + 2 + static_cast<int>(std::nearbyint((r.bottom - r.top) / 2.0));
        HPEN pen = ::CreatePen(PS_SOLID, 1, ToColorRef(shown.fore));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, r.left, y, nullptr);
        ::LineTo(dc, r.left + size.cx, y);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    if (a.focused) ::DrawFocusRect(dc, &r);
}

// updating_ is restored to its earlier value rather than cleared, so a call made during an outer
// update keeps the flag set. While it is set, the change handlers do not write the controls back
// into WorkCats.
void PreferencesDialog::ShowCategory() {
    const core::TCatRec& cat = WorkCats[CurrentCategory()];
    bool was = updating_;
    updating_ = true;
    EditCatName.SetText(cat.Name);
    BoldBox.SetChecked(cat.Bold);
    ItalicBox.SetChecked(cat.Italic);
    UnderlineBox.SetChecked(cat.Underline);
    StrikethroughBox.SetChecked(cat.Strikethrough);
    updating_ = was;
    ShowContrast();
}

// The ratio is worked out from the stored colours, not the colours the theme shows. In a theme
// other than light the text says so. The "hard to read" check uses the unrounded ratio, while the
// shown value is cut down: 4.46 becomes floor(44.6) / 10 = 4.4.
void PreferencesDialog::ShowContrast() {
    const core::TCatRec& cat = WorkCats[CurrentCategory()];
    const double ratio = core::ContrastRatio(cat.ForeColor, cat.BackColor);
    const bool low = ratio < core::kLegibleContrast;
    char text[160];
    // Cut to one decimal, never rounded up: 4.46 is not shown as 4.5.
    std::snprintf(
        text, sizeof text, "Contrast %.1f:1%s%s", std::floor(ratio * 10) / 10,
        winui::CurrentTheme() == core::ThemeKind::Light ? "" : " in the light theme and in print",
        low ? " - hard to read (below 4.5:1)" : "");
    ContrastLabel.SetText(text);
    ContrastLabel.FitToText(EditCatName.Width());
    ContrastLabel.SetTextColor(
        winui::ThemeColor(low ? winui::ThemeRole::Warning : winui::ThemeRole::PanelText));
}

void PreferencesDialog::CategoryBoxChange() {
    ShowCategory();
}

void PreferencesDialog::EditCatNameChange() {
    if (updating_) return;
    const int c = CurrentCategory();
    WorkCats[c].Name = EditCatName.Text();
    // The row's text too, for whoever reads the box rather than looks at it.
    CategoryBox.SetItem(c - 1, WorkCats[c].Name);
    CategoryBox.Invalidate();
    EnableApply();
}

// The member pointer chooses the font colour or the background colour. The custom colours are kept
// even when the picker is cancelled, while a cancel leaves the category's colour unchanged.
void PreferencesDialog::PickCategoryColor(core::Color core::TCatRec::*field) {
    core::Color& color = WorkCats[CurrentCategory()].*field;
    std::optional<COLORREF> chosen =
        winui::dialogs().ColorDialog(ToColorRef(color), PickerCustomColors);
    KeepCustomColors();
    if (!chosen) return;
    color = static_cast<core::Color>(*chosen);
    CategoryBox.Invalidate();
    ShowContrast();
    EnableApply();
}

void PreferencesDialog::CategoryFontColorClick() {
    PickCategoryColor(&core::TCatRec::ForeColor);
}

void PreferencesDialog::CategoryBackColorClick() {
    PickCategoryColor(&core::TCatRec::BackColor);
}

// Ignored while ShowCategory fills the boxes. Otherwise the box's new state goes into the current
// category, and the combo box is redrawn.
void PreferencesDialog::StyleBoxClick(winui::CheckBox& box, bool core::TCatRec::*field) {
    if (updating_) return;
    WorkCats[CurrentCategory()].*field = box.Checked();
    CategoryBox.Invalidate();
    EnableApply();
}

void PreferencesDialog::BoldClick() {
    StyleBoxClick(BoldBox, &core::TCatRec::Bold);
}
void PreferencesDialog::ItalicClick() {
    StyleBoxClick(ItalicBox, &core::TCatRec::Italic);
}
void PreferencesDialog::UnderlineClick() {
    StyleBoxClick(UnderlineBox, &core::TCatRec::Underline);
}
void PreferencesDialog::StrikethroughClick() {
    StyleBoxClick(StrikethroughBox, &core::TCatRec::Strikethrough);
}
