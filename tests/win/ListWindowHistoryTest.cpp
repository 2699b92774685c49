// Undo and Redo in the list window: the list, its expanded items, its selection and the item at
// the top are those of the list read afresh from the snapshot, although a restore that differs in
// one item keeps the other items.
#include "ListWindowFixture.h"

#include "core/Moving.h"

using namespace tyvo_test;

namespace {

// What the user sees of the tree: each item with its level, category, expanded, selected and cut
// marks, then the item at the top and the control's own selection (by index).
std::string Seen(winui::TreeView& tv) {
    std::string out;
    for (core::Node n = tv.First(); n; n = tv.Next(n)) {
        out += std::string(static_cast<size_t>(tv.Level(n)), '.') + tv.Text(n) + "/" +
               std::to_string(core::CategoryOf(tv, n, 2));
        out += tv.Expanded(n) ? "+" : "";
        out += tv.IsSelected(n) ? "*" : "";
        out += tv.CutMark(n) ? "cut" : "";
        out += " ";
    }
    auto caret =
        reinterpret_cast<HTREEITEM>(::SendMessageW(tv.Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    return out + "| top " + std::to_string(tv.IndexOf(tv.TopItem())) + " caret " +
           std::to_string(tv.IndexOf(tv.ToNode(caret)));
}

// 160 items over three levels.
std::vector<Item> LongList() {
    std::vector<Item> items;
    for (int i = 0; i < 160; ++i)
        items.push_back({i % 7 == 0  ? 0
                         : i % 7 < 4 ? 1
                                     : 2,
                         "item " + std::to_string(i), i % 9 + 1});
    return items;
}

} // namespace

class HistoryTest : public ListWindowTest {
protected:
    // A second window, to read a snapshot afresh into: ClearItems, ReadSnapshot and the item at
    // index `top` scrolled into view, as a restore without kept items does.
    std::string ReadAfresh(const std::string& snapshot, int top) {
        ListWindowEnv env;
        env.store = &store;
        env.programFolder = dir;
        env.exePath = dir + "TyvoTodoList.exe";
        env.writeAutoRun = [](const std::string&) {};
        env.terminate = [] {};
        ListWindow g(std::move(env));
        g.Create();
        core::ClearItems(g.Tree);
        core::ReadSnapshot(g.Tree, snapshot, g.Settings.NewItemPriority);
        if (top >= 0 && top < g.Tree.Count()) g.Tree.EnsureVisible(g.Tree.NodeAt(top));
        Pump();
        return Seen(g.Tree);
    }
};

TEST_F(HistoryTest, UndoAndRedoOfOneItemShowWhatAListReadAfreshShows) {
    struct Case {
        const char* name;
        int top;      // the item scrolled to the top before the command
        int selected; // -1: none
        void (*command)(ListWindow&);
    };
    const Case cases[] = {
        {"new item in view", 80, 90,
         [](ListWindow& f) {
             f.NewItemClick();
             f.ItemEditor.SetText("typed");
             f.CommitEdit();
         }},
        {"new sub-item of a collapsed item", 80, 84,
         [](ListWindow& f) {
             f.NewSubItemClick();
             f.CommitEdit();
         }},
        {"delete the selected item", 80, 90, [](ListWindow& f) { f.DeleteItemClick(); }},
        {"duplicate far below the top", 0, 150, [](ListWindow& f) { f.DuplicateItemClick(); }},
        {"edit above the view", 100, 20,
         [](ListWindow& f) {
             f.EditItemClick();
             f.ItemEditor.SetText("edited");
             f.CommitEdit();
             f.Tree.SetTopItem(f.Tree.NodeAt(100));
         }},
        {"new item with nothing selected", 120, -1,
         [](ListWindow& f) {
             f.NewItemClick();
             f.CommitEdit();
             f.Tree.Select(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        ListWindow& f = MakeWith(LongList());
        core::ExpandAll(f.Tree);
        f.Tree.SetExpanded(f.Tree.NodeAt(84), false);
        f.Tree.Select(c.selected >= 0 ? f.Tree.NodeAt(c.selected) : nullptr);
        f.Tree.SetTopItem(f.Tree.NodeAt(c.top));
        c.command(f);
        Pump();
        core::Node first = f.Tree.First();

        const std::string undoSnapshot = f.History.UndoStreams[0];
        const int undoTop = f.Tree.IndexOf(f.Tree.TopItem());
        f.UndoClick();
        Pump();
        EXPECT_EQ(Seen(f.Tree), ReadAfresh(undoSnapshot, undoTop)) << "Undo";
        EXPECT_EQ(f.Tree.First(), first) << "the unchanged items stay";

        const std::string redoSnapshot = f.History.RedoStreams[0];
        const int redoTop = f.Tree.IndexOf(f.Tree.TopItem());
        f.RedoClick();
        Pump();
        EXPECT_EQ(Seen(f.Tree), ReadAfresh(redoSnapshot, redoTop)) << "Redo";
        EXPECT_EQ(f.Tree.First(), first);
    }
}
