// Item editing in the list window: new items, the in-place editor, delete, duplicate, the double
// click, and the keys that drive them.
#include "ListWindowFixture.h"

using namespace tyvo_test;

namespace {

// A with two sub-items, then B.
const std::vector<Item> kAB = {{0, "A"}, {1, "A1", 1}, {1, "A2", 4}, {0, "B", 3}};

} // namespace

class EditingTest : public ListWindowTest {
protected:
    TForm1& Shown(const std::vector<Item>& items) {
        TForm1& f = MakeWith(items);
        f.Show();
        ::SetForegroundWindow(f.Handle());
        Pump();
        return f;
    }
    core::Node At(int i) { return form->TV.NodeAt(i); }
    void Select(int i) { form->TV.Select(At(i)); }
    void Type(const std::string& text) { form->Edit1.SetText(text); }
    void Key(UINT vk, unsigned mods = winui::kNoMods) { PressKey(::GetFocus(), vk, mods); }
};

TEST_F(EditingTest, NewItemAndNewSubItemOnAnEmptyList) {
    using Command = void (TForm1::*)();
    for (Command cmd : {&TForm1::NewBtnClick, &TForm1::NewSubBtnClick}) {
        form.reset();
        TForm1& f = Shown({});
        (f.*cmd)();
        ASSERT_EQ(f.TV.Count(), 1);
        EXPECT_EQ(f.TV.Level(At(0)), 0);
        EXPECT_TRUE(f.TV.IsSelected(At(0)));
        EXPECT_TRUE(f.Editing);
        EXPECT_EQ(f.EditIndex, 0);
        EXPECT_TRUE(f.Edit1.Visible());
        EXPECT_EQ(f.Edit1.Text(), "New Item");
        ASSERT_NE(f.TV.Record(At(0)), nullptr);
        EXPECT_EQ(f.TV.Record(At(0))->Category, 2);
        EXPECT_EQ(f.History.UndoCount, 1) << "one snapshot for the item and its edit";
    }
}

TEST_F(EditingTest, NewItemGoesAfterTheSelectedItemsSubItems) {
    TForm1& f = Shown(kAB);
    Select(0);
    f.NewBtnClick();
    f.Edit1Exit();
    EXPECT_EQ(Outline(f.TV), "A\r\n\tA1\r\n\tA2\r\nNew Item\r\nB\r\n");
    EXPECT_TRUE(f.TV.IsSelected(At(3)));
    // On the last item of a level it becomes the last sibling.
    Select(2);
    f.NewBtnClick();
    f.Edit1Exit();
    EXPECT_EQ(Outline(f.TV), "A\r\n\tA1\r\n\tA2\r\n\tNew Item\r\nNew Item\r\nB\r\n");
}

TEST_F(EditingTest, NewSubItemOnACollapsedItemOpensIt) {
    TForm1& f = Shown(kAB);
    f.TV.SetExpanded(At(0), false);
    Select(0);
    f.NewSubBtnClick();
    f.Edit1Exit();
    EXPECT_EQ(Outline(f.TV), "A\r\n\tA1\r\n\tA2\r\n\tNew Item\r\nB\r\n");
    EXPECT_TRUE(f.TV.Expanded(At(0)));
    EXPECT_TRUE(f.TV.IsSelected(At(3)));
}

TEST_F(EditingTest, NewItemTypingAndEnterIsOneUndoStep) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.NewItem1->Click();
    Type("Milk");
    Key(VK_RETURN);
    EXPECT_FALSE(f.Editing);
    EXPECT_FALSE(f.Edit1.Visible());
    EXPECT_EQ(f.TV.Text(At(4)), "Milk");
    EXPECT_EQ(f.History.UndoCount, 1);
    f.UndoBtnClick();
    EXPECT_EQ(Outline(f.TV), Outline(kAB));
}

