// Moving items in the list window: the menu items, toolbar buttons and keys that run the moves,
// the undo step each command takes, drops at each kind of point and what a drag shows. The rules
// of the moves themselves are the shared table's (MovingRules).
#include "ItemTreeConformance.h"
#include "ListWindowFixture.h"

#include <functional>

using namespace tyvo_test;

namespace {

// A and B with sub-items, then C.
const std::vector<Item> kList = {{0, "A"},    {1, "A1", 1}, {1, "A2", 4},
                                 {0, "B", 3}, {1, "B1"},    {0, "C", 9}};

} // namespace

class MovingTest : public ListWindowTest {
protected:
    // The window shown with kList, everything expanded, `selected` selected.
    ListWindow& Shown(const std::string& selected) {
        ListWindow& f = MakeWith(kList);
        f.Show();
        ::SetForegroundWindow(f.Handle());
        core::ExpandAll(f.Tree);
        f.Tree.Select(N(selected));
        Pump();
        return f;
    }
    core::Node N(const std::string& text) { return Find(form->Tree, text); }
    // A point in the middle of an item's row, dx pixels from the left of its label.
    POINT OnLabel(const std::string& text, int dx = 3) {
        RECT r = form->Tree.TextRect(N(text));
        return {r.left + dx, (r.top + r.bottom) / 2};
    }
    // A point in the empty area below the last item.
    POINT BelowLast() {
        RECT r = form->Tree.TextRect(N("C"));
        return {r.left, r.bottom + 3 * (r.bottom - r.top)};
    }
    // The outline of kList with one item's text changed.
    static std::string Edited(const std::string& text, const std::string& newText) {
        std::vector<Item> items = kList;
        for (Item& it : items)
            if (it.text == text) it.text = newText;
        return Outline(items);
    }
};

