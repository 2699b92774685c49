// The Windows tree view control as a core::ItemTree, with custom draw, hit test and drag.
#pragma once

#include "core/ItemTree.h"
#include "winui/Control.h"
#include "winui/Timer.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The tree view keeps its own copy of the list: the structure, every node's text, record,
// expanded state and cut mark, and the selection. Every read is answered from the copy; the
// control is told only of changes, and those are gathered until the outermost EndUpdate (or the
// end of the operation when no update is open) and sent with drawing off: new items go in with
// their text and states in one message each, and many changes at once fill the control afresh.
// What the control changes on its own (the user expanding, collapsing or selecting) comes back
// through its notifications.
//
// The control holds only the items that can be seen (each of whose ancestors is expanded), and
// those it held before that were hidden since: a collapsed item shows its button without its
// sub-items, which go in when it is first expanded, by the program or by the user. Cut marks are
// drawn by the custom draw; the control is not told of them.
//
// Nodes are the copy's own objects; a node's control item (ToItem) exists while the node is in
// the control. Texts are UTF-8; the control is given each one in UTF-16 as it goes in or changes.
// Records are owned by the tree: released when their node is removed, kept when it is moved. A
// moved node is a new node (its sub-items stay the same nodes). Label editing is always refused.
class TreeView : public Control, public core::ItemTree {
public:
    TreeView();
    // Releases the records. A list so deep that the control's own delete of it would run out of
    // stack goes out of the control in slices first; a parent destroying its window first
    // clears the tree before.
    ~TreeView() override;

    void Create(HWND parent, const TreeViewParams& params = {});

    // The control's item of a node (nullptr for nullptr, or before the node is first shown).
    static HTREEITEM ToItem(core::Node n);
    // The node of one of the control's items (nullptr for nullptr or an item of another tree).
    core::Node ToNode(HTREEITEM h) const;

    // --- core::ItemTree ---
    int Count() const override { return count_; }
    core::Node First() const override;
    core::Node Parent(core::Node n) const override;
    core::Node FirstChild(core::Node n) const override;
    core::Node NextSibling(core::Node n) const override;
    core::Node PrevSibling(core::Node n) const override;
    int Level(core::Node n) const override;
    std::string Text(core::Node n) const override;
    void SetText(core::Node n, const std::string& text) override;
    void AppendText(core::Node n, std::string& out) const override;
    bool TextEquals(core::Node n, std::string_view text) const override;
    core::TItemRec* Record(core::Node n) const override;
    void SetRecord(core::Node n, std::unique_ptr<core::TItemRec> rec) override;
    bool Expanded(core::Node n) const override;
    void SetExpanded(core::Node n, bool expanded) override;
    core::Node Selected() const override;
    void Select(core::Node n) override;
    bool CutMark(core::Node n) const override;
    void SetCutMark(core::Node n, bool cut) override;
    void BeginUpdate() override; // nests; the control is told at the outermost EndUpdate
    void EndUpdate() override;
    void ViewAsRebuilt() override;

    // --- view ---
    int Indent() const;
    void SetIndent(int pixels);
    // The font and the indent at the new DPI.
    void SetDpi(int dpi) override;
    COLORREF BackColor() const;
    // The colour of the text the control draws itself (CLR_DEFAULT: the system's).
    void SetTextColor(COLORREF color);
    void SetBackColor(COLORREF color);
    core::Node TopItem() const; // the first visible item
    void SetTopItem(core::Node n);
    void EnsureVisible(core::Node n);
    // The rectangle of an item's label, in the tree's client coordinates (empty if not visible).
    RECT TextRect(core::Node n) const;
    HitInfo HitTest(POINT clientPoint) const;
    core::Node LastInOrder() const; // the last item in pre-order (the deepest last one)
    core::Node LastVisible() const; // the last item not hidden in a collapsed parent

    // --- assistive technology ---
    // The tree is an outline whose items are its elements: each named by its text, its level as
    // its value (0 at the top), expanded or collapsed, selected and focused, and described by
    // AccessibleDescription (the category, say). Where the control numbers its items for
    // assistive technology itself (TVM_MAPHTREEITEMTOACCID answers), its numbers and its own
    // answers stand and only the descriptions are added; elsewhere an item's number is its
    // absolute index + 1.
    std::function<std::string()> AccessibleName;
    std::function<std::string(core::Node)> AccessibleDescription;
    long AccessibleId(core::Node n) const; // 0 for none
    core::Node FromAccessibleId(long id) const;
    // Tells assistive technology of a change of an item (EVENT_OBJECT_DESCRIPTIONCHANGE, ...).
    void NotifyAccessible(DWORD event, core::Node n) const;
    // Whether the control numbers its items itself.
    bool ControlNumbersItems() const;

