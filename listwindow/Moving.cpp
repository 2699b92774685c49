// Moving items: up, down, a level in and out, drag and drop, expand and collapse all. The rules
// of each move are the core's; a command commits an open edit and takes its undo step first,
// also when nothing moves.
#include "listwindow/Unit1.h"

void TForm1::ShowMovedItem() {
    TV.EnsureVisible(TV.Selected());
}

void TForm1::UpBtnClick() {
    Edit1Exit();
    History.TakeSnapshot();
    if (core::MoveUp(TV)) ShowMovedItem();
}

void TForm1::DownBtnClick() {
    Edit1Exit();
    History.TakeSnapshot();
    if (core::MoveDown(TV)) ShowMovedItem();
}

void TForm1::RightBtnClick() {
    Edit1Exit();
    History.TakeSnapshot();
    if (core::LevelIn(TV)) ShowMovedItem();
}

void TForm1::LeftBtnClick() {
    Edit1Exit();
    History.TakeSnapshot();
    if (core::LevelOut(TV)) ShowMovedItem();
}

void TForm1::Button9Click() {
    Edit1Exit();
    History.TakeSnapshot();
    core::ExpandAll(TV);
}

void TForm1::Button10Click() {
    Edit1Exit();
    History.TakeSnapshot();
    core::CollapseAll(TV);
}

// --- drag and drop (the press that starts a drag has committed an open edit) ---

core::DropTarget TForm1::DropTargetAt(POINT clientPoint) const {
    winui::HitInfo hit = TV.HitTest(clientPoint);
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

core::Node TForm1::LastShownIn(core::Node parent) const {
    if (!parent) return TV.LastVisible();
    core::Node n = parent;
    while (TV.Expanded(n)) {
        n = TV.FirstChild(n);
        while (core::Node next = TV.NextSibling(n))
            n = next;
    }
    return n;
}

winui::DragFeedback TForm1::TVDragOver(POINT clientPoint) {
    std::optional<core::Destination> d = core::DropDestination(TV, DropTargetAt(clientPoint));
    if (!d) return {.dropsNothing = true};
    // Directly before an item: the mark above it. As the last item of a level: the mark below
    // the last item shown of that level's parent.
    if (d->mode == core::AttachMode::Insert) return {.mark = d->target};
    return {.mark = LastShownIn(TV.Parent(d->target)), .markAfter = true};
}

void TForm1::TVDragDrop(POINT clientPoint) {
    History.TakeSnapshot();
    // Without a selected item nothing moves.
    if (core::Drop(TV, DropTargetAt(clientPoint))) ShowMovedItem();
}
