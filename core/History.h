// The undo and redo history: whole-list snapshots in five slots each way.
#pragma once

#include "core/ItemTree.h"

#include <array>
#include <cstdint>
#include <string>

namespace core {

inline constexpr int kHistoryDepth = 5;

// What the history asks of the list window.
class HistoryView {
public:
    virtual ~HistoryView() = default;
    // Ends an in-place edit, so that the edited text is in the list.
    virtual void EndEdit() = 0;
    // Ends a pending cut: clears the cut marks from CutIndex on, then sets CutIndex to -1.
    virtual void ClearCutMarks() = 0;
    // Forgets a pending cut without touching marks (the items carrying them are gone):
    // CutIndex := -1.
    virtual void CancelCut() = 0;
    virtual void SetUndoEnabled(bool enabled) = 0;
    virtual void SetRedoEnabled(bool enabled) = 0;
    // The absolute index of the first item visible at the top of the tree view; -1 when empty.
    virtual int TopIndex() = 0;
    // Scrolls the item with this absolute index into view, expanding its ancestors as needed.
    // Only called with the index of an existing item.
    virtual void MakeVisible(int index) = 0;
    virtual void Repaint() = 0;
    // The list changes: a snapshot was taken before a change (or a save), or Undo or Redo puts
    // another state in place.
    virtual void ListChanged() {}
};

// Slot 0 is the newest on both sides. Rotations copy whole slots, so after a rotation towards
// slot 0 the last slot still holds its old content.
class History {
public:
    // newItemPriority is the list window's value, read at every snapshot and restore (it is the
    // category written for items without a record).
    History(ItemTree& tree, HistoryView& view, const int32_t& newItemPriority)
        : tree_(tree), view_(view), newItemPriority_(newItemPriority) {}
    History(ItemTree&, HistoryView&, const int32_t&&) = delete; // the value must outlive us

    std::array<std::string, kHistoryDepth> UndoStreams;
    std::array<std::string, kHistoryDepth> RedoStreams;
    int32_t UndoCount = 0;
    int32_t RedoCount = 0;
    bool InRedo = false;

    // Before every change to the list (and every save): the list goes into undo slot 0. Outside
    // a redo it drops the offered redo steps.
    void TakeSnapshot();
    // The list goes into redo slot 0 (Undo's first act).
    void PushRedo();
    // Undo (the toolbar button and the menu item): restores the list from undo slot 0. An empty
    // undo slot 0 leaves the list empty and the undo side as it is. An error of the snapshot
    // reader propagates; the items read before it stay, the history is not rotated.
    void Undo();
    // Redo: restores the list from redo slot 0; does nothing when no redo step is offered.
    // An error of the reader propagates the same way as in Undo.
    void Redo();
    // Both counts 0, both commands disabled; the slots keep their contents.
    void ResetHistory();
    // The undo side only (New): UndoCount 0, Undo disabled.
    void ResetUndo();
    // As ResetHistory, and every slot emptied: no step leads back to a list shown before (after
    // another file's list was put in place).
    void Forget();

private:
    // Scrolls the item at `top` into view when there is one.
    void KeepTopInView(int top);

    ItemTree& tree_;
    HistoryView& view_;
    const int32_t& newItemPriority_;
};

} // namespace core
