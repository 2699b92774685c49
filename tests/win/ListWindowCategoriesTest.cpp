// Category commands in the list window: the two category menus' captions, visibility and check
// marks, choosing a category by menu, key and context menu, and the right button in the tree.
#include "ListWindowFixture.h"

#include "core/Moving.h"

using namespace tyvo_test;
using winui::MenuItem;

namespace {

// A with two sub-items, then B; categories 1, 4, 5 and 3.
const std::vector<Item> kList = {{0, "A", 1}, {1, "A1", 4}, {1, "A2", 5}, {0, "B", 3}};

// What the menu shows for an item: -1 when it is not in its menu, else whether it is checked.
int ShownCheck(const MenuItem& item) {
    // GetMenuState gives (UINT)-1 when the command id is not in that menu. The tests expect -1 for
    // a hidden category, so a hidden item is taken out of its menu rather than only flagged.
    UINT state = ::GetMenuState(item.ParentMenu(), item.CommandId(), MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1)) return -1;
    return (state & MF_CHECKED) ? 1 : 0;
}

// Reads the text as the menu itself holds it, including any tab and shortcut part that Caption()
// leaves off. Text beyond 127 characters is cut by GetMenuStringW.
std::string ShownText(const MenuItem& item) {
    wchar_t text[128] = {};
    ::GetMenuStringW(item.ParentMenu(), item.CommandId(), text, 128, MF_BYCOMMAND);
    return winui::ToUtf8(text);
}

// The categories whose item is checked in one of the two menus, as digits ("" for none).
std::string Checked(const std::array<MenuItem*, 10>& items) {
    // Index 0 of the array is never read. n runs from 1, so each checked category adds one digit;
    // with 3 and 7 checked the result is "37".
    std::string out;
    for (int n = 1; n <= core::kCategoryCount; ++n)
        if (items[n]->Checked()) out += static_cast<char>('0' + n);
    return out;
}

// Opens the tree's context menu with `open` and closes it once it shows; returns the context
// menu's check marks as they showed ("" when the menu never opened).
std::string MarksShownByTheContextMenu(ListWindow& f, const std::function<void()>& open) {
    // A popup menu runs its own modal loop inside `open`, so it can only be inspected from a timer
    // firing in that loop. "#32768" is the system's popup menu class. EndMenu lets `open` return,
    // and `shown` stays "" if the timer never saw a menu.
    std::string shown;
    winui::Timer closer;
    closer.SetInterval(20);
    closer.OnTimer = [&] {
        if (!::FindWindowW(L"#32768", nullptr)) return;
        shown = "open:";
        for (int n = 1; n <= core::kCategoryCount; ++n)
            if (ShownCheck(*f.ContextCategoryMenu[n]) == 1) shown += static_cast<char>('0' + n);
        ::EndMenu();
    };
    // Enabled before `open`, since nothing else would end the menu's loop.
    closer.SetEnabled(true);
    open();
    // Runs any messages `open` left queued, such as a posted button-up.
    Pump();
    closer.SetEnabled(false);
    return shown;
}

} // namespace

class CategoriesTest : public ListWindowTest {
protected:
    // Every item is expanded so each has a row on screen for TextRect and mouse clicks. The window
    // is brought to the foreground and the tree focused so that pressed keys reach the tree.
    ListWindow& Shown(const std::vector<Item>& items) {
        ListWindow& f = MakeWith(items);
        core::ExpandAll(f.Tree);
        f.Show();
        ::SetForegroundWindow(f.Handle());
        f.Tree.SetFocus();
        Pump();
        return f;
    }
    // NodeAt counts in tree order: for kList, 0 is A, 1 is A1, 2 is A2 and 3 is B. CategoryAt
    // dereferences the record unchecked, so it must only be used on items that have one.
    core::Node At(int i) const { return form->Tree.NodeAt(i); }
    int CategoryAt(int i) const { return form->Tree.Record(At(i))->Category; }
    void Select(int i) { form->Tree.Select(At(i)); }
};

