#include "core/History.h"

#include "core/ListFile.h"

#include <algorithm>
#include <utility>

namespace core {

namespace {

// Rotations give every slot a copy of its neighbour's content; a slot whose own content is
// overwritten next takes it over instead of copying it (lists can be large).

// slot 4 := slot 3, ..., slot 1 := slot 0; slot 0 keeps its content until overwritten.
void RotateAway(std::array<std::string, kHistoryDepth>& slots) {
    for (int i = kHistoryDepth - 1; i > 1; --i)
        slots[i] = std::move(slots[i - 1]);
    slots[1] = slots[0];
}

// slot 0 := slot 1, ..., slot 3 := slot 4; slot 4 keeps its content.
void RotateTowards(std::array<std::string, kHistoryDepth>& slots) {
    for (int i = 0; i < kHistoryDepth - 2; ++i)
        slots[i] = std::move(slots[i + 1]);
    slots[kHistoryDepth - 2] = slots[kHistoryDepth - 1];
}

} // namespace

void History::TakeSnapshot() {
    view_.ClearCutMarks();
    RotateAway(UndoStreams);
    view_.SetUndoEnabled(true);
    UndoCount = std::min(UndoCount + 1, kHistoryDepth);
    if (!InRedo) {
        RedoCount = 0;
        view_.SetRedoEnabled(false);
    }
    WriteSnapshot(tree_, newItemPriority_, UndoStreams[0]);
    view_.ListChanged();
}

void History::PushRedo() {
    RotateAway(RedoStreams);
    view_.SetRedoEnabled(true);
    RedoCount = std::min(RedoCount + 1, kHistoryDepth);
    WriteSnapshot(tree_, newItemPriority_, RedoStreams[0]);
}

void History::Undo() {
    view_.EndEdit();
    PushRedo();
    view_.ListChanged();
    const int top = view_.TopIndex();
    view_.CancelCut(); // the restored items carry no cut marks
    // Fewer than 3 bytes is an empty list: nothing to restore and nothing to rotate.
    if (UndoStreams[0].size() < 3) {
        ClearItems(tree_);
        return;
    }
    RestoreSnapshot(tree_, UndoStreams[0], newItemPriority_);
    RotateTowards(UndoStreams);
    if (--UndoCount <= 0) {
        UndoCount = 0;
        view_.SetUndoEnabled(false);
    }
    KeepTopInView(top);
    view_.Repaint();
}

void History::Redo() {
    // Only offered while a redo step is; then redo slot 0 holds what PushRedo wrote.
    if (RedoCount <= 0) return;
    view_.EndEdit();
    InRedo = true;
    try {
        TakeSnapshot();
    } catch (...) {
        InRedo = false;
        throw;
    }
    InRedo = false;
    const int top = view_.TopIndex();
    RestoreSnapshot(tree_, RedoStreams[0], newItemPriority_);
    RotateTowards(RedoStreams);
    if (--RedoCount <= 0) {
        RedoCount = 0;
        view_.SetRedoEnabled(false);
    }
    view_.Repaint();
    KeepTopInView(top);
}

void History::ResetHistory() {
    ResetUndo();
    RedoCount = 0;
    view_.SetRedoEnabled(false);
}

void History::ResetUndo() {
    UndoCount = 0;
    view_.SetUndoEnabled(false);
}

void History::Forget() {
    ResetHistory();
    for (auto* slots : {&UndoStreams, &RedoStreams})
        for (std::string& slot : *slots)
            std::string().swap(slot);
}

void History::KeepTopInView(int top) {
    if (top >= 0 && top < tree_.Count()) view_.MakeVisible(top);
}

} // namespace core
