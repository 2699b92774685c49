// Item editing in the list window: new items, the in-place editor, delete, duplicate, the double
// click, and the keys that drive them.
#include "ListWindowFixture.h"

using namespace tyvo_test;

namespace {

// A with two sub-items, then B.
const std::vector<Item> kAB = {{0, "A"}, {1, "A1", 1}, {1, "A2", 4}, {0, "B", 3}};

} // namespace

// Every helper but Shown reads the fixture's form, so MakeWith or Shown must run first in each
// test or loop pass.
class EditingTest : public ListWindowTest {
protected:
    // Shows the window, brings it to the foreground and pumps messages, so that focus and posted
    // keys reach its controls; tests that press keys or check GetFocus need this, not a bare
    // MakeWith.
    ListWindow& Shown(const std::vector<Item>& items) {
        ListWindow& f = MakeWith(items);
        f.Show();
        ::SetForegroundWindow(f.Handle());
        Pump();
        return f;
    }
    // Rows count in outline order: in kAB, 0 is A, 1 is A1, 2 is A2 and 3 is B.
    core::Node At(int i) { return form->Tree.NodeAt(i); }
    void Select(int i) { form->Tree.Select(At(i)); }
    // Sets the editor's text directly, with no key messages; only the script test below types
    // through WM_CHAR.
    void Type(const std::string& text) { form->ItemEditor.SetText(text); }
    // Sends the key to whichever window has focus, so the same call reaches the tree or the item
    // editor, depending on which one is active.
    void Key(UINT vk, unsigned mods = winui::kNoMods) { PressKey(::GetFocus(), vk, mods); }
};

TEST_F(EditingTest, NewItemAndNewSubItemOnAnEmptyList) {
    using Command = void (ListWindow::*)();
    // Both commands must behave the same with nothing selected; each pass resets form first, so it
    // starts from a fresh empty window.
    for (Command cmd : {&ListWindow::NewItemClick, &ListWindow::NewSubItemClick}) {
        form.reset();
        ListWindow& f = Shown({});
        (f.*cmd)();
        ASSERT_EQ(f.Tree.Count(), 1);
        EXPECT_EQ(f.Tree.Level(At(0)), 0);
        EXPECT_TRUE(f.Tree.IsSelected(At(0)));
        EXPECT_TRUE(f.Editing);
        EXPECT_EQ(f.EditIndex, 0);
        EXPECT_TRUE(f.ItemEditor.Visible());
        EXPECT_EQ(f.ItemEditor.Text(), "New Item");
        ASSERT_NE(f.Tree.Record(At(0)), nullptr);
        EXPECT_EQ(f.Tree.Record(At(0))->Category, 2);
        EXPECT_EQ(f.History.UndoCount, 1) << "one snapshot for the item and its edit";
    }
}

TEST_F(EditingTest, NewItemGoesAfterTheSelectedItemsSubItems) {
    ListWindow& f = Shown(kAB);
    Select(0);
    // A (row 0) is selected, so the new item goes after A2, its last sub-item, as a sibling of A
    // at row 3, not at row 1.
    f.NewItemClick();
    f.CommitEdit();
    EXPECT_EQ(Outline(f.Tree), "A\r\n\tA1\r\n\tA2\r\nNew Item\r\nB\r\n");
    EXPECT_TRUE(f.Tree.IsSelected(At(3)));
    // On the last item of a level it becomes the last sibling.
    Select(2);
    // Row 2 is A2, the last child of A, so the new item becomes A's third child at level 1, just
    // before B.
    f.NewItemClick();
    f.CommitEdit();
    EXPECT_EQ(Outline(f.Tree), "A\r\n\tA1\r\n\tA2\r\n\tNew Item\r\nNew Item\r\nB\r\n");
}

TEST_F(EditingTest, NewSubItemOnACollapsedItemOpensIt) {
    ListWindow& f = Shown(kAB);
    // A is collapsed first, so the test shows that the command expands it; the new child goes
    // after A2, at row 3.
    f.Tree.SetExpanded(At(0), false);
    Select(0);
    f.NewSubItemClick();
    f.CommitEdit();
    EXPECT_EQ(Outline(f.Tree), "A\r\n\tA1\r\n\tA2\r\n\tNew Item\r\nB\r\n");
    EXPECT_TRUE(f.Tree.Expanded(At(0)));
    EXPECT_TRUE(f.Tree.IsSelected(At(3)));
}

