// The item clipboard: Cut marks an item with its sub-items for the next Paste to move there; Copy
// keeps one item's text and category for every later Paste to insert as a new item. Neither
// touches the system clipboard.
#include "listwindow/ListWindow.h"

#include "core/ItemText.h"

void ListWindow::CutItemClick() {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel) return; // an empty list: nothing to cut
    ClearCutMarks();
    CutIndex = Tree.IndexOf(sel);
    core::SetSubtreeCutMarks(Tree, sel, true);
    CopyIndex = -1;
}

void ListWindow::CopyItemClick() {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel) return; // an empty list: nothing to copy
    CopyIndex = Tree.IndexOf(sel);
    CopyText = core::CleanItemText(Tree.Text(sel));
    CopyCategory = core::CategoryOf(Tree, sel, Settings.NewItemPriority);
    ClearCutMarks();
}

void ListWindow::PasteItemClick() {
    CommitEdit();
    core::Node target = Tree.Selected();
    if (CutIndex >= 0) {
        const int cut = CutIndex;
        bool moved = false;
        {
            // The marks go and the branch moves in one change of the control.
            core::UpdateGuard update(Tree);
            // The snapshot clears the marks and uses the cut up, also when nothing moves.
            History.TakeSnapshot();
            moved = cut < Tree.Count() && core::PasteCut(Tree, Tree.NodeAt(cut), target);
        }
        if (moved) Tree.EnsureVisible(Tree.Selected());
    } else if (CopyIndex >= 0) {
        // The copy stays pending. Without a selected item (an empty list) the new item goes last
        // at the top level.
        History.TakeSnapshot();
        core::Node n = target ? InsertAfter(target, CopyText) : Tree.AddChild(nullptr, CopyText);
        Tree.Select(n);
        AttachNewRecord(n, CopyCategory);
        Tree.Invalidate();
    }
}

bool ListWindow::CancelCutOrCopy() {
    if (CutIndex < 0 && CopyIndex < 0) return false;
    ClearCutMarks();
    CopyIndex = -1;
    Tree.Invalidate();
    return true;
}
