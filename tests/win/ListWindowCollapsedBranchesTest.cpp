// The list window's commands on a list with collapsed branches at every depth: the tree control
// holds only the items that can be seen (and what it needs for a collapsed item's button), so each
// command is run beside the same work of the core on an in-memory tree. Both must give the same
// list (texts, levels, categories, expanded items and selection), and the control must show the
// window's copy of it.
#include "ControlShape.h"
#include "ItemTreeConformance.h"
#include "ListWindowFixture.h"

#include "core/Find.h"
#include "core/Moving.h"

#include <functional>

using namespace tyvo_test;

namespace {

// Branches collapsed at every depth: A open with A1 closed (below it A11 open, hidden) and A2
// open with A21 closed; B closed with B1 open inside; C closed; D a leaf.
std::string CollapsedList() {
    core::MemoryTree t;
    Build(t, {"A", ".A1", "..A11", "...A111", "..A12", ".A2", "..A21", "...A211", "B", ".B1",
              "..B11", ".B2", "C", ".C1", "D"});
    for (core::Node n = t.First(); n; n = t.Next(n))
        t.SetRecord(n, std::make_unique<core::TItemRec>());
    for (const char* open : {"A", "A11", "A2", "B1"})
        t.SetExpanded(Find(t, open), true);
    t.Select(Find(t, "A2"));
    return core::WriteSnapshot(t, 2);
}

} // namespace

class CollapsedBranchesTest : public ListWindowTest {};

TEST_F(CollapsedBranchesTest, CommandsGiveTheCoresListAndTheControlShowsIt) {
    using Tree = core::ItemTree;
    auto select = [](const char* text) { return [text](Tree& t) { t.Select(Find(t, text)); }; };
    auto none = [](Tree&) {};
    struct Case {
        const char* name;
        std::function<void(Tree&)> before; // on both trees, untimed
        std::function<void(ListWindow&)> command;
        std::function<void(Tree&)> core; // what the command does, on the in-memory tree
    };
    auto moving = [](bool (*move)(Tree&)) { return [move](Tree& t) { move(t); }; };
    const Case cases[] = {
        {"move up a collapsed branch", select("B"), [](ListWindow& f) { f.MoveUpClick(); },
         moving(core::MoveUp)},
        {"move down a collapsed branch", select("A1"), [](ListWindow& f) { f.MoveDownClick(); },
         moving(core::MoveDown)},
        {"level in under a collapsed item", select("C"), [](ListWindow& f) { f.LevelInClick(); },
         moving(core::LevelIn)},
        {"level out of an open branch", select("A21"), [](ListWindow& f) { f.LevelOutClick(); },
         moving(core::LevelOut)},
        {"drop on a collapsed item", select("A2"),
         [](ListWindow& f) {
             RECT r = f.Tree.TextRect(Find(f.Tree, "B"));
             f.TreeDragDrop({r.left + 2, (r.top + r.bottom) / 2});
         },
         [](Tree& t) {
             core::Drop(t, {core::DropArea::Item, Find(t, "B")});
         }},
        {"cut a collapsed branch, paste on another", select("B"),
         [](ListWindow& f) {
             f.CutItemClick();
             f.Tree.Select(Find(f.Tree, "C"));
             f.PasteItemClick();
         },
         [](Tree& t) { core::PasteCut(t, Find(t, "B"), Find(t, "C")); }},
        {"delete a collapsed branch", select("A1"), [](ListWindow& f) { f.DeleteItemClick(); },
         [](Tree& t) { t.Remove(Find(t, "A1")); }},
        {"find an item deep in collapsed branches", select("A"),
         [](ListWindow& f) {
             f.FindText = "a111";
             f.FindNextClick();
         },
         [](Tree& t) { t.Select(t.NodeAt(core::FindItem(t, 1, "a111"))); }},
        {"select by index in a collapsed branch", none,
         [](ListWindow& f) { f.Tree.Select(f.Tree.NodeAt(10)); },
         [](Tree& t) { t.Select(t.NodeAt(10)); }},
        {"Expand All", none, [](ListWindow& f) { f.ExpandAllClick(); },
         [](Tree& t) { core::ExpandAll(t); }},
        {"Collapse All", none, [](ListWindow& f) { f.CollapseAllClick(); },
         [](Tree& t) { core::CollapseAll(t); }},
        {"Undo of Expand All", none,
         [](ListWindow& f) {
             f.ExpandAllClick();
             f.UndoClick();
         },
         none},
        {"Redo of Collapse All", none,
         [](ListWindow& f) {
             f.CollapseAllClick();
             f.UndoClick();
             f.RedoClick();
         },
         [](Tree& t) { core::CollapseAll(t); }},
        {"Undo of a cut and paste", select("B1"),
         [](ListWindow& f) {
             f.CutItemClick();
             f.Tree.Select(Find(f.Tree, "A12"));
             f.PasteItemClick();
             f.UndoClick();
         },
         // The list as the paste found it: its target selected.
         select("A12")},
    };
    const std::string list = CollapsedList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "Start.tyl", core::ListFileBytes(list, winui::AnsiCodePage()));
        store.SetString("CurrentFile", dir + "Start.tyl");
        store.SetString("Name1", "Urgent");
        ListWindow& f = Make();
        f.Show();
        core::MemoryTree expected;
        core::ReadSnapshot(expected, list, 2);
        ASSERT_EQ(ControlShape(f.Tree), CopyShape(f.Tree)) << "as loaded";
        c.before(f.Tree);
        c.before(expected);
        if (std::string(c.name) == "delete a collapsed branch")
            dialogs.AnswerMessage(winui::MsgResult::OK);
        c.command(f);
        c.core(expected);
        Pump();
        EXPECT_EQ(Outline(f.Tree), Outline(expected));
        EXPECT_EQ(ExpandedNodes(f.Tree), ExpandedNodes(expected));
        EXPECT_EQ(f.Tree.Text(f.Tree.Selected()), expected.Text(expected.Selected()));
        EXPECT_EQ(ControlShape(f.Tree), CopyShape(f.Tree));
        form.reset();
    }
}