    // What the tree has told the control (messages) and assistive technology (events) so far: a
    // command over the whole list tells each of them of the change, not of every item.
    struct Traffic {
        long messages = 0;
        long events = 0;
    };
    Traffic TrafficSoFar() const { return traffic_; }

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
    class Accessible;
    core::Node DoAddChild(core::Node parent, const std::string& text) override;
    core::Node DoInsertBefore(core::Node sibling, const std::string& text) override;
    void DoMove(core::Node n, core::Node target, core::AttachMode mode) override;
    void DoRemove(core::Node n) override;
    void DoClear() override;

private:
    struct Item;
    static Item* ItemOf(core::Node n) { return reinterpret_cast<Item*>(n); }
    static core::Node NodeOf(Item* item) { return reinterpret_cast<core::Node>(item); }

    // --- the copy ---
    Item* NewItem(const std::string& text);
    // Links a detached item in: as a child of parent (nullptr: top level), before `before`
    // (nullptr: as the last one).
    void Link(Item* item, Item* parent, Item* before);
    void Unlink(Item* item);
    int FreeSubtree(Item* root); // without recursion (lists can be deep); returns the count
    static bool IsInSubtree(const Item* item, const Item* root);
    static bool HasCollapsedAncestor(const Item* item);
    static Item* NextInOrder(const Item* item, const Item* root = nullptr); // pre-order
    static Item* NextVisible(const Item* item);
    static Item* PrevVisible(const Item* item);
    // Rows from the first item's to the item's (both shown).
    int RowsBefore(const Item* item) const;
    // True when the control shows the item (every ancestor expanded in the control).
    static bool ShownVisible(const Item* item);
    void ExpandAncestors(Item* item);

    // --- telling the control ---
    // Sends a message of ours: the notifications it causes echo our own changes.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    // Remembers that the control must learn of the item's text or states at the next flush.
    void Queue(Item* item);
    // Ends an operation: outside an update, the control is told at once.
    void Changed();
    void Flush();
    void RedrawOff();
    void RedrawOn();
    // The control holds the items that can be seen (each of whose ancestors is expanded) and
    // may hold more; a collapsed item's sub-items go in when it is first expanded.
    HTREEITEM InsertItem(Item* item, HTREEITEM after);
    // Whether the item goes into the control now: its parent holds its children there.
    static bool Belongs(const Item* item);
    // The next item in pre-order within root's subtree that can be seen when root can.
    static Item* NextShown(const Item* item, const Item* root);
    // The next item in pre-order within root's subtree that is in the control.
    static Item* NextInControl(const Item* item, const Item* root);
    // Inserts the item and the part of its subtree that can be seen.
    void InsertShown(Item* top, HTREEITEM after);
    void InsertChildren(Item* item);
    void InsertPending();
    bool RefillIsCheaper() const;
    void Refill();
    // The subtree's items are out of the control.
    static void Forget(Item* root);
    void SendChanges();
    void SendExpanded(Item* item, bool expanded);
    void SyncSelection();
    void ResetTop();
    // Takes an item and its subtree out of the control; they wait to be inserted again when
    // `again` (a move), else they are about to be freed.
    void DeleteFromControl(Item* root, bool again);
    void DeleteAllFromControl();
    // Deletes the items of root's subtree (the whole tree for nullptr) that lie so deep that the
    // control's recursive delete could run out of stack, the deepest first.
    void DeleteDeepSlices(Item* root);
    void StartChangeTimer();
    Item* ItemFromNotify(const TVITEMW& item) const;
    // Assistive technology learns of changes to items at the end of an operation: of each item
    // when they are few (their numbers found in one walk), else once for the whole tree.
    void QueueAccessible(Item* item, uint8_t changes);
    void SendAccessibleChanges();
    void Notify(DWORD event, long id) const;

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

    Item* firstTop_ = nullptr;
    Item* lastTop_ = nullptr;
    Item* selected_ = nullptr;
    int count_ = 0;
    int updateCount_ = 0;
    int indent_ = 19;               // as last set, at the control's DPI
    std::vector<Item*> pending_;    // not yet in the control, in the order they were made
    std::vector<Item*> changed_;    // in the control, with a text or state it does not show yet
    std::vector<Item*> accessible_; // with changes assistive technology is yet to learn of
    bool selectionChanged_ = false;
    bool viewReset_ = false;
    Item* keepTop_ = nullptr; // the item to show at the top again after the control was refilled
    bool redrawOff_ = false;
    bool hiddenForRedraw_ = false; // the window was shown when drawing went off
    bool flushing_ = false;
    bool repaintCut_ = false;     // a cut mark of an item in the control changed
    mutable int ownMessages_ = 0; // while above 0, the control's notifications echo our changes
    mutable Traffic traffic_;
    std::wstring wideText_; // a text on its way to the control (its storage reused)
};

} // namespace winui