TEST_F(EditingTest, EscapeCancelsTheEditButKeepsItsUndoStep) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.EditBtnClick();
    Type("changed");
    Key(VK_ESCAPE);
    EXPECT_FALSE(f.Editing);
    EXPECT_EQ(f.TV.Text(At(3)), "B");
    EXPECT_EQ(f.History.UndoCount, 1);
    EXPECT_EQ(::GetFocus(), f.TV.Handle());
}

TEST_F(EditingTest, ClickingAnotherItemCommitsIntoTheEditedOne) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.EditBtnClick();
    Type("B edited");
    // The click moves the focus to the tree and the selection to A1.
    f.TV.SetFocus();
    Select(1);
    Pump();
    EXPECT_FALSE(f.Editing);
    EXPECT_FALSE(f.Edit1.Visible());
    EXPECT_EQ(f.TV.Text(At(3)), "B edited");
    EXPECT_EQ(f.TV.Text(At(1)), "A1");
}

TEST_F(EditingTest, CommitTakesTheTextAsAListFileCanCarryIt) {
    // The whole cleaning rule is tested with the core; here the editor's text reaches the item.
    struct Case {
        std::string typed, kept;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"  \tindented", "indented"},
        {"trailing  ", "trailing  "},
        {"inner\ttab", "inner\ttab"},
    };
    TForm1& f = Shown(kAB);
    for (const Case& c : cases) {
        Select(3);
        f.EditBtnClick();
        Type(c.typed);
        f.Edit1Exit();
        EXPECT_EQ(f.TV.Text(At(3)), c.kept) << c.typed;
    }
}

TEST_F(EditingTest, CleanedTextSurvivesSaveReloadAndUndo) {
    TForm1& f = Shown(kAB);
    Select(1);
    f.EditBtnClick();
    Type("\t  x y");
    f.Edit1Exit();
    f.Save1Click();
    dialogs.AnswerOpen(dir + "Start.tyl");
    f.Open1Click();
    const char* expected = "A\r\n\tx y\r\n\tA2\r\nB\r\n";
    EXPECT_EQ(Outline(f.TV), expected);
    Select(3);
    f.DelBtnClick();
    f.UndoBtnClick();
    EXPECT_EQ(Outline(f.TV), expected);
}

TEST_F(EditingTest, DeleteAsksOnlyForItemsWithSubItems) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.DelBtnClick();
    EXPECT_EQ(Outline(f.TV), "A\r\n\tA1\r\n\tA2\r\n");
    EXPECT_TRUE(dialogs.Asked().empty());

    dialogs.AnswerMessage(winui::MsgResult::Cancel);
    Select(0);
    int undo = f.History.UndoCount;
    f.DelBtnClick();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].text, "OK to delete \"A\" and all sub-items?");
    EXPECT_EQ(dialogs.Asked()[0].caption, "Confirm");
    EXPECT_EQ(dialogs.Asked()[0].buttons, winui::MsgButtons::OKCancel);
    EXPECT_EQ(f.TV.Count(), 3) << "Cancel keeps the item";
    EXPECT_EQ(f.History.UndoCount, undo + 1) << "the snapshot was taken before asking";

    dialogs.AnswerMessage(winui::MsgResult::OK);
    f.DelBtnClick();
    EXPECT_EQ(f.TV.Count(), 0);
}

TEST_F(EditingTest, DuplicateCopiesTextAndCategoryButNotSubItems) {
    TForm1& f = Shown({{0, "A", 5}, {1, "A1"}, {0, "B"}});
    Select(0);
    f.DuplicateItem1Click();
    EXPECT_EQ(Outline(f.TV), "A\r\n\tA1\r\nA\r\nB\r\n");
    EXPECT_TRUE(f.TV.IsSelected(At(2)));
    EXPECT_FALSE(f.TV.HasChildren(At(2)));
    EXPECT_EQ(f.TV.Record(At(2))->Category, 5);
    EXPECT_FALSE(f.Editing);
    EXPECT_EQ(f.History.UndoCount, 1);
}

