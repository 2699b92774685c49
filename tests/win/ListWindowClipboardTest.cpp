// The item clipboard of the list window: Cut, Copy and Paste, their cancel by Escape, and what the
// other commands do to a pending cut or copy, as sequences of steps on the real tree view.
#include "ItemTreeConformance.h"
#include "ListWindowFixture.h"

using namespace tyvo_test;

namespace {

// A and B with sub-items, then C: "A(A1 A2) B(B1) C".
const std::vector<Item> kList = {{0, "A"},    {1, "A1", 1}, {1, "A2", 4},
                                 {0, "B", 3}, {1, "B1"},    {0, "C", 9}};
const char* const kShape = "A(A1 A2) B(B1) C";

enum class Op { Select, Cut, Copy, Paste, Escape, Change, Undo, Save, Open, New };

struct Step {
    Op op;
    const char* item = nullptr; // Select: the item's text
};

const Step Cut{Op::Cut}, Copy{Op::Copy}, Paste{Op::Paste}, Esc{Op::Escape}, Change{Op::Change},
    Undo{Op::Undo}, Save{Op::Save}, Open{Op::Open}, New{Op::New};
Step Sel(const char* text) {
    return {Op::Select, text};
}

} // namespace

class ClipboardTest : public ListWindowTest {
protected:
    // Shows the window, brings it to the foreground and expands every branch so each item has a
    // row that Find can reach. Pump lets the window handle the messages that showing queued before
    // any step runs.
    ListWindow& Shown(const std::vector<Item>& items) {
        ListWindow& f = MakeWith(items);
        f.Show();
        ::SetForegroundWindow(f.Handle());
        core::ExpandAll(f.Tree);
        Pump();
        return f;
    }

    // Cut, Copy and Paste go through the menu items' Click, the same path the menu takes. Escape
    // is a real key press on the tree.
    void Run(ListWindow& f, const Step& s) {
        switch (s.op) {
        case Op::Select:
            f.Tree.Select(Find(f.Tree, s.item));
            break;
        case Op::Cut:
            f.CutItemMenu->Click();
            break;
        case Op::Copy:
            f.CopyItemMenu->Click();
            break;
        case Op::Paste:
            f.PasteItemMenu->Click();
            break;
        case Op::Escape:
            PressKey(f.Tree.Handle(), VK_ESCAPE);
            break;
        // The category command changes the list and adds one undo step; the "a change ends the
        // cut" case expects exactly that one step.
        case Op::Change: // a category for the selected item: a change to the list
            f.CategoryMenu[7]->Click();
            break;
        case Op::Undo:
            f.UndoClick();
            break;
        case Op::Save:
            f.SaveClick();
            break;
        // Writes and opens a second list, expands it and selects X, so a Paste after it has a
        // target in the new list.
        case Op::Open: // another list, "X(X1)"
            WriteBytes(dir + "Other.tyl", ListBytes({{0, "X"}, {1, "X1"}}));
            dialogs.AnswerOpen(dir + "Other.tyl");
            f.OpenClick();
            core::ExpandAll(f.Tree);
            f.Tree.Select(Find(f.Tree, "X"));
            break;
        case Op::New:
            f.NewClick();
            break;
        }
    }

    // The items carrying the cut mark, in tree order.
    static std::string Marked(const core::ItemTree& t) {
        // Walks the tree in pre-order and joins the marked texts with single spaces. Cutting A in
        // kList gives "A A1 A2"; an unmarked tree gives "".
        std::string out;
        for (core::Node n : PreOrder(t))
            if (t.CutMark(n)) out += (out.empty() ? "" : " ") + t.Text(n);
        return out;
    }

    // An index of -1 means nothing is pending. If both are set at once, the result is "cut and
    // copy", so any case that expects "cut" or "copy" alone fails.
    static std::string Pending(const ListWindow& f) {
        if (f.CutIndex >= 0 && f.CopyIndex >= 0) return "cut and copy";
        return f.CutIndex >= 0 ? "cut" : f.CopyIndex >= 0 ? "copy" : "";
    }
};

