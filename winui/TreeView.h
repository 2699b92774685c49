// The Windows tree view control as a core::ItemTree, with custom draw, hit test and drag.
#pragma once

#include "core/ItemTree.h"
#include "winui/Control.h"
#include "winui/Timer.h"

#include <commctrl.h>

#include <functional>

namespace winui {

struct TreeViewParams {
    Rect bounds{0, 0, 200, 200};
    bool visible = true;
    int indent = 19;
    bool showSelAlways = true; // the selection stays shown when the tree has no focus
    COLORREF backColor = RGB(255, 255, 255);
    UINT changeDelay = 50; // ms between a selection change and OnChange
};

// Where a point of the tree lies (HitTest).
enum class HitArea {
    Item,    // on an item's label, icon or state icon
    Indent,  // in an item's indent area
    Button,  // on an item's expand button
    Right,   // right of an item's label
    Below,   // the empty area below the last item
    Outside, // outside the client area
};

struct HitInfo {
    core::Node node = nullptr; // the item on that line (nullptr for Below and Outside)
    HitArea area = HitArea::Outside;
};

// What a drag shows at the pointer (OnDragOver). It changes nothing of where a drop lands: a
// release anywhere is reported to OnDragDrop.
struct DragFeedback {
    bool dropsNothing = false; // the "no" pointer: a drop here leaves everything in place
    core::Node mark = nullptr; // an insertion mark at this item, or none
    bool markAfter = false;    // the mark below the item rather than above it
};

enum class DrawStage { PrePaint, PostPaint };

// One call of the per-item custom draw. In pre-paint, textColor, backColor and font are what the
// control will draw the item with (the highlight colours for the selected item); change them, or
// set defaultDraw false to keep the control from drawing the item. Post-paint draws on top.
struct ItemDrawArgs {
    core::Node node = nullptr;
    HDC dc = nullptr;
    RECT rowRect{}; // the item's whole row
    DrawStage stage = DrawStage::PrePaint;
    bool selected = false;
    bool focused = false;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    HFONT font = nullptr; // pre-paint: a font for the control's own drawing (the caller keeps it)
    bool defaultDraw = true;
};

// Node = HTREEITEM. Texts are ANSI. Records live in the items' lParam and are owned by the tree:
// released when their item is removed, kept when it is moved. Label editing is always refused.
class TreeView : public Control, public core::ItemTree {
public:
    TreeView() = default;
    ~TreeView() override; // releases the records

    void Create(HWND parent, const TreeViewParams& params = {});

    static core::Node ToNode(HTREEITEM h) { return reinterpret_cast<core::Node>(h); }
    static HTREEITEM ToItem(core::Node n) { return reinterpret_cast<HTREEITEM>(n); }

    // --- core::ItemTree ---
    int Count() const override;
    core::Node First() const override;
    core::Node Parent(core::Node n) const override;
    core::Node FirstChild(core::Node n) const override;
    core::Node NextSibling(core::Node n) const override;
    core::Node PrevSibling(core::Node n) const override;
    int Level(core::Node n) const override;
    std::string Text(core::Node n) const override;
    void SetText(core::Node n, const std::string& text) override;
    core::TItemRec* Record(core::Node n) const override;
    void SetRecord(core::Node n, std::unique_ptr<core::TItemRec> rec) override;
    bool Expanded(core::Node n) const override;
    void SetExpanded(core::Node n, bool expanded) override;
    core::Node Selected() const override;
    void Select(core::Node n) override;
    bool CutMark(core::Node n) const override;
    void SetCutMark(core::Node n, bool cut) override;
    void BeginUpdate() override; // nests; redraw is off until the outermost EndUpdate
    void EndUpdate() override;

    // --- view ---
    int Indent() const;
    void SetIndent(int pixels);
    COLORREF BackColor() const;
    void SetBackColor(COLORREF color);
    core::Node TopItem() const; // the first visible item
    void SetTopItem(core::Node n);
    void EnsureVisible(core::Node n);
    // The rectangle of an item's label, in the tree's client coordinates (empty if not visible).
    RECT TextRect(core::Node n) const;
    HitInfo HitTest(POINT clientPoint) const;
    core::Node LastInOrder() const; // the last item in pre-order (the deepest last one)
    core::Node LastVisible() const; // the last item not hidden in a collapsed parent

    // --- events (run guarded) ---
    std::function<void()> OnChange; // the selection changed (after the change delay)
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;                       // the tree got the focus
    std::function<void(POINT clientPoint)> OnRightClick; // right button released in the tree
    // A drag of `dragged` (begun with the left button, which selects it and focuses the tree)
    // was dropped at clientPoint, in or outside the tree. It is reported once the control has
    // finished with the button press, so the handler may move items. While no handler is set,
    // nothing is dragged.
    std::function<void(core::Node dragged, POINT clientPoint)> OnDragDrop;
    // The pointer is at clientPoint during a drag: what to show there.
    std::function<DragFeedback(core::Node dragged, POINT clientPoint)> OnDragOver;
    std::function<void(ItemDrawArgs&)> OnCustomDraw;

    bool OnReflectNotify(NMHDR* hdr, LRESULT& result) override;

protected:
    core::Node DoAddChild(core::Node parent, const std::string& text) override;
    core::Node DoInsertBefore(core::Node sibling, const std::string& text) override;
    void DoMove(core::Node n, core::Node target, core::AttachMode mode) override;
    void DoRemove(core::Node n) override;
    void DoClear() override;

private:
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const std::string& text, LPARAM rec);
    HTREEITEM GetNext(HTREEITEM h, UINT code) const;
    UINT State(HTREEITEM h, UINT mask) const;
    void SetState(HTREEITEM h, UINT state, UINT mask);
    LPARAM Param(HTREEITEM h) const;
    void SetParam(HTREEITEM h, LPARAM lp);
    void ReleaseRecords(HTREEITEM h); // h and its subtree; lParams become 0
    HTREEITEM CopySubtree(HTREEITEM src, HTREEITEM parent, HTREEITEM after);
    LRESULT CustomDraw(NMTVCUSTOMDRAW* cd);
    void RunDrag(HTREEITEM item);
    void ShowDragFeedback(HTREEITEM item, POINT pt);
    // The insertion mark of a drag: a line across the label's top or bottom edge (nullptr: none).
    // Drawn here rather than by the control, which under Wine cannot take its mark off again.
    void SetDragMark(HTREEITEM item, bool after);
    void PaintDragMark();
    void EndDrag();

    Timer changeTimer_;
    // A finished drag is reported from a timer: the control still works on the item pressed
    // when the drag loop returns.
    Timer dragEndTimer_;
    struct FinishedDrag {
        HTREEITEM item = nullptr;
        POINT point{};
        bool dropped = false;
    } finishedDrag_;
    RECT dragMark_{}; // where the insertion mark is drawn; empty when there is none
    int updateCount_ = 0;
};

} // namespace winui
