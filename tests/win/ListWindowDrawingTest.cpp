// Item drawing in the list window: the tree rendered into a memory bitmap and its rows compared
// pixel by pixel with what each item should look like.
#include "ListWindowFixture.h"

#include <map>

using namespace tyvo_test;

namespace {

// A 32-bit top-down memory bitmap with a DC to draw into.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = ::CreateCompatibleDC(nullptr);
        bmp_ = ::CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = ::SelectObject(dc_, bmp_);
    }
    ~Canvas() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bmp_);
        ::DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        uint32_t v = static_cast<const uint32_t*>(bits_)[y * width_ + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

// The tree's client area as the tree paints it.
std::unique_ptr<Canvas> Render(const winui::TreeView& tree) {
    RECT c{};
    ::GetClientRect(tree.Handle(), &c);
    auto canvas = std::make_unique<Canvas>(c.right, c.bottom);
    ::SendMessageW(tree.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()),
                   PRF_CLIENT | PRF_ERASEBKGND);
    return canvas;
}

// The tree's font with these styles.
HFONT StyledFont(const winui::TreeView& tree, bool bold, bool italic, bool underline) {
    LOGFONTW lf{};
    ::GetObjectW(tree.FontHandle(), sizeof lf, &lf);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    return ::CreateFontIndirectW(&lf);
}

// Row of the strike line below the cell's top, for the heights a row can have.
const std::map<int, int> kStrikeRow = {{14, 9},  {15, 10}, {16, 10}, {17, 10}, {18, 11},
                                       {19, 12}, {20, 12}, {21, 12}, {22, 13}, {23, 14}};

struct Look {
    COLORREF fore, back;
    bool bold, italic, underline, strike;
};

