// Moving items: up, down, a level in and out, drag and drop, expand and collapse all. The rules
// of each move are the core's; a command commits an open edit and takes its undo step first,
// also when nothing moves.
#include "listwindow/ListWindow.h"

void ListWindow::ShowMovedItem() {
    Tree.EnsureVisible(Tree.Selected());
}

void ListWindow::MoveUpClick() {
    CommitEdit();
    History.TakeSnapshot();
    if (core::MoveUp(Tree)) ShowMovedItem();
}

void ListWindow::MoveDownClick() {
    CommitEdit();
    History.TakeSnapshot();
    if (core::MoveDown(Tree)) ShowMovedItem();
}

void ListWindow::LevelInClick() {
    CommitEdit();
    History.TakeSnapshot();
    if (core::LevelIn(Tree)) ShowMovedItem();
}

void ListWindow::LevelOutClick() {
    CommitEdit();
    History.TakeSnapshot();
    if (core::LevelOut(Tree)) ShowMovedItem();
}

void ListWindow::ExpandAllClick() {
    CommitEdit();
    History.TakeSnapshot();
    core::ExpandAll(Tree);
}

void ListWindow::CollapseAllClick() {
    CommitEdit();
    History.TakeSnapshot();
    core::CollapseAll(Tree);
}

// --- drag and drop (the press that starts a drag has committed an open edit) ---

core::DropTarget ListWindow::DropTargetAt(POINT clientPoint) const {
    winui::HitInfo hit = Tree.HitTest(clientPoint);
    switch (hit.area) {
    case winui::HitArea::Item:
    case winui::HitArea::Indent:
        return {core::DropArea::Item, hit.node};
    case winui::HitArea::Below:
        return {core::DropArea::BelowLast, nullptr};
    default:
        return {core::DropArea::Nowhere, nullptr};
    }
}

core::Node ListWindow::LastShownIn(core::Node parent) const {
    if (!parent) return Tree.LastVisible();
    core::Node n = parent;
    while (Tree.Expanded(n)) {
        n = Tree.FirstChild(n);
        while (core::Node next = Tree.NextSibling(n))
            n = next;
    }
    return n;
}

winui::DragFeedback ListWindow::TreeDragOver(POINT clientPoint) {
    std::optional<core::Destination> d = core::DropDestination(Tree, DropTargetAt(clientPoint));
    if (!d) return {.dropsNothing = true};
    // Directly before an item: the mark above it. As the last item of a level: the mark below
    // the last item shown of that level's parent.
    if (d->mode == core::AttachMode::Insert) return {.mark = d->target};
    return {.mark = LastShownIn(Tree.Parent(d->target)), .markAfter = true};
}

void ListWindow::TreeDragDrop(POINT clientPoint) {
    History.TakeSnapshot();
    // Without a selected item nothing moves.
    if (core::Drop(Tree, DropTargetAt(clientPoint))) ShowMovedItem();
}