TEST_F(CategoriesTest, MenuCaptionsAndVisibilityFollowTheNames) {
    const std::pair<int, const char*> names[] = {
        {1, "Urgent"}, {2, ""}, {3, "(hidden)"}, {4, "Done"}, {5, " (shown)"},
    };
    for (auto [n, name] : names)
        store.SetString("Name" + std::to_string(n), name);
    ListWindow& f = Make();
    for (auto [n, name] : names) {
        SCOPED_TRACE(name);
        // Only the first character decides. An empty name or one starting with '(' hides the item,
        // while " (shown)" starts with a space and shows.
        const bool shown = *name != '\0' && *name != '(';
        for (MenuItem* item : {f.CategoryMenu[n], f.ContextCategoryMenu[n]}) {
            EXPECT_EQ(item->Visible(), shown);
            EXPECT_EQ(ShownCheck(*item), shown ? 0 : -1);
            if (shown) {
                EXPECT_EQ(item->Caption(), name);
            }
        }
        if (shown) {
            // The main menu adds a tab and the Ctrl+n shortcut to the name; the context menu shows
            // the name alone.
            EXPECT_EQ(ShownText(*f.CategoryMenu[n]), name + std::string("\tCtrl+") + char('0' + n));
            EXPECT_EQ(ShownText(*f.ContextCategoryMenu[n]), name);
        }
    }
    // Unnamed categories read as "Not set".
    EXPECT_EQ(f.CategoryMenu[9]->Caption(), "Not set");
    EXPECT_TRUE(f.CategoryMenu[9]->Visible());
    // The 7 is what is left in each menu once the hidden categories 2 and 3 are taken out.
    EXPECT_EQ(::GetMenuItemCount(f.CategoryMenu[1]->ParentMenu()), 7);
    EXPECT_EQ(::GetMenuItemCount(f.ContextMenu.Handle()), 7);

    // Renamed (as the preferences dialog does), the items show again in their place.
    f.Settings.Categories[3].Name = "Back";
    f.Settings.Categories[4].Name = "(gone)";
    for (int n : {3, 4}) {
        // Both menus are refreshed, because the renamed settings alone do not change the items.
        f.SetPriorityMenuItem(*f.CategoryMenu[n], n);
        f.SetPriorityMenuItem(*f.ContextCategoryMenu[n], n);
    }
    EXPECT_EQ(ShownText(*f.CategoryMenu[3]), "Back\tCtrl+3");
    // The item for category 3 goes back at position 1, right after category 1, because category 2
    // is still hidden.
    EXPECT_EQ(::GetMenuItemID(f.ContextMenu.Handle(), 1), f.ContextCategoryMenu[3]->CommandId());
    EXPECT_EQ(ShownCheck(*f.ContextCategoryMenu[4]), -1);
}

// Undo steps add up across the cases. Each key that acts adds one, and a key that is ignored
// leaves the count, the category and the check mark as they were.
TEST_F(CategoriesTest, KeysGiveTheCategoryAlsoWhenItsMenuItemIsHidden) {
    store.SetString("Name3", "(hidden)");
    ListWindow& f = Shown(kList);
    ASSERT_FALSE(f.CategoryMenu[3]->Visible());
    // B, index 3, starts with category 3.
    Select(3);
    struct Case {
        UINT key;
        unsigned mods;
        int category; // afterwards
        int undoSteps;
    };
    const Case cases[] = {
        {'3', winui::kCtrl, 3, 1}, // hidden, still works
        {'7', winui::kCtrl, 7, 2},
        {VK_NUMPAD3, winui::kCtrl, 3, 3}, // the keypad too
        {VK_NUMPAD9, winui::kCtrl, 9, 4},
        {VK_NUMPAD5, winui::kCtrl | winui::kShift, 9, 4}, // only Ctrl alone
        {VK_NUMPAD5, winui::kCtrl | winui::kAlt, 9, 4},
        {VK_NUMPAD5, winui::kNoMods, 9, 4},
        {'5', winui::kNoMods, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " mods " + std::to_string(c.mods));
        PressKey(f.Tree.Handle(), c.key, c.mods);
        EXPECT_EQ(CategoryAt(3), c.category);
        EXPECT_EQ(f.History.UndoCount, c.undoSteps);
        // After a key, the main menu's mark is already set, with no wait for the selection delay.
        EXPECT_EQ(Checked(f.CategoryMenu), std::to_string(c.category));
    }
}

// While editing, Ctrl plus a keypad digit stays with the edit control. Ctrl plus a top-row digit
// commits the typed text first and then sets the category.
TEST_F(CategoriesTest, CtrlKeypadInTheEditorIsLeftToTheEditor) {
    ListWindow& f = Shown(kList);
    Select(3);
    f.EditItemClick();
    ASSERT_TRUE(f.Editing);
    PressKey(f.ItemEditor.Handle(), VK_NUMPAD2, winui::kCtrl);
    EXPECT_TRUE(f.Editing);
    EXPECT_EQ(CategoryAt(3), 3);
    // Ctrl+digit is a menu key: it commits the edit and acts.
    f.ItemEditor.SetText("Typed");
    PressKey(f.ItemEditor.Handle(), '2', winui::kCtrl);
    EXPECT_FALSE(f.Editing);
    EXPECT_EQ(f.Tree.Text(At(3)), "Typed");
    EXPECT_EQ(CategoryAt(3), 2);
}

