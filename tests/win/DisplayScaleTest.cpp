// The windows at every display scale: one layout audit over a table of windows and DPIs, and
// WM_DPICHANGED laying the list window and the preferences dialog out again.
#include "ListWindowFixture.h"

#include "listwindow/AboutBox.h"
#include "preferences/PreferencesDialog.h"
#include "winui/Dpi.h"
#include "winui/Utf16.h"

#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using tyvo_test::Item;
using tyvo_test::ListWindowTest;
using tyvo_test::MoveToDpi;
using tyvo_test::Pump;
using winui::Scale;

namespace {

std::string ClassOf(HWND h) {
    wchar_t cls[64] = {};
    ::GetClassNameW(h, cls, 64);
    return winui::ToUtf8(cls);
}

bool IsClass(HWND h, const wchar_t* name) {
    wchar_t cls[64] = {};
    ::GetClassNameW(h, cls, 64);
    return ::lstrcmpiW(cls, name) == 0;
}

// Shown when the window and every parent up to `top` have WS_VISIBLE (the windows are hidden).
bool Shown(HWND h, HWND top) {
    for (; h && h != top; h = ::GetParent(h))
        if (!(::GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE)) return false;
    return true;
}

RECT ScreenRect(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r;
}

RECT ClientScreenRect(HWND h) {
    RECT r{};
    ::GetClientRect(h, &r);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Describe(HWND h) {
    std::string text = winui::WindowText(h);
    return ClassOf(h) + (text.empty() ? "" : " \"" + text + "\"");
}

// The room a text needs in a window's own font: one line, or broken between words within width.
SIZE TextExtent(HWND h, const std::string& text, int width, UINT format) {
    HDC dc = ::GetDC(h);
    auto font = reinterpret_cast<HFONT>(::SendMessageW(h, WM_GETFONT, 0, 0));
    HGDIOBJ old =
        ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, width, 0};
    const std::wstring wide = winui::ToUtf16(text);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(h, dc);
    return {r.right, r.bottom};
}

// The line height of a window's font.
int LineHeight(HWND h) {
    return TextExtent(h, "Xg", 0, DT_SINGLELINE).cy;
}

// What does not fit in window h (laid out at dpi): its text in its own font, its rows.
void CheckText(HWND h, int dpi, std::vector<std::string>& faults) {
    RECT client{};
    ::GetClientRect(h, &client);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(h, GWL_STYLE));
    const std::string text = winui::WindowText(h);
    auto fault = [&](const std::string& what, SIZE need) {
        std::ostringstream s;
        s << Describe(h) << ": " << what << " needs " << need.cx << " x " << need.cy << ", has "
          << client.right << " x " << client.bottom;
        faults.push_back(s.str());
    };
    if (IsClass(h, L"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        if (text.empty() || type > SS_LEFTNOWORDWRAP) return; // pictures, frames, lines
        const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        const bool wraps = type != SS_LEFTNOWORDWRAP;
        const SIZE need =
            TextExtent(h, text, client.right, prefix | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        if (need.cx > client.right || need.cy > client.bottom) fault("its text", need);
    } else if (IsClass(h, L"Button")) {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) return;
        const SIZE line = TextExtent(h, text, 0, DT_SINGLELINE);
        int need = line.cx + Scale(8, dpi); // the edges and a little room
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
            type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE)
            need = line.cx + Scale(13 + 6, dpi); // the box and the gap to the text
        else if (auto* b = dynamic_cast<winui::BitButton*>(winui::Control::FromHandle(h)))
            need = b->IdealWidth(); // with the picture
        if (need > client.right || line.cy > client.bottom) fault("its caption", {need, line.cy});
    } else if (IsClass(h, L"Edit") || IsClass(h, L"msctls_hotkey32")) {
        const int line = LineHeight(h);
        if (line > client.bottom) fault("a line", {0, line});
    } else if (IsClass(h, L"ComboBox") || IsClass(h, L"ListBox")) {
        const bool combo = IsClass(h, L"ComboBox");
        const int rows =
            static_cast<int>(::SendMessageW(h, combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, 0, 0));
        const int line = LineHeight(h);
        if (line > rows) fault("a row", {0, line});
        const int count =
            static_cast<int>(::SendMessageW(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            ::SendMessageW(h, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            const std::string row = winui::ToUtf8(text);
            const SIZE need = TextExtent(h, row, 0, DT_SINGLELINE | DT_NOPREFIX);
            // A combo box's field leaves room for its button.
            const int room = client.right - (combo ? winui::SystemMetric(SM_CXVSCROLL, dpi) : 0);
            if (need.cx + Scale(2, dpi) > room) fault("row \"" + row + "\"", need);
        }
    }
}

// Every fault of the layout of top-level window `top` laid out at dpi: a text that does not fit
// its control, two shown siblings that overlap, a control outside its parent's client area.
std::vector<std::string> LayoutFaults(HWND top, int dpi) {
    std::vector<HWND> all;
    ::EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> shown;
    for (HWND h : all) {
        HWND parent = ::GetParent(h);
        // The parts of combo boxes and tree views are their own business.
        if (IsClass(parent, L"ComboBox") || IsClass(parent, WC_TREEVIEWW)) continue;
        if (Shown(h, top)) shown.push_back(h);
    }
    std::vector<std::string> faults;
    for (HWND h : shown) {
        const RECT r = ScreenRect(h), inside = ClientScreenRect(::GetParent(h));
        if (r.left < inside.left || r.top < inside.top || r.right > inside.right ||
            r.bottom > inside.bottom)
            faults.push_back(Describe(h) + ": outside its parent's client area");
        CheckText(h, dpi, faults);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (::GetParent(shown[i]) != ::GetParent(shown[j])) continue;
            const RECT a = ScreenRect(shown[i]), b = ScreenRect(shown[j]);
            RECT both{};
            if (::IntersectRect(&both, &a, &b))
                faults.push_back(Describe(shown[i]) + " overlaps " + Describe(shown[j]));
        }
    return faults;
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults)
        out += "\n  " + f;
    return out;
}

// The windows of the program, each page of the preferences dialog on its own.
enum class Window { List, General, Appearance, Categories, NewItems, SaveLoad, About };

const char* NameOf(Window w) {
    const char* const names[] = {"List",     "General",  "Appearance", "Categories",
                                 "NewItems", "SaveLoad", "About"};
    return names[static_cast<int>(w)];
}

class DisplayScaleTest : public ListWindowTest {
protected:
    void TearDown() override {
        about.reset();
        dialog.reset();
        ListWindowTest::TearDown();
    }
    ListWindow& MakeList() {
        return MakeWith({{0, "Shopping"}, {1, "Milk"}, {1, "Bread"}, {0, "Call the bank"}});
    }
    PreferencesDialog& MakeDialog() {
        ListWindow& f = MakeList();
        dialog = std::make_unique<PreferencesDialog>(f);
        dialog->Create();
        f.PreferencesForm = dialog.get();
        dialog->FormActivate();
        return *dialog;
    }
    AboutBox& MakeAbout() {
        about = std::make_unique<AboutBox>(MakeList());
        about->Create();
        return *about;
    }

