// Item drawing: every item in its category's colours and font styles, a cut item faded, the
// selected item with a focus rectangle, the item under the in-place editor left blank.
#include "listwindow/ListWindow.h"

#include "winui/GdiText.h"
#include "winui/Theme.h"

#include <windows.h>

namespace {

// Half of n rounded to the nearest whole number, halves to the even one.
int HalfToEven(int n) {
    int half = n / 2;
    return (n % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

struct ItemLook {
    HFONT font;
    COLORREF fore;
    COLORREF back;
    bool strike;
};

// The item's label cell: filled with the background, the text 2 pixels right of and 1 below the
// cell's corner, and the strike line across the text's width in the text colour.
void PaintLabel(HDC dc, const RECT& r, const std::string& text, const ItemLook& look) {
    HGDIOBJ oldFont = ::SelectObject(dc, look.font);
    ::SetBkColor(dc, look.back);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetTextColor(dc, look.fore);
    ::SetBkMode(dc, OPAQUE);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    winui::PaintText(dc, r.left + 2, r.top + 1, text);
    if (look.strike) {
        const SIZE size = winui::TextExtent(dc, text);
        const int y = r.top + 2 + HalfToEven(r.bottom - r.top);
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(DC_PEN));
        ::SetDCPenColor(dc, look.fore);
        ::MoveToEx(dc, r.left + 2, y, nullptr);
        ::LineTo(dc, r.left + 2 + size.cx, y); // the end point is not drawn
        ::SelectObject(dc, oldPen);
    }
    ::SelectObject(dc, oldFont);
}

} // namespace

void ListWindow::TreeDrawItem(winui::ItemDrawArgs& args) {
    // The editor stands on an empty row: its item is not drawn at all.
    if (Editing && EditIndex >= 0 && EditIndex < Tree.Count() &&
        args.node == Tree.NodeAt(EditIndex)) {
        args.defaultDraw = false;
        return;
    }
    args.defaultDraw = true;
    const bool postPaint = args.stage == winui::DrawStage::PostPaint;
    const RECT r = postPaint ? Tree.TextRect(args.node) : RECT{};
    // An item without a record (or with a number the table has no entry for) is left to the
    // control's own drawing.
    const core::TItemRec* rec = Tree.Record(args.node);
    const bool painted = rec && core::ValidCategory(rec->Category);
    if (painted) {
        const core::TCatRec& cat = Settings.Categories[static_cast<size_t>(rec->Category)];
        // The stored colours as the theme shows them; a cut item faded from the colour as shown,
        // so a system colour fades from its actual value.
        const core::ColorPair shown = winui::ShownCategoryColors(
            static_cast<core::Color>(winui::ToColorRef(cat.ForeColor)),
            static_cast<core::Color>(winui::ToColorRef(cat.BackColor)), Tree.CutMark(args.node));
        ItemLook look{
            itemFonts_.Get(Tree.GetFont(), Tree.Dpi(), cat.Bold, cat.Italic, cat.Underline),
            static_cast<COLORREF>(shown.fore), static_cast<COLORREF>(shown.back),
            cat.Strikethrough};
        // A contrast theme marks the selection with the system's highlight (the styles stay).
        if (args.selected && winui::CurrentTheme() == core::ThemeKind::Contrast) {
            look.fore = winui::ThemeColor(winui::ThemeRole::SelectedRowText);
            look.back = winui::ThemeColor(winui::ThemeRole::SelectedRow);
        }
        if (!postPaint) {
            // The control draws the item with these: never the highlight colours.
            args.textColor = look.fore;
            args.backColor = look.back;
            args.font = look.font;
        } else {
            // What the control drew is painted over; the strike line is ours alone. (Painting the
            // same in the pre-paint stage would only be covered by the control's drawing.)
            PaintLabel(args.dc, r, Tree.Text(args.node), look);
        }
    }
    // The selected item gets the dotted rectangle with or without the focus. An item left to the
    // control has the control's own rectangle while the tree has the focus: a second one, drawn
    // by inverting, would cancel it.
    if (postPaint && args.selected && (painted || !Tree.Focused())) ::DrawFocusRect(args.dc, &r);
}