TEST_F(EditingTest, NewItemTypingAndEnterIsOneUndoStep) {
    ListWindow& f = Shown(kAB);
    Select(3);
    // Goes through the menu item rather than NewItemClick; with B selected the new item lands at
    // row 4, and Enter in the editor commits it.
    f.NewItemMenu->Click();
    Type("Milk");
    Key(VK_RETURN);
    EXPECT_FALSE(f.Editing);
    EXPECT_FALSE(f.ItemEditor.Visible());
    EXPECT_EQ(f.Tree.Text(At(4)), "Milk");
    EXPECT_EQ(f.History.UndoCount, 1);
    f.UndoClick();
    EXPECT_EQ(Outline(f.Tree), Outline(kAB));
}

TEST_F(EditingTest, EscapeCancelsTheEditButKeepsItsUndoStep) {
    ListWindow& f = Shown(kAB);
    Select(3);
    // Editing an existing item records a snapshot when the edit starts: UndoCount is 1 even though
    // Escape leaves the text as B.
    f.EditItemClick();
    Type("changed");
    Key(VK_ESCAPE);
    EXPECT_FALSE(f.Editing);
    EXPECT_EQ(f.Tree.Text(At(3)), "B");
    EXPECT_EQ(f.History.UndoCount, 1);
    EXPECT_EQ(::GetFocus(), f.Tree.Handle());
}

TEST_F(EditingTest, ClickingAnotherItemCommitsIntoTheEditedOne) {
    ListWindow& f = Shown(kAB);
    Select(3);
    f.EditItemClick();
    Type("B edited");
    // The click moves the focus to the tree and the selection to A1.
    f.Tree.SetFocus();
    // Selecting A1 while B is being edited must commit into B (row 3), not into the newly selected
    // row, which keeps A1.
    Select(1);
    // Lets the focus and selection messages reach the window before the checks.
    Pump();
    EXPECT_FALSE(f.Editing);
    EXPECT_FALSE(f.ItemEditor.Visible());
    EXPECT_EQ(f.Tree.Text(At(3)), "B edited");
    EXPECT_EQ(f.Tree.Text(At(1)), "A1");
}

// Characters typed into the editor reach the item whole: each comes as the keyboard sends it, a
// WM_CHAR through the message loop and every window procedure of the editor (one outside the
// first plane as its two halves), and Enter commits.
TEST_F(EditingTest, TypedCharactersOfAnyScriptReachTheItemWhole) {
    // typed is UTF-16, as WM_CHAR carries it; item is the UTF-8 text the tree must end up holding.
    const struct {
        const char* name;
        std::wstring typed;
        std::string item;
    } cases[] = {
        {"a letter of the ANSI code page", L"caf\u00E9", "caf\u00E9"},
        {"Polish", L"\u017B\u00F3\u0142w", "\u017B\u00F3\u0142w"},
        {"Greek", L"\u039A\u03B1\u03BB\u03AC", "\u039A\u03B1\u03BB\u03AC"},
        {"Japanese", L"\u65E5\u672C", "\u65E5\u672C"},
        {"an emoji: a surrogate pair as two WM_CHARs", L"Go \U0001F680", "Go \U0001F680"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = Shown(kAB);
        Select(3);
        f.EditItemClick();
        HWND editor = f.ItemEditor.Handle();
        // The editor must own focus, or the posted characters and the later Enter would go to
        // another window.
        ASSERT_EQ(::GetFocus(), editor);
        ::SendMessageW(editor, EM_SETSEL, 0, -1);
        // One WM_CHAR per UTF-16 unit: the rocket, outside the first plane, goes as two messages,
        // high surrogate then low, and must still end as one character in the item.
        for (wchar_t unit : c.typed)
            ::PostMessageW(editor, WM_CHAR, unit, 1);
        // The messages were posted, not sent, so only this pump delivers them, through the message
        // loop and each of the editor's window procedures.
        Pump();
        EXPECT_EQ(f.ItemEditor.Text(), c.item);
        Key(VK_RETURN);
        EXPECT_FALSE(f.Editing);
        EXPECT_EQ(f.Tree.Text(At(3)), c.item);
    }
}

TEST_F(EditingTest, CommitTakesTheTextAsAListFileCanCarryIt) {
    // The whole cleaning rule is tested with the core; here the editor's text reaches the item.
    struct Case {
        std::string typed, kept;
    };
    // Leading blanks and tabs are dropped, while trailing and inner ones stay; an empty text stays
    // empty.
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"  \tindented", "indented"},
        {"trailing  ", "trailing  "},
        {"inner\ttab", "inner\ttab"},
    };
    // One window serves all cases: each pass edits row 3 again, overwriting the previous case's
    // text.
    ListWindow& f = Shown(kAB);
    for (const Case& c : cases) {
        Select(3);
        f.EditItemClick();
        Type(c.typed);
        f.CommitEdit();
        EXPECT_EQ(f.Tree.Text(At(3)), c.kept) << c.typed;
    }
}