    std::unique_ptr<PreferencesDialog> dialog;
    std::unique_ptr<AboutBox> about;
};

class LayoutAudit : public DisplayScaleTest,
                    public ::testing::WithParamInterface<std::tuple<Window, int>> {};

} // namespace

// Every window and page at 100, 125, 150 and 200 %: the texts fit, nothing overlaps or sticks
// out, and the pictures are the ones drawn for the scale.
TEST_P(LayoutAudit, TextsFitNothingOverlapsPicturesMatch) {
    const auto [window, dpi] = GetParam();
    winui::Form* form = nullptr;
    std::vector<std::pair<SIZE, SIZE>> pictures; // as shown, as drawn for dpi
    if (window == Window::List) {
        ListWindow& f = MakeList();
        form = &f;
        MoveToDpi(f, dpi);
        for (const auto& b : f.Toolbar.Buttons())
            pictures.push_back({b->PictureSize(), {Scale(20, dpi), Scale(20, dpi)}});
        EXPECT_EQ(f.Toolbar.Height(), Scale(30, dpi));
    } else if (window == Window::About) {
        AboutBox& a = MakeAbout();
        form = &a;
        MoveToDpi(a, dpi);
        pictures.push_back({a.Picture.PictureSize(), {Scale(108, dpi), Scale(125, dpi)}});
    } else {
        PreferencesDialog& d = MakeDialog();
        form = &d;
        const int page = static_cast<int>(window) - static_cast<int>(Window::General);
        d.PageList.SetItemIndex(page);
        d.PageListClick();
        MoveToDpi(d, dpi);
        for (winui::BitButton* b : {&d.SaveButton, &d.LoadButton, &d.ResetButton})
            pictures.push_back({b->PictureSize(), {Scale(16, dpi), Scale(16, dpi)}});
        EXPECT_EQ(d.PageList.ItemHeight(), Scale(35, dpi));
    }
    EXPECT_EQ(form->Dpi(), dpi);
    const std::vector<std::string> faults = LayoutFaults(form->Handle(), dpi);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
    for (const auto& [shown, drawn] : pictures) {
        EXPECT_EQ(shown.cx, drawn.cx);
        EXPECT_EQ(shown.cy, drawn.cy);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsAndScales, LayoutAudit,
                         ::testing::Combine(::testing::Values(Window::List, Window::General,
                                                              Window::Appearance,
                                                              Window::Categories, Window::NewItems,
                                                              Window::SaveLoad, Window::About),
                                            ::testing::Values(96, 120, 144, 192)),
                         [](const ::testing::TestParamInfo<std::tuple<Window, int>>& info) {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Moved to a monitor at 150 % and back: the list window takes the suggested size, its toolbar,
// rows and indent scale, and the selection, the top item and an open edit stay.
TEST_F(DisplayScaleTest, ListWindowLaysItselfOutAgainAndKeepsSelectionAndEdit) {
    ListWindow& f = MakeList();
    f.Tree.Select(f.Tree.NodeAt(2));
    f.EditItemClick();
    ASSERT_TRUE(f.Editing);
    f.ItemEditor.SetText("Brown bread");
    const int rows96 = TreeView_GetItemHeight(f.Tree.Handle());
    const int indent96 = f.Tree.Indent();
    const SIZE client96 = f.ClientSize();

    for (int dpi : {144, 96}) {
        SCOPED_TRACE(dpi);
        MoveToDpi(f, dpi);
        EXPECT_EQ(f.Dpi(), dpi);
        const SIZE client = f.ClientSize();
        EXPECT_NEAR(client.cx, Scale(client96.cx, dpi), 1);
        EXPECT_NEAR(client.cy, Scale(client96.cy, dpi), 1);
        EXPECT_EQ(f.Toolbar.Height(), Scale(30, dpi));
        EXPECT_EQ(f.Tree.Bounds().top, Scale(30, dpi));
        EXPECT_EQ(f.Tree.Width(), client.cx);
        EXPECT_NEAR(TreeView_GetItemHeight(f.Tree.Handle()), Scale(rows96, dpi), 2);
        EXPECT_NEAR(f.Tree.Indent(), Scale(indent96, dpi), 1);
        EXPECT_EQ(f.Tree.IndexOf(f.Tree.Selected()), 2);
        // The edit is still open, with what was typed, over its item's row.
        EXPECT_TRUE(f.Editing);
        EXPECT_EQ(f.ItemEditor.Text(), "Brown bread");
        const RECT row = f.Tree.TextRect(f.Tree.NodeAt(2));
        EXPECT_EQ(f.ItemEditor.Bounds().top, f.Tree.Bounds().top + row.top);
        EXPECT_EQ(f.ItemEditor.Bounds().left, f.Tree.Bounds().left + row.left);
    }
    f.CommitEdit();
    EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(2)), "Brown bread");
}

// The preferences dialog moved to 200 %: its frame, buttons and page list rows are twice their
// size, and its fonts are made at the new DPI.
TEST_F(DisplayScaleTest, PreferencesDialogLaysItselfOutAgain) {
    PreferencesDialog& d = MakeDialog();
    MoveToDpi(d, 192);
    const SIZE client = d.ClientSize();
    EXPECT_NEAR(client.cx, 2 * 543, 1);
    EXPECT_NEAR(client.cy, 2 * 400, 1);
    EXPECT_EQ(d.OkButton.Bounds(), (winui::Rect{544, 736, 150, 50}));
    EXPECT_EQ(d.PageList.ItemHeight(), 70);
    LOGFONTW lf{};
    ::GetObjectW(d.OkButton.FontHandle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, winui::FontHeight(8, 192));
    ::GetObjectW(d.PageList.FontHandle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, winui::FontHeight(12, 192));
}