TEST_F(ClipboardTest, SequencesGiveTheirTreeMarksAndPendingState) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* shape;
        const char* marked;   // the items shown cut
        const char* pending;  // "cut", "copy" or ""
        const char* selected; // afterwards
        // Each paste that changes the list counts one step: three pastes of a copy give 3, and a
        // paste with nothing pending gives 0.
        int undo;             // undo steps taken
    };
    const Case cases[] = {
        {"cut marks exactly the subtree and changes nothing",
         {Sel("A"), Cut},
         kShape,
         "A A1 A2",
         "cut",
         "A",
         0},
        {"cut of another item moves the marks",
         {Sel("A"), Cut, Sel("B"), Cut},
         kShape,
         "B B1",
         "cut",
         "B",
         0},
        {"paste moves the cut subtree after the target's subtree",
         {Sel("B"), Cut, Sel("A1"), Paste},
         "A(A1 B(B1) A2) C",
         "",
         "",
         "B",
         1},
        {"a second paste of a cut does nothing",
         {Sel("B"), Cut, Sel("C"), Paste, Sel("A"), Paste},
         "A(A1 A2) C B(B1)",
         "",
         "",
         "A",
         1},
        {"a change ends the cut", {Sel("A"), Cut, Change, Sel("C"), Paste}, kShape, "", "", "C", 1},
        {"undo ends the cut",
         {Sel("B1"), Change, Sel("A"), Cut, Undo, Sel("C"), Paste},
         kShape,
         "",
         "",
         "C",
         0},
        {"saving ends the cut", {Sel("A"), Cut, Save, Sel("C"), Paste}, kShape, "", "", "C", 1},
        {"escape ends the cut", {Sel("A"), Cut, Esc, Sel("C"), Paste}, kShape, "", "", "C", 0},
        {"paste of a cut onto itself moves nothing and uses the cut up",
         {Sel("A"), Cut, Paste, Paste},
         kShape,
         "",
         "",
         "A",
         1},
        {"paste of a cut into its own subtree moves nothing",
         {Sel("A"), Cut, Sel("A2"), Paste, Sel("C"), Paste},
         kShape,
         "",
         "",
         "C",
         1},
        {"paste of a cut onto its previous sibling leaves it there",
         {Sel("C"), Cut, Sel("B"), Paste},
         kShape,
         "",
         "",
         "C",
         1},

        {"copy takes the item alone, every paste inserts it",
         {Sel("A"), Copy, Sel("C"), Paste, Paste, Paste},
         "A(A1 A2) B(B1) C A A A",
         "",
         "copy",
         "A",
         3},
        {"a copy goes after the target's sub-items, at its level",
         {Sel("C"), Copy, Sel("A"), Paste},
         "A(A1 A2) C B(B1) C",
         "",
         "copy",
         "C",
         1},
        {"a copy survives changes and undo",
         {Sel("A1"), Copy, Change, Undo, Sel("B1"), Paste},
         "A(A1 A2) B(B1 A1) C",
         "",
         "copy",
         "A1",
         1},
        {"escape forgets the copy", {Sel("A1"), Copy, Esc, Paste}, kShape, "", "", "A1", 0},
        {"copy ends a pending cut",
         {Sel("B"), Cut, Sel("A1"), Copy, Sel("C"), Paste},
         "A(A1 A2) B(B1) C A1",
         "",
         "copy",
         "A1",
         1},
        {"cut forgets a pending copy",
         {Sel("A1"), Copy, Sel("B"), Cut, Sel("C"), Paste},
         "A(A1 A2) C B(B1)",
         "",
         "",
         "B",
         1},
        {"a copy survives opening another list",
         {Sel("A2"), Copy, Open, Paste},
         "X(X1) A2",
         "",
         "copy",
         "A2",
         1},
        {"a copy pasted into an empty list is its only item",
         {Sel("A2"), Copy, New, Paste},
         "A2",
         "",
         "copy",
         "A2",
         1},
        {"nothing pending: paste does nothing", {Sel("A"), Paste}, kShape, "", "", "A", 0},
    };
    // One window serves every case, and each case rebuilds its list below.
    ListWindow& f = Shown(kList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list afresh, from a file, with nothing pending and no undo steps. (A list without
        // a file is not kept.)
        if (f.CurrentFile.empty()) dialogs.AnswerMessage(winui::MsgResult::No);
        // New, then Open on a fresh copy of kList, so each case starts from the file with the same
        // items and categories.
        f.NewClick();
        WriteBytes(dir + "Fresh.tyl", ListBytes(kList));
        dialogs.AnswerOpen(dir + "Fresh.tyl");
        f.OpenClick();
        core::ExpandAll(f.Tree);
        // A copy survives Open (see the "Open" case), so it is dropped here so that it cannot
        // reach the next case.
        f.CancelCutOrCopy();
        ASSERT_EQ(f.History.UndoCount, 0);
        for (const Step& s : c.steps)
            Run(f, s);
        Pump();
        EXPECT_EQ(Shape(f.Tree), c.shape);
        EXPECT_EQ(Marked(f.Tree), c.marked);
        EXPECT_EQ(Pending(f), c.pending);
        ASSERT_NE(f.Tree.Selected(), nullptr);
        EXPECT_EQ(f.Tree.Text(f.Tree.Selected()), c.selected);
        EXPECT_EQ(f.History.UndoCount, c.undo);
        // CutIndex must point at the cut subtree's root, which is the first marked item in
        // pre-order. After cutting B, Marked gives "B B1", so NodeAt(CutIndex) must read "B".
        if (f.CutIndex >= 0) {
            std::string marked = Marked(f.Tree);
            EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(f.CutIndex)), marked.substr(0, marked.find(' ')));
        }
        EXPECT_TRUE(f.IsVisible()) << "Escape hides the window only when nothing is pending";
    }
}

