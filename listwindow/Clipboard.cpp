// The item clipboard: Cut marks an item with its sub-items for the next Paste to move there; Copy
// keeps one item's text and category for every later Paste to insert as a new item. Neither
// touches the system clipboard.
#include "listwindow/Unit1.h"

void TForm1::Cut1Click() {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel) return; // an empty list: nothing to cut
    ClearCutMarks();
    CutIndex = TV.IndexOf(sel);
    core::SetSubtreeCutMarks(TV, sel, true);
    CopyIndex = -1;
}

void TForm1::Copy1Click() {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel) return; // an empty list: nothing to copy
    CopyIndex = TV.IndexOf(sel);
    CopyText = TV.Text(sel);
    CopyCategory = core::CategoryOf(TV, sel, Settings.NewItemPriority);
    ClearCutMarks();
}

void TForm1::Paste1Click() {
    Edit1Exit();
    core::Node target = TV.Selected();
    if (CutIndex >= 0) {
        const int cut = CutIndex;
        // The snapshot clears the marks and uses the cut up, also when nothing moves.
        History.TakeSnapshot();
        if (cut < TV.Count() && core::PasteCut(TV, TV.NodeAt(cut), target))
            TV.EnsureVisible(TV.Selected());
    } else if (CopyIndex >= 0) {
        // The copy stays pending. Without a selected item (an empty list) the new item goes last
        // at the top level.
        History.TakeSnapshot();
        core::Node n = target ? InsertAfter(target, CopyText) : TV.AddChild(nullptr, CopyText);
        TV.Select(n);
        AttachNewRecord(n, CopyCategory);
        TV.Invalidate();
    }
}

bool TForm1::CancelCutOrCopy() {
    if (CutIndex < 0 && CopyIndex < 0) return false;
    ClearCutMarks();
    CopyIndex = -1;
    TV.Invalidate();
    return true;
}