TEST_F(EditingTest, DoubleClickOpensTheTextOrAMailLink) {
    struct Case {
        const char* text;
        const char* opened;
    };
    const Case cases[] = {
        {"someone@example.com", "mailto:someone@example.com"},
        {"a.b@c", "mailto:a.b@c"},
        {"https://example.com/x", "https://example.com/x"},
        {"C:\\notes.txt", "C:\\notes.txt"},
        {"ordinary words", "ordinary words"},
        {"at@home", "at@home"},
    };
    std::vector<Item> items;
    for (const Case& c : cases)
        items.push_back({0, c.text});
    TForm1& f = Shown(items);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Select(static_cast<int>(i));
        f.TVDblClick();
        ASSERT_EQ(shell.calls.size(), i + 1);
        EXPECT_EQ(shell.calls[i].text, cases[i].opened);
        EXPECT_EQ(shell.calls[i].owner, f.Handle());
    }
    EXPECT_EQ(f.History.UndoCount, 0);
}

TEST_F(EditingTest, CommandsOnAnEmptyListDoNothing) {
    TForm1& f = Shown({});
    f.EditBtnClick();
    f.DelBtnClick();
    f.TVDblClick();
    f.DuplicateItem1Click();
    EXPECT_EQ(f.TV.Count(), 0);
    EXPECT_FALSE(f.Editing);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(EditingTest, EditorSitsOnTheItemsRow) {
    TForm1& f = Shown(kAB);
    Select(1);
    f.EditBtnClick();
    RECT r = f.TV.TextRect(At(1));
    winui::Rect e = f.Edit1.Bounds();
    EXPECT_EQ(e.top, r.top + 30) << "the toolbar lies above the tree";
    EXPECT_EQ(e.left, r.left);
    EXPECT_EQ(e.width, f.TV.Width() - r.left - 20);
    EXPECT_EQ(::GetFocus(), f.Edit1.Handle());
}

TEST_F(EditingTest, KeysOpenAndCloseTheEditor) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.TV.SetFocus();
    for (UINT open : {VK_SPACE, VK_RETURN, VK_F2}) {
        Key(open);
        EXPECT_TRUE(f.Editing) << open;
        Key(VK_RETURN);
        EXPECT_FALSE(f.Editing) << open;
    }
    // Modifiers do not matter to the hook.
    Key(VK_RETURN, winui::kShift);
    EXPECT_TRUE(f.Editing);
    Key(VK_ESCAPE, winui::kCtrl);
    EXPECT_FALSE(f.Editing);
}

TEST_F(EditingTest, AMenuKeyInTheEditorCommitsFirst) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.EditBtnClick();
    Type("typed");
    Key(VK_INSERT);
    EXPECT_EQ(f.TV.Text(At(3)), "typed");
    EXPECT_EQ(f.TV.Count(), 5);
    EXPECT_TRUE(f.Editing);
    EXPECT_EQ(f.EditIndex, 4);
}

TEST_F(EditingTest, UndoAndRedoKeys) {
    TForm1& f = Shown(kAB);
    Select(3);
    f.TV.SetFocus();
    Key('Z', winui::kCtrl); // nothing to undo: the disabled item's key does nothing
    EXPECT_EQ(Outline(f.TV), Outline(kAB));
    Key(VK_DELETE, winui::kCtrl);
    EXPECT_EQ(f.TV.Count(), 3);
    Key('Z', winui::kCtrl);
    EXPECT_EQ(Outline(f.TV), Outline(kAB));
    EXPECT_TRUE(f.Redo1->Enabled());
    Key('Z', winui::kCtrl | winui::kShift);
    EXPECT_EQ(f.TV.Count(), 3);
    Key('D', winui::kCtrl);
    EXPECT_EQ(f.TV.Count(), 4);
}