// What a label cell of this size should show: the background, the text 2 right and 1 down, and
// the strike line across the text's width.
std::unique_ptr<Canvas> Expected(const winui::TreeView& tree, int width, int height,
                                 const std::string& text, const Look& look) {
    auto c = std::make_unique<Canvas>(width, height);
    HBRUSH back = ::CreateSolidBrush(look.back);
    RECT all{0, 0, width, height};
    ::FillRect(c->Dc(), &all, back);
    ::DeleteObject(back);
    HFONT font = StyledFont(tree, look.bold, look.italic, look.underline);
    HGDIOBJ old = ::SelectObject(c->Dc(), font);
    ::SetTextColor(c->Dc(), look.fore);
    ::SetBkColor(c->Dc(), look.back);
    ::SetBkMode(c->Dc(), OPAQUE);
    const std::wstring wide = winui::ToUtf16(text);
    ::TextOutW(c->Dc(), 2, 1, wide.c_str(), static_cast<int>(wide.size()));
    if (look.strike) {
        SIZE size{};
        ::GetTextExtentPoint32W(c->Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
        const int y = kStrikeRow.at(height);
        RECT line{2, y, 2 + size.cx, y + 1};
        HBRUSH pen = ::CreateSolidBrush(look.fore);
        ::FillRect(c->Dc(), &line, pen);
        ::DeleteObject(pen);
    }
    ::SelectObject(c->Dc(), old);
    ::DeleteObject(font);
    return c;
}

// How many pixels of the cell r in the picture differ from the expected cell.
int Differences(const Canvas& picture, const RECT& r, const Canvas& expected) {
    int n = 0;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (picture.At(r.left + x, r.top + y) != expected.At(x, y)) ++n;
    return n;
}

// How many pixels of r in the picture are not of this colour.
int PixelsNotOf(const Canvas& picture, const RECT& r, COLORREF color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (picture.At(x, y) != color) ++n;
    return n;
}

COLORREF Faded(core::Color c) {
    return static_cast<COLORREF>(core::FadeColor(c));
}

// The colour most pixels of r show.
COLORREF MostCommon(const Canvas& picture, const RECT& r) {
    std::map<COLORREF, int> counts;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ++counts[picture.At(x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// Whether r's outline is dotted: on each side some pixels are the inverse of the cell's colour.
bool HasFocusRectangle(const Canvas& picture, const RECT& r) {
    const COLORREF inverse = ~MostCommon(picture, r) & 0xFFFFFF;
    auto any = [&](int x0, int y0, int dx, int dy, int n) {
        for (int i = 0; i < n; ++i)
            if (picture.At(x0 + i * dx, y0 + i * dy) == inverse) return true;
        return false;
    };
    const int w = r.right - r.left, h = r.bottom - r.top;
    return any(r.left, r.top, 1, 0, w) && any(r.left, r.bottom - 1, 1, 0, w) &&
           any(r.left, r.top, 0, 1, h) && any(r.right - 1, r.top, 0, 1, h);
}

} // namespace

class DrawingTest : public ListWindowTest {
protected:
    // A window on a first start (so the default category table) whose list holds these items.
    ListWindow& MakeDefault(const std::vector<Item>& items) {
        WriteBytes(dir + "Start.tyl", ListBytes(items));
        store.SetString("CurrentFile", dir + "Start.tyl");
        return Make();
    }
    core::Node At(int i) const { return form->Tree.NodeAt(i); }
    RECT Cell(int i) const { return form->Tree.TextRect(At(i)); }
};

TEST_F(DrawingTest, EachItemShowsItsCategorysLook) {
    store.SetDword("FontSize", 12); // not the default size: the items keep the tree's font
    std::vector<Item> items;
    for (int c = 1; c <= 9; ++c)
        items.push_back({0, "Item of category " + std::to_string(c), c});
    // Letters outside the ANSI code page are drawn as themselves, not as "?".
    items[1].text += " \u017B\u00F3\u0142w \u039A\u03B1\u03BB\u03B7 \u65E5\u672C";
    items.push_back({0, "Cut urgent item", 1});
    items.push_back({0, "Cut done item", 4});
    items.push_back({0, "Every style", 9});
    ListWindow& f = MakeDefault(items);
    ASSERT_EQ(f.Settings.Categories[1].Name, "Urgent");
    core::TCatRec& all = f.Settings.Categories[9];
    all = {"All", 0x00336699, 0x00CCEEFF, true, true, true, true};
    f.Tree.SetCutMark(At(9), true);
    f.Tree.SetCutMark(At(10), true);
    ASSERT_EQ(f.Tree.Selected(), nullptr);

    const COLORREF urgentFore = RGB(255, 0, 0), urgentBack = 0xDAFCFB;
    const COLORREF doneFore = 0x808080, doneBack = 0xE9E9E9;
    const Look looks[] = {
        {urgentFore, urgentBack, true, false, false, false},
        {RGB(0, 0, 0), RGB(255, 255, 255), false, false, false, false},
        {0x808040, RGB(255, 255, 255), false, false, false, false},
        {doneFore, doneBack, false, false, false, true},
        {0x00FFFF, 0xC08000, true, false, false, false},
        {RGB(0, 0, 0), RGB(255, 255, 255), true, false, false, false},
        {RGB(0, 0, 0), RGB(255, 255, 255), false, true, false, false},
        {RGB(0, 0, 255), RGB(255, 255, 255), false, false, false, false},
        {0x00336699, 0x00CCEEFF, true, true, true, true}, // category 9 changed to every style
        {Faded(static_cast<core::Color>(urgentFore)), Faded(static_cast<core::Color>(urgentBack)),
         true, false, false, false},
        {Faded(static_cast<core::Color>(doneFore)), Faded(static_cast<core::Color>(doneBack)),
         false, false, false, true},
        {0x00336699, 0x00CCEEFF, true, true, true, true},
    };
    auto picture = Render(f.Tree);
    for (int i = 0; i < f.Tree.Count(); ++i) {
        SCOPED_TRACE(f.Tree.Text(At(i)));
        RECT r = Cell(i);
        ASSERT_TRUE(kStrikeRow.count(r.bottom - r.top)) << "row height " << r.bottom - r.top;
        auto expected =
            Expected(f.Tree, r.right - r.left, r.bottom - r.top, f.Tree.Text(At(i)), looks[i]);
        EXPECT_EQ(Differences(*picture, r, *expected), 0);
        EXPECT_FALSE(HasFocusRectangle(*picture, r));
        // The tree made the cell for the item's font: nothing of the text lies beyond it.
        EXPECT_EQ(
            PixelsNotOf(*picture, {r.right, r.top, r.right + 30, r.bottom}, f.Tree.BackColor()), 0);
    }
    // The fade of the cut items is the one of the cut rules: halfway to white.
    EXPECT_EQ(looks[9].fore, RGB(255, 128, 128));
    EXPECT_EQ(looks[10].back, 0xF4F4F4u);
}

TEST_F(DrawingTest, TheStrikeLineLiesByTheRowHeight) {
    ListWindow& f = MakeDefault({{0, "Done and dusted", 4}});
    // Rows of any height, odd ones too.
    ::SetWindowLongPtrW(f.Tree.Handle(), GWL_STYLE,
                        ::GetWindowLongPtrW(f.Tree.Handle(), GWL_STYLE) | TVS_NONEVENHEIGHT);
    std::set<int> heights;
    for (int itemHeight = 14; itemHeight <= 22; ++itemHeight) {
        ::SendMessageW(f.Tree.Handle(), TVM_SETITEMHEIGHT, itemHeight, 0);
        RECT r = Cell(0);
        const int h = r.bottom - r.top;
        if (!kStrikeRow.count(h)) continue;
        heights.insert(h);
        SCOPED_TRACE("row height " + std::to_string(h));
        auto picture = Render(f.Tree);
        auto expected = Expected(f.Tree, r.right - r.left, h, "Done and dusted",
                                 {0x808080, 0xE9E9E9, false, false, false, true});
        EXPECT_EQ(Differences(*picture, r, *expected), 0);
    }
    EXPECT_GE(heights.size(), 4u) << "the item heights gave too few row heights";
}

TEST_F(DrawingTest, TheSelectedItemKeepsItsColoursAndHasAFocusRectangle) {
    ListWindow& f =
        MakeDefault({{0, "Urgent thing", 1}, {0, "Without a record", 1}, {0, "Other", 2}});
    f.Tree.SetRecord(At(1), nullptr);
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "tree focused" : "tree not focused");
        if (focused) {
            f.Show();
            f.Tree.SetFocus();
            Pump();
            ASSERT_TRUE(f.Tree.Focused());
        }
        f.Tree.Select(At(0));
        // What the tree is told to draw the selected item with: never the highlight colours.
        winui::ItemDrawArgs pre;
        pre.node = At(0);
        pre.selected = true;
        pre.textColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        pre.backColor = ::GetSysColor(COLOR_HIGHLIGHT);
        f.TreeDrawItem(pre);
        EXPECT_EQ(pre.textColor, RGB(255, 0, 0));
        EXPECT_EQ(pre.backColor, 0xDAFCFBu);
        EXPECT_NE(pre.font, nullptr);
        EXPECT_TRUE(pre.defaultDraw);

        auto picture = Render(f.Tree);
        RECT r = Cell(0);
        EXPECT_EQ(MostCommon(*picture, r), 0xDAFCFBu) << "the category's background";
        EXPECT_TRUE(HasFocusRectangle(*picture, r));
        EXPECT_FALSE(HasFocusRectangle(*picture, Cell(2)));

        // An item without a record is drawn by the tree itself, selected as the tree shows it,
        // and has the rectangle too.
        f.Tree.Select(At(1));
        picture = Render(f.Tree);
        EXPECT_TRUE(HasFocusRectangle(*picture, Cell(1)));
        EXPECT_FALSE(HasFocusRectangle(*picture, Cell(0)));
    }
}

TEST_F(DrawingTest, TheItemUnderTheEditorIsNotDrawn) {
    ListWindow& f = MakeDefault({{0, "Above", 1}, {0, "Edited", 1}, {0, "Below", 1}});
    const COLORREF treeBack = f.Tree.BackColor();
    f.Tree.Select(At(1));
    f.EditItemClick();
    ASSERT_TRUE(f.Editing);
    auto picture = Render(f.Tree);
    EXPECT_EQ(PixelsNotOf(*picture, Cell(1), treeBack), 0);
    for (int i : {0, 2})
        EXPECT_EQ(MostCommon(*picture, Cell(i)), 0xDAFCFBu) << i;

    f.CommitEdit();
    picture = Render(f.Tree);
    EXPECT_EQ(MostCommon(*picture, Cell(1)), 0xDAFCFBu);
}

TEST_F(DrawingTest, ItemsWithoutARecordOrWithABadNumberAreLeftToTheTree) {
    ListWindow& f = MakeDefault({{0, "Same text", 1}, {0, "Same text", 1}, {0, "Same text", 1}});
    f.Tree.SetRecord(At(1), nullptr);
    f.Tree.Record(At(2))->Category = 12; // as nothing but a damaged list could give
    // Not drawn in the look of new items' category either.
    ASSERT_EQ(f.Settings.NewItemPriority, 2);
    f.Settings.Categories[2].BackColor = 0x00FF00;
    auto picture = Render(f.Tree);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        RECT r = Cell(i);
        EXPECT_EQ(MostCommon(*picture, r), f.Tree.BackColor());
        const int area = (r.right - r.left) * (r.bottom - r.top);
        EXPECT_GT(area - PixelsNotOf(*picture, r, ::GetSysColor(COLOR_WINDOWTEXT)), 0)
            << "text in the tree's own colour";
    }
    EXPECT_EQ(MostCommon(*picture, Cell(0)), 0xDAFCFBu);
}