TEST_F(EditingTest, CleanedTextSurvivesSaveReloadAndUndo) {
    ListWindow& f = Shown(kAB);
    Select(1);
    f.EditItemClick();
    // The leading tab and spaces go on commit, leaving "x y" at row 1.
    Type("\t  x y");
    f.CommitEdit();
    // Saves to Start.tyl and opens that file again, so the cleaned text must survive the round
    // trip through the file.
    f.SaveClick();
    dialogs.AnswerOpen(dir + "Start.tyl");
    f.OpenClick();
    const char* expected = "A\r\n\tx y\r\n\tA2\r\nB\r\n";
    EXPECT_EQ(Outline(f.Tree), expected);
    Select(3);
    f.DeleteItemClick();
    // Undo restores from a snapshot, which must hold the cleaned text too.
    f.UndoClick();
    EXPECT_EQ(Outline(f.Tree), expected);
}

// The stored text of new items is typed by hand (the registry, a preferences file): a new item
// whose editor is left with Escape keeps it, so it must obey the rule of a committed edit, or the
// next snapshot reads its leading blanks as levels and the list comes back cut short.
TEST_F(EditingTest, ADefaultTextWithLeadingBlanksNeverCutsTheListShort) {
    struct Case {
        std::string stored, kept;
    };
    const Case cases[] = {
        {"  Task", "Task"},
        {"\t\tTask", "Task"},
        {"Two\r\nlines", "Two lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        form.reset();
        // The default is stored before the window is made.
        store.SetString("NewItemText", c.stored);
        ListWindow& f = Shown(kAB);
        // Both commands run on the same window; each pass ends by undoing its new item, so in both
        // passes B's new item or sub-item is at row 4.
        for (void (ListWindow::*command)() :
             {&ListWindow::NewItemClick, &ListWindow::NewSubItemClick}) {
            Select(3);
            (f.*command)();
            // Escape leaves the stored default in place, so it must already be cleaned.
            f.CancelEdit();
            EXPECT_EQ(f.Tree.Text(At(4)), c.kept);
            const std::string before = Outline(f.Tree);
            // MoveUp takes a snapshot that holds the new item; undoing it reads that snapshot
            // back, where leading blanks would be read as levels.
            f.MoveUpClick();
            f.UndoClick();
            EXPECT_EQ(Outline(f.Tree), before);
            // The second Undo removes the new item itself.
            f.UndoClick();
            EXPECT_EQ(Outline(f.Tree), Outline(kAB));
        }
    }
}

TEST_F(EditingTest, DeleteAsksOnlyForItemsWithSubItems) {
    ListWindow& f = Shown(kAB);
    Select(3);
    // B has no sub-items, so it is deleted without a question.
    f.DeleteItemClick();
    EXPECT_EQ(Outline(f.Tree), "A\r\n\tA1\r\n\tA2\r\n");
    EXPECT_TRUE(dialogs.Asked().empty());

    dialogs.AnswerMessage(winui::MsgResult::Cancel);
    Select(0);
    // The snapshot count is kept so that Cancel can be shown to leave one step behind anyway.
    int undo = f.History.UndoCount;
    f.DeleteItemClick();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].text, "OK to delete \"A\" and all sub-items?");
    EXPECT_EQ(dialogs.Asked()[0].caption, "Confirm");
    EXPECT_EQ(dialogs.Asked()[0].buttons, winui::MsgButtons::OKCancel);
    EXPECT_EQ(f.Tree.Count(), 3) << "Cancel keeps the item";
    EXPECT_EQ(f.History.UndoCount, undo + 1) << "the snapshot was taken before asking";

    // With OK, A and its two sub-items go, and since B is already gone the list is empty.
    dialogs.AnswerMessage(winui::MsgResult::OK);
    f.DeleteItemClick();
    EXPECT_EQ(f.Tree.Count(), 0);
}