TEST_F(CategoriesTest, EveryChoiceIsOneUndoStepEvenWithoutAChange) {
    ListWindow& f = Shown(kList);
    Select(3);
    // A choice equal to the current category still records an undo step and sets the mark.
    f.CategoryMenu[3]->Click(); // the category it has
    EXPECT_EQ(f.History.UndoCount, 1);
    EXPECT_EQ(CategoryAt(3), 3);
    EXPECT_TRUE(f.UndoMenu->Enabled());
    EXPECT_EQ(Checked(f.CategoryMenu), "3");
    EXPECT_EQ(ShownCheck(*f.CategoryMenu[3]), 1);

    f.CategoryMenu[6]->Click();
    EXPECT_EQ(f.History.UndoCount, 2);
    EXPECT_EQ(CategoryAt(3), 6);
    EXPECT_EQ(Checked(f.CategoryMenu), "6");
    // The context menu's marks change only on a right click or on a choice made in that menu.
    EXPECT_EQ(Checked(f.ContextCategoryMenu), "")
        << "the context menu's mark waits for a right click";

    // The first undo brings back category 3; the second reverts the earlier no-change step,
    // leaving the list as it was read.
    f.UndoClick();
    EXPECT_EQ(f.Tree.Record(f.Tree.NodeAt(3))->Category, 3);
    f.UndoClick();
    EXPECT_EQ(Outline(f.Tree), Outline(kList));
}

TEST_F(CategoriesTest, TheMainMenuMarkFollowsTheSelectionAfterTheDelay) {
    ListWindow& f = Shown(kList);
    Select(0);
    ASSERT_TRUE(PumpUntil([&] { return Checked(f.CategoryMenu) == "1"; }));
    Select(2);
    // Straight after Select the mark still shows A's category 1. It changes only once the tree's
    // change delay has passed.
    EXPECT_EQ(Checked(f.CategoryMenu), "1") << "not before the tree's change delay";
    ASSERT_TRUE(PumpUntil([&] { return Checked(f.CategoryMenu) == "5"; }));
    EXPECT_EQ(ShownCheck(*f.CategoryMenu[5]), 1);
    EXPECT_EQ(ShownCheck(*f.CategoryMenu[1]), 0);
    EXPECT_EQ(Checked(f.ContextCategoryMenu), "");
}

TEST_F(CategoriesTest, ItemsWithoutARecordOrWithABadNumberAreLeftAlone) {
    ListWindow& f = Shown(kList);
    f.Tree.SetRecord(At(1), nullptr);
    // 12 is outside the category range, like an item without a record. Selecting either item keeps
    // both marks on the last valid item's "1".
    f.Tree.Record(At(2))->Category = 12; // as nothing but a damaged list could give
    Select(0);
    f.TreeSelectionChange();
    // Clicking at (1,1) sets the context menu's mark from A, so the checks that follow have a "1"
    // to keep.
    f.TreeMouseDown(winui::MouseButton::Right, 1, 1);
    ASSERT_EQ(Checked(f.CategoryMenu), "1");
    ASSERT_EQ(Checked(f.ContextCategoryMenu), "1");
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        Select(i);
        f.TreeSelectionChange();
        RECT r = f.Tree.TextRect(At(i));
        f.TreeMouseDown(winui::MouseButton::Right, r.left + 2, r.top + 2);
        EXPECT_EQ(f.Tree.Selected(), At(i));
        EXPECT_EQ(Checked(f.CategoryMenu), "1");
        EXPECT_EQ(Checked(f.ContextCategoryMenu), "1");
    }
    Select(1);
    f.CategoryMenu[4]->Click();
    f.ContextCategoryMenu[4]->Click();
    EXPECT_EQ(f.Tree.Record(At(1)), nullptr);
    // With no record on the selected item, neither menu records an undo step or changes anything.
    EXPECT_EQ(f.History.UndoCount, 0);
    EXPECT_EQ(Checked(f.CategoryMenu), "1");
    EXPECT_EQ(Checked(f.ContextCategoryMenu), "1");
}