// Each way to run a command (menu item, toolbar button, key) commits the open edit, takes one
// undo step holding the committed text, and moves the selected item.
TEST_F(MovingTest, MenuButtonsAndKeysRunTheMovesAsOneUndoStepEach) {
    using Action = std::function<void(ListWindow&)>;
    auto menu = [](winui::MenuItem* ListWindow::*item) {
        return [item](ListWindow& f) { (f.*item)->Click(); };
    };
    auto button = [](winui::ToolButton* ListWindow::*b) {
        return [b](ListWindow& f) { (f.*b)->Click(); };
    };
    auto key = [](UINT vk) {
        return [vk](ListWindow&) { PressKey(::GetFocus(), vk, winui::kCtrl); };
    };
    const char* up = "B!\r\n\tB1\r\nA\r\n\tA1\r\n\tA2\r\nC\r\n";
    const char* down = "A\r\n\tA2\r\n\tA1!\r\nB\r\n\tB1\r\nC\r\n";
    const char* right = "A\r\n\tA1\r\n\tA2\r\n\tB!\r\n\t\tB1\r\nC\r\n";
    const char* left = "A\r\n\tA2\r\nA1!\r\nB\r\n\tB1\r\nC\r\n";
    const char* same = nullptr; // the list as it was, with the edit
    struct Case {
        const char* name;
        const char* selected;
        Action action;
        const char* outline;
    };
    const Case cases[] = {
        {"Move up", "B", menu(&ListWindow::MoveUpMenu), up},
        {"Move Item Up", "B", button(&ListWindow::MoveUpButton), up},
        {"Ctrl+Up", "B", key(VK_UP), up},
        {"Move down", "A1", menu(&ListWindow::MoveDownMenu), down},
        {"Move Item Down", "A1", button(&ListWindow::MoveDownButton), down},
        {"Ctrl+Down", "A1", key(VK_DOWN), down},
        {"Level ->", "B", menu(&ListWindow::LevelInMenu), right},
        {"Move Item Right", "B", button(&ListWindow::LevelInButton), right},
        {"Ctrl+Right", "B", key(VK_RIGHT), right},
        {"Level <-", "A1", menu(&ListWindow::LevelOutMenu), left},
        {"Move Item Left", "A1", button(&ListWindow::LevelOutButton), left},
        {"Ctrl+Left", "A1", key(VK_LEFT), left},
        {"Move up on the first item", "A", menu(&ListWindow::MoveUpMenu), same},
        {"Level <- on a top-level item", "C", key(VK_LEFT), same},
        {"Collapse All", "C", menu(&ListWindow::CollapseAllMenu), same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = Shown(c.selected);
        f.EditItemClick();
        f.ItemEditor.SetText(std::string(c.selected) + "!");
        ASSERT_EQ(f.History.UndoCount, 1);

        c.action(f);

        const std::string edited = Edited(c.selected, std::string(c.selected) + "!");
        EXPECT_FALSE(f.Editing);
        EXPECT_EQ(::GetFocus(), f.Tree.Handle()) << "the keys go on to the tree";
        EXPECT_EQ(Outline(f.Tree), c.outline ? c.outline : edited);
        EXPECT_EQ(f.Tree.Text(f.Tree.Selected()), std::string(c.selected) + "!");
        EXPECT_EQ(f.History.UndoCount, 2) << "one step for the edit, one for the command";
        f.UndoClick();
        EXPECT_EQ(Outline(f.Tree), edited);
    }
}

TEST_F(MovingTest, UndoAfterExpandAllOrCollapseAllBringsBackTheEarlierStates) {
    struct Case {
        winui::MenuItem* ListWindow::*menuItem;
        const char* after;
    };
    for (const Case& c :
         {Case{&ListWindow::ExpandAllMenu, "A B"}, Case{&ListWindow::CollapseAllMenu, ""}}) {
        form.reset();
        ListWindow& f = Shown("C");
        f.Tree.SetExpanded(N("A"), false); // by hand: no undo step
        ASSERT_EQ(ExpandedNodes(f.Tree), "B");
        (f.*c.menuItem)->Click();
        EXPECT_EQ(ExpandedNodes(f.Tree), c.after);
        EXPECT_EQ(f.History.UndoCount, 1);
        f.UndoClick();
        EXPECT_EQ(ExpandedNodes(f.Tree), "B");
        EXPECT_EQ(f.Tree.Text(f.Tree.Selected()), "C");
    }
}

// A drop at each kind of point of the tree: the hit test decides, every drop is one undo step.
TEST_F(MovingTest, DropsAtEachKindOfPoint) {
    using Point = std::function<POINT()>;
    const Point belowLast = [this] { return BelowLast(); };
    const Point indentOfA1 = [this] { return POINT{2, OnLabel("A1").y}; };
    const Point buttonOfB = [this] {
        POINT p = OnLabel("B", 0);
        p.x -= form->Tree.Indent() / 2 + 2;
        return p;
    };
    const Point rightOfA = [this] {
        RECT r = form->Tree.TextRect(N("A"));
        return POINT{r.right + 20, (r.top + r.bottom) / 2};
    };
    const Point outside = [this] { return POINT{-5, OnLabel("A").y}; };
    auto on = [this](const char* text) -> Point { return [this, text] { return OnLabel(text); }; };
    struct Case {
        const char* name;
        const char* selected;
        Point point;
        winui::HitArea area; // what the hit test makes of the point
        const char* outline; // nullptr: nothing moved
    };
    const Case cases[] = {
        {"on a label", "C", on("A1"), winui::HitArea::Item,
         "A\r\n\tA1\r\n\tC\r\n\tA2\r\nB\r\n\tB1\r\n"},
        {"on an indent", "C", indentOfA1, winui::HitArea::Indent,
         "A\r\n\tA1\r\n\tC\r\n\tA2\r\nB\r\n\tB1\r\n"},
        {"on an item with sub-items", "C", on("A"), winui::HitArea::Item,
         "A\r\n\tA1\r\n\tA2\r\nC\r\nB\r\n\tB1\r\n"},
        {"below the last item", "A1", belowLast, winui::HitArea::Below,
         "A\r\n\tA2\r\nB\r\n\tB1\r\nC\r\nA1\r\n"},
        {"on an expand button", "C", buttonOfB, winui::HitArea::Button, nullptr},
        {"right of a label", "C", rightOfA, winui::HitArea::Right, nullptr},
        {"outside the tree", "C", outside, winui::HitArea::Outside, nullptr},
        {"on its own sub-item", "A", on("A2"), winui::HitArea::Item, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = Shown(c.selected);
        POINT pt = c.point();
        ASSERT_EQ(f.Tree.HitTest(pt).area, c.area);

        f.TreeDragDrop(pt);

        EXPECT_EQ(Outline(f.Tree), c.outline ? c.outline : Outline(kList));
        EXPECT_EQ(f.Tree.Text(f.Tree.Selected()), c.selected);
        EXPECT_EQ(f.History.UndoCount, 1) << "every drop is an undo step";
        f.UndoClick();
        EXPECT_EQ(Outline(f.Tree), Outline(kList));
    }
    // With nothing selected a drop moves nothing, and is an undo step all the same.
    form.reset();
    ListWindow& f = Shown("C");
    f.Tree.Select(nullptr);
    f.TreeDragDrop(OnLabel("A1"));
    EXPECT_EQ(Outline(f.Tree), Outline(kList));
    EXPECT_EQ(f.History.UndoCount, 1);
}

// A real drag of A1 onto B, with keys pressed on the way: the dragged item is the one that moves.
TEST_F(MovingTest, ADropMovesTheDraggedItemWhateverKeysWerePressed) {
    for (UINT key : {0u, static_cast<UINT>(VK_DOWN), static_cast<UINT>(VK_HOME)}) {
        SCOPED_TRACE(key);
        form.reset();
        ListWindow& f = Shown("C");
        HWND tree = f.Tree.Handle();
        const POINT from = OnLabel("A1"), to = OnLabel("B");
        ::PostMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        if (key) {
            ::PostMessageW(tree, WM_KEYDOWN, key, 1);
            ::PostMessageW(tree, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
        }
        ::PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        // What the control sends once the button is pressed on A1 and the mouse moves.
        NMTREEVIEWW nm{};
        nm.hdr = {tree, 0, TVN_BEGINDRAGW};
        nm.itemNew.hItem = winui::TreeView::ToItem(N("A1"));
        nm.ptDrag = from;
        ::SendMessageW(f.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
        ASSERT_TRUE(PumpUntil([&] { return f.History.UndoCount == 1; })) << "no drop";
        EXPECT_EQ(Outline(f.Tree), "A\r\n\tA2\r\nB\r\n\tB1\r\nA1\r\nC\r\n");
        EXPECT_EQ(f.Tree.Text(f.Tree.Selected()), "A1");
    }
}

// While dragging, the pointer shows where a drop moves nothing and a mark shows where the item
// lands: above the item it goes before, or below the last item shown of the level it ends.
TEST_F(MovingTest, DragShowsWhereTheItemLands) {
    struct Case {
        const char* name;
        const char* selected;
        const char* over; // a label, or "" for the area below the last item
        bool dropsNothing;
        const char* mark; // text of the marked item, "" for none
        bool markAfter;
    };
    const Case cases[] = {
        {"item with a next sibling: above that sibling", "C", "A", false, "B", false},
        {"last sub-item: below it", "C", "B1", false, "B1", true},
        {"the last item: below it", "A1", "C", false, "C", true},
        {"below the last item: below the last item shown", "A1", "", false, "C", true},
        {"on itself", "B", "B", true, "", false},
        {"on its previous sibling", "A2", "A1", true, "", false},
    };
    ListWindow& f = Shown("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.Tree.Select(N(c.selected));
        POINT pt = *c.over ? OnLabel(c.over) : BelowLast();
        winui::DragFeedback fb = f.TreeDragOver(pt);
        EXPECT_EQ(fb.dropsNothing, c.dropsNothing);
        EXPECT_EQ(fb.mark ? f.Tree.Text(fb.mark) : "", c.mark);
        if (fb.mark) {
            EXPECT_EQ(fb.markAfter, c.markAfter);
        }
        EXPECT_EQ(f.History.UndoCount, 0) << "a drag only shows";
    }
}