TEST_F(EditingTest, DuplicateCopiesTextAndCategoryButNotSubItems) {
    // A carries category 5 and one child, A1.
    ListWindow& f = Shown({{0, "A", 5}, {1, "A1"}, {0, "B"}});
    Select(0);
    f.DuplicateItemClick();
    // The copy goes after A's whole subtree, as a sibling at row 2, without A1.
    EXPECT_EQ(Outline(f.Tree), "A\r\n\tA1\r\nA\r\nB\r\n");
    EXPECT_TRUE(f.Tree.IsSelected(At(2)));
    EXPECT_FALSE(f.Tree.HasChildren(At(2)));
    EXPECT_EQ(f.Tree.Record(At(2))->Category, 5);
    // Unlike a new item, a duplicate opens no editor.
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
    // Each case is a top-level item, so row i holds case i.
    for (const Case& c : cases)
        items.push_back({0, c.text});
    ListWindow& f = Shown(items);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Select(static_cast<int>(i));
        f.TreeDblClick();
        // The shell records one call per double click, in order, with the list window as owner.
        ASSERT_EQ(shell.calls.size(), i + 1);
        EXPECT_EQ(shell.calls[i].text, cases[i].opened);
        EXPECT_EQ(shell.calls[i].owner, f.Handle());
    }
    // Opening an item's text changes no list, so no snapshot is taken.
    EXPECT_EQ(f.History.UndoCount, 0);
}

TEST_F(EditingTest, CommandsOnAnEmptyListDoNothing) {
    // With no item to act on, each of these commands does nothing: no editor, no shell call, no
    // item.
    ListWindow& f = Shown({});
    f.EditItemClick();
    f.DeleteItemClick();
    f.TreeDblClick();
    f.DuplicateItemClick();
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_FALSE(f.Editing);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(EditingTest, EditorSitsOnTheItemsRow) {
    ListWindow& f = Shown(kAB);
    Select(1);
    f.EditItemClick();
    // TextRect is relative to the tree and Bounds to the window; the tree starts at the window's
    // left edge and 30 pixels below its top.
    RECT r = f.Tree.TextRect(At(1));
    winui::Rect e = f.ItemEditor.Bounds();
    EXPECT_EQ(e.top, r.top + 30) << "the toolbar lies above the tree";
    EXPECT_EQ(e.left, r.left);
    EXPECT_EQ(e.width, f.Tree.Width() - r.left - 20);
    EXPECT_EQ(::GetFocus(), f.ItemEditor.Handle());
}

TEST_F(EditingTest, KeysOpenAndCloseTheEditor) {
    ListWindow& f = Shown(kAB);
    Select(3);
    // Focus is on the tree: Space, Enter and F2 there each open the editor, and Enter in the
    // editor commits.
    f.Tree.SetFocus();
    for (UINT open : {VK_SPACE, VK_RETURN, VK_F2}) {
        Key(open);
        EXPECT_TRUE(f.Editing) << open;
        Key(VK_RETURN);
        EXPECT_FALSE(f.Editing) << open;
    }
    // Modifiers do not matter to the hook.
    Key(VK_RETURN, winui::kShift);
    EXPECT_TRUE(f.Editing);
    // Ctrl+Escape still cancels the open edit.
    Key(VK_ESCAPE, winui::kCtrl);
    EXPECT_FALSE(f.Editing);
}

TEST_F(EditingTest, AMenuKeyInTheEditorCommitsFirst) {
    ListWindow& f = Shown(kAB);
    Select(3);
    f.EditItemClick();
    Type("typed");
    // Insert, the new-item key, in the editor: "typed" is committed into B first, then a new item
    // is added at row 4 and its editor opens.
    Key(VK_INSERT);
    EXPECT_EQ(f.Tree.Text(At(3)), "typed");
    EXPECT_EQ(f.Tree.Count(), 5);
    EXPECT_TRUE(f.Editing);
    EXPECT_EQ(f.EditIndex, 4);
}

TEST_F(EditingTest, UndoAndRedoKeys) {
    ListWindow& f = Shown(kAB);
    Select(3);
    f.Tree.SetFocus();
    Key('Z', winui::kCtrl); // nothing to undo: the disabled item's key does nothing
    EXPECT_EQ(Outline(f.Tree), Outline(kAB));
    // Ctrl+Delete deletes B, which needs no question.
    Key(VK_DELETE, winui::kCtrl);
    EXPECT_EQ(f.Tree.Count(), 3);
    Key('Z', winui::kCtrl);
    EXPECT_EQ(Outline(f.Tree), Outline(kAB));
    // Redo is enabled after the undo, so Ctrl+Shift+Z deletes B again.
    EXPECT_TRUE(f.RedoMenu->Enabled());
    Key('Z', winui::kCtrl | winui::kShift);
    EXPECT_EQ(f.Tree.Count(), 3);
    // Ctrl+D adds one item, a duplicate.
    Key('D', winui::kCtrl);
    EXPECT_EQ(f.Tree.Count(), 4);
}