// With no items there is no selection, so each command and event here must leave the count, the
// history and both sets of marks empty.
TEST_F(CategoriesTest, OnAnEmptyListTheCommandsDoNothing) {
    ListWindow& f = Shown({});
    f.CategoryMenu[1]->Click();
    f.ContextCategoryMenu[1]->Click();
    f.TreeMouseDown(winui::MouseButton::Right, 5, 5);
    f.TreeSelectionChange();
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_EQ(f.History.UndoCount, 0);
    EXPECT_EQ(Checked(f.CategoryMenu), "");
    EXPECT_EQ(Checked(f.ContextCategoryMenu), "");
}

// The left button changes nothing here. A right click on B, or to the right of its text, selects
// B. A right click below all rows selects the last item in tree order, C1 at index 5 with category
// 6, and expands its collapsed parent C while A stays collapsed.
TEST_F(CategoriesTest, RightButtonSelectsTheItemAtThePointerOrTheLastOne) {
    std::vector<Item> items = kList;
    items.push_back({0, "C", 2});
    items.push_back({1, "C1", 6});
    ListWindow& f = Shown(items);
    f.Tree.SetExpanded(At(0), false);
    f.Tree.SetExpanded(At(4), false);
    // With A collapsed, B's row is the second one on screen.
    RECT b = f.Tree.TextRect(At(3));
    struct Case {
        const char* name;
        winui::MouseButton button;
        POINT at;
        int selected;
        const char* popMark;
    };
    const Case cases[] = {
        {"left button", winui::MouseButton::Left, {b.left + 2, b.top + 2}, 0, ""},
        {"on B", winui::MouseButton::Right, {b.left + 2, b.top + 2}, 3, "3"},
        {"right of B", winui::MouseButton::Right, {b.right + 30, b.top + 2}, 3, "3"},
        // Below the items: the last in tree order, inside a collapsed item, which opens.
        {"below", winui::MouseButton::Right, {b.left, b.bottom + 60}, 5, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(0);
        f.TreeMouseDown(c.button, c.at.x, c.at.y);
        EXPECT_EQ(f.Tree.Selected(), At(c.selected));
        EXPECT_EQ(Checked(f.ContextCategoryMenu), c.popMark);
    }
    EXPECT_TRUE(f.Tree.Expanded(At(4)));
    EXPECT_FALSE(f.Tree.Expanded(At(0)));
}

TEST_F(CategoriesTest, RightClickOpensTheContextMenuAndItsChoiceMarksBothMenus) {
    ListWindow& f = Shown(kList);
    Select(0);
    ASSERT_TRUE(PumpUntil([&] { return Checked(f.CategoryMenu) == "1"; }));

    // A right click on A2: selected, and the menu opens with its category checked.
    RECT r = f.Tree.TextRect(At(2));
    // The point is in tree client coordinates. The cursor is moved there too, so the pointer is
    // over A2 when the click arrives.
    POINT pt{r.left + 3, (r.top + r.bottom) / 2};
    POINT screen = pt;
    ::ClientToScreen(f.Tree.Handle(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    // The button-up is posted before the button-down is sent. The tree's handling of the down
    // message then finds the up already queued instead of waiting for a real mouse.
    EXPECT_EQ(MarksShownByTheContextMenu(f,
                                         [&] {
                                             ::PostMessageW(f.Tree.Handle(), WM_RBUTTONUP, 0,
                                                            MAKELPARAM(pt.x, pt.y));
                                             ::SendMessageW(f.Tree.Handle(), WM_RBUTTONDOWN,
                                                            MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
                                         }),
              "open:5");
    EXPECT_EQ(f.Tree.Selected(), At(2));

    // A choice there: the item's category, both menus' marks, one undo step.
    f.ContextCategoryMenu[7]->Click();
    EXPECT_EQ(CategoryAt(2), 7);
    EXPECT_EQ(Checked(f.ContextCategoryMenu), "7");
    EXPECT_EQ(Checked(f.CategoryMenu), "7");
    // The context menu's choice marks both menus and is one undo step, like a main-menu choice.
    EXPECT_EQ(f.History.UndoCount, 1);

    // Opened from the keyboard on another item, the menu shows the mark of the last choice.
    Select(3);
    ASSERT_TRUE(PumpUntil([&] { return Checked(f.CategoryMenu) == "3"; }));
    // WM_CONTEXTMENU with -1 as the position is the keyboard's way of opening the menu. Its marks
    // are not refreshed from the selection, so B's 3 does not show and the last choice, 7, stays.
    EXPECT_EQ(MarksShownByTheContextMenu(f,
                                         [&] {
                                             ::SendMessageW(
                                                 f.Tree.Handle(), WM_CONTEXTMENU,
                                                 reinterpret_cast<WPARAM>(f.Tree.Handle()), -1);
                                         }),
              "open:7");
}