// A1 is copied, then renamed and given another category. The pasted item must still read "A1" with
// the category 1 it had in kList, and it must come in not expanded.
TEST_F(ClipboardTest, APastedCopyHasTheTextAndCategoryOfTheTimeOfCopy) {
    ListWindow& f = Shown(kList);
    f.Tree.Select(Find(f.Tree, "A1"));
    f.CopyItemClick();
    // The item changes after the copy: the copy does not.
    f.EditItemClick();
    f.ItemEditor.SetText("A1 changed");
    f.CategoryMenu[7]->Click();
    f.Tree.Select(Find(f.Tree, "C"));
    f.PasteItemClick();
    core::Node pasted = f.Tree.Selected();
    ASSERT_NE(pasted, nullptr);
    // The paste after C puts the copy at C's level, at the end. The renamed original stays inside
    // A.
    EXPECT_EQ(Shape(f.Tree), "A(A1 changed A2) B(B1) C A1");
    EXPECT_EQ(f.Tree.Text(pasted), "A1");
    ASSERT_NE(f.Tree.Record(pasted), nullptr);
    EXPECT_EQ(f.Tree.Record(pasted)->Category, 1);
    EXPECT_EQ(f.Tree.Record(pasted)->Expanded, 0);
}

// An empty list has no selection, so the three commands leave no item, no pending index (both stay
// -1) and no undo step.
TEST_F(ClipboardTest, OnAnEmptyListCutCopyAndPasteDoNothing) {
    ListWindow& f = Shown({});
    f.CutItemClick();
    f.CopyItemClick();
    f.PasteItemClick();
    EXPECT_EQ(f.Tree.Count(), 0);
    EXPECT_EQ(f.CutIndex, -1);
    EXPECT_EQ(f.CopyIndex, -1);
    EXPECT_EQ(f.History.UndoCount, 0);
}

// The keys work in the editor too, where the command first commits the typed text.
TEST_F(ClipboardTest, ItemKeysInTheEditorCommitFirst) {
    ListWindow& f = Shown(kList);
    // Opens the editor on the item, types its text plus "!" and presses Ctrl+Shift with the key in
    // the editor. The command must commit the text and end editing before it acts.
    auto editAndPress = [&](const char* item, UINT key) {
        f.Tree.Select(Find(f.Tree, item));
        f.EditItemClick();
        f.ItemEditor.SetText(std::string(item) + "!");
        PressKey(f.ItemEditor.Handle(), key, winui::kCtrl | winui::kShift);
        EXPECT_FALSE(f.Editing) << item;
    };
    editAndPress("B", 'X');
    // The marks read "B!", which shows the edit was committed before the cut marked the subtree.
    EXPECT_EQ(Marked(f.Tree), "B! B1");
    editAndPress("A1", 'C'); // the copy ends the cut
    EXPECT_EQ(Marked(f.Tree), "");
    editAndPress("C", 'V');
    // The copy ended B's cut, so the paste inserts a copy of "A1!" after C and B stays where it
    // was.
    EXPECT_EQ(Shape(f.Tree), "A(A1! A2) B!(B1) C! A1!");
}
