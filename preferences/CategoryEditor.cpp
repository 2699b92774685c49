// The Categories page of the preferences dialog: the nine categories of the working copy, and
// the preview drawing that both category boxes (CB1 here, CB2 on New Items) use.
#include "preferences/Unit2.h"

#include "listwindow/Unit1.h"

#include <cmath>

namespace {

constexpr int kLeft = 16;
constexpr int kRight = 232; // the column of the colour buttons and style boxes

COLORREF ToColorRef(core::Color c) {
    return static_cast<COLORREF>(c) & 0xFFFFFF;
}

} // namespace

void TForm2::CreateCategoryPage(winui::Panel& page) {
    HWND h = page.Handle();
    MakeHeading(CategoriesHeading, page, "Item Categories");
    MakeFieldLabel(SelectCategoryLabel, page, "Select category to edit", 48);
    winui::ComboBoxParams cp;
    cp.bounds = {kLeft, 66, 200, 300};
    cp.ownerDraw = true;
    CB1.Create(h, cp);
    CB1.OnDrawItem = [this](const winui::DrawItemArgs& a) { CB1DrawItem(CB1, a); };
    CB1.OnChange = [this] { CB1Change(); };

    MakeFieldLabel(EditNameLabel, page, "Edit Name:", 100);
    EditCatName.Create(h, {{kLeft, 118, 200, 21}, true, true, true, false, true});
    EditCatName.SetFont(dialogFont_);
    EditCatName.OnChange = [this] { EditCatNameChange(); };

    Button5.Create(h, "Font Color...", {kRight, 66, 125, 25});
    Button6.Create(h, "Background Color...", {kRight, 97, 125, 25});
    for (winui::Button* b : {&Button5, &Button6})
        b->SetFont(dialogFont_);
    Button5.OnClick = [this] { Button5Click(); };
    Button6.OnClick = [this] { Button6Click(); };

    struct Box {
        winui::CheckBox* box;
        const char* caption;
        void (TForm2::*click)();
    };
    const Box boxes[] = {{&CheckBox1, "Bold", &TForm2::CheckBox1Click},
                         {&CheckBox2, "Italic", &TForm2::CheckBox2Click},
                         {&CheckBox3, "Underline", &TForm2::CheckBox3Click},
                         {&CheckBox4, "Strikethrough", &TForm2::CheckBox4Click}};
    int top = 140;
    for (const Box& b : boxes) {
        b.box->Create(h, b.caption, {kRight, top, 125, 18});
        b.box->SetFont({dialogFont_.name, dialogFont_.size, true});
        b.box->OnClick = [this, f = b.click] { (this->*f)(); };
        top += 24;
    }
}

int TForm2::CurrentCategory() const {
    int row = CB1.ItemIndex();
    return row >= 0 && row < core::kCategoryCount ? row + 1 : 1;
}

void TForm2::CB1DrawItem(winui::ComboBox& box, const winui::DrawItemArgs& a) {
    if (a.index < 0 || a.index >= core::kCategoryCount) return;
    const core::TCatRec& cat = WorkCats[a.index + 1];
    HDC dc = a.dc;
    RECT r = a.rect;
    // 1. The background.
    HBRUSH back = ::CreateSolidBrush(ToColorRef(cat.BackColor));
    ::FillRect(dc, &r, back);
    ::DeleteObject(back);
    // 2. The box's font (the list font) with the category's styles; strikethrough is drawn.
    winui::FontSpec spec = box.GetFont();
    spec.bold = spec.bold || cat.Bold;
    spec.italic = spec.italic || cat.Italic;
    spec.underline = spec.underline || cat.Underline;
    winui::Font font(spec);
    ::SelectObject(dc, font.Handle());
    ::SetTextColor(dc, ToColorRef(cat.ForeColor));
    // 3. The name on the category's background.
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, ToColorRef(cat.BackColor));
    ::TextOutA(dc, r.left + 1, r.top + 1, cat.Name.c_str(), static_cast<int>(cat.Name.size()));
    // 4. A line through the name, in the text colour.
    if (cat.Strikethrough) {
        SIZE size{};
        ::GetTextExtentPoint32A(dc, cat.Name.c_str(), static_cast<int>(cat.Name.size()), &size);
        int y = r.top + 2 + static_cast<int>(std::nearbyint((r.bottom - r.top) / 2.0));
        HPEN pen = ::CreatePen(PS_SOLID, 1, ToColorRef(cat.ForeColor));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, r.left, y, nullptr);
        ::LineTo(dc, r.left + size.cx, y);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    if (a.focused) ::DrawFocusRect(dc, &r);
}

void TForm2::ShowCategory() {
    const core::TCatRec& cat = WorkCats[CurrentCategory()];
    bool was = updating_;
    updating_ = true;
    EditCatName.SetText(cat.Name);
    CheckBox1.SetChecked(cat.Bold);
    CheckBox2.SetChecked(cat.Italic);
    CheckBox3.SetChecked(cat.Underline);
    CheckBox4.SetChecked(cat.Strikethrough);
    updating_ = was;
}

void TForm2::CB1Change() {
    ShowCategory();
}

void TForm2::EditCatNameChange() {
    if (updating_) return;
    const int c = CurrentCategory();
    WorkCats[c].Name = EditCatName.Text();
    // The row's text too, for whoever reads the box rather than looks at it.
    CB1.SetItem(c - 1, WorkCats[c].Name);
    CB1.Invalidate();
    EnableApply();
}

void TForm2::PickCategoryColor(core::Color core::TCatRec::*field) {
    core::Color& color = WorkCats[CurrentCategory()].*field;
    std::optional<COLORREF> chosen =
        winui::dialogs().ColorDialog(ToColorRef(color), ColorDialog1Colors);
    KeepCustomColors();
    if (!chosen) return;
    color = static_cast<core::Color>(*chosen);
    CB1.Invalidate();
    EnableApply();
}

void TForm2::Button5Click() {
    PickCategoryColor(&core::TCatRec::ForeColor);
}

void TForm2::Button6Click() {
    PickCategoryColor(&core::TCatRec::BackColor);
}

void TForm2::StyleBoxClick(winui::CheckBox& box, bool core::TCatRec::*field) {
    if (updating_) return;
    WorkCats[CurrentCategory()].*field = box.Checked();
    CB1.Invalidate();
    EnableApply();
}

void TForm2::CheckBox1Click() {
    StyleBoxClick(CheckBox1, &core::TCatRec::Bold);
}
void TForm2::CheckBox2Click() {
    StyleBoxClick(CheckBox2, &core::TCatRec::Italic);
}
void TForm2::CheckBox3Click() {
    StyleBoxClick(CheckBox3, &core::TCatRec::Underline);
}
void TForm2::CheckBox4Click() {
    StyleBoxClick(CheckBox4, &core::TCatRec::Strikethrough);
}
