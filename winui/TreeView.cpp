#include "winui/TreeView.h"

#include "winui/Dpi.h"

#include "core/Error.h"
#include "core/Forest.h"
#include "winui/Accessible.h"
#include "winui/Application.h"
#include "winui/Utf16.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace winui {

using core::Node;

namespace {
template <class Fn, class... Args> void Fire(const Fn& fn, Args&&... args) {
    if (fn) Guard([&] { fn(std::forward<Args>(args)...); });
}

// The control deletes an item's subtree by recursion: a deeper subtree goes in slices of this
// many levels, so that no delete runs out of stack.
constexpr int kDeleteDepth = 1000;

// Each change of a shown item (its text, cut mark, expanded state) makes the control lay out every
// shown row again; above this many such changes at once, the control is filled afresh instead.
constexpr size_t kRefillChanges = 64;

// Assistive technology is told of each changed item up to this many in one operation; above it,
// once that the tree's items changed (a cut of a branch, a whole list restored).
constexpr size_t kAccessibleEachUpTo = 16;

// What assistive technology is to learn of an item (Item::accessible).
constexpr uint8_t kAccessibleName = 1;
constexpr uint8_t kAccessibleDescription = 2;
constexpr uint8_t kAccessibleState = 4;
} // namespace

struct TreeView::Item {
    Item* parent = nullptr;
    Item* first = nullptr;
    Item* last = nullptr;
    Item* prev = nullptr;
    Item* next = nullptr;
    HTREEITEM handle = nullptr; // the control's item; nullptr while the item is not in it
    std::string text;
    std::unique_ptr<core::TItemRec> record;
    bool expanded = false; // as the list has it; kept false while the item has no children
    bool cut = false;
    bool shownExpanded = false; // the control's expanded mark
    bool shownChildren = false; // the control shows the item's button (it was told it has some)
    // The control holds every child of the item (true too for an item without children). An item
    // in the control holds either all its children there or none: a collapsed item's sub-items
    // go in when it is first expanded.
    bool childrenIn = false;
    bool textChanged = false; // the control shows an older text
    bool queued = false;      // in changed_
    uint8_t accessible = 0;   // changes assistive technology is to learn of (in accessible_)
};

TreeView::TreeView() = default;

TreeView::~TreeView() {
    changeTimer_.SetEnabled(false);
    if (Handle() && ::IsWindow(Handle())) DeleteDeepSlices(nullptr);
    for (Item* top = firstTop_; top;) {
        Item* next = top->next;
        FreeSubtree(top);
        top = next;
    }
}

// The outline and its items.
class TreeView::Accessible : public AccessibleSource {
public:
    explicit Accessible(TreeView& tree) : tree_(tree) {}

    std::optional<long> Role(long child) override {
        if (child == CHILDID_SELF) return ROLE_SYSTEM_OUTLINE;
        if (Own()) return ROLE_SYSTEM_OUTLINEITEM;
        return {};
    }
    std::optional<std::string> Name(long child) override {
        if (child == CHILDID_SELF) {
            if (!tree_.AccessibleName) return {};
            return tree_.AccessibleName();
        }
        if (!Own()) return {};
        return tree_.Text(tree_.FromAccessibleId(child));
    }
    std::optional<std::string> Value(long child) override {
        if (child == CHILDID_SELF || !Own()) return {};
        Node n = tree_.FromAccessibleId(child);
        return n ? std::to_string(tree_.Level(n)) : std::string();
    }
    std::optional<std::string> Description(long child) override {
        if (child == CHILDID_SELF || !tree_.AccessibleDescription) return {};
        Node n = tree_.FromAccessibleId(child);
        if (!n) return {};
        return tree_.AccessibleDescription(n);
    }
    long State(long child, long systemState) override {
        HWND h = tree_.Handle();
        if (child == CHILDID_SELF) return systemState | WindowAccessibleState(h);
        if (!Own()) return systemState;
        Node n = tree_.FromAccessibleId(child);
        Item* item = ItemOf(n);
        if (!item) return 0;
        long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (item == tree_.selected_) {
            state |= STATE_SYSTEM_SELECTED;
            if (::GetFocus() == h) state |= STATE_SYSTEM_FOCUSED;
        }
        if (item->first) state |= item->expanded ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
        RECT r{};
        if (HasCollapsedAncestor(item))
            state |= STATE_SYSTEM_INVISIBLE;
        else if (!ChildLocation(child, r))
            state |= STATE_SYSTEM_OFFSCREEN;
        return state;
    }

    int ChildCount() override { return Own() ? tree_.Count() : -1; }
    bool ChildLocation(long child, RECT& screen) override {
        RECT r = tree_.TextRect(tree_.FromAccessibleId(child));
        if (r.right <= r.left) return false;
        RECT client{}, shown{};
        ::GetClientRect(tree_.Handle(), &client);
        if (!::IntersectRect(&shown, &r, &client)) return false;
        ::MapWindowPoints(tree_.Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        screen = r;
        return true;
    }
    long ChildAt(POINT screen) override {
        ::ScreenToClient(tree_.Handle(), &screen);
        HitInfo hit = tree_.HitTest(screen);
        return hit.node ? tree_.AccessibleId(hit.node) : 0;
    }
    long FocusedChild() override { return tree_.AccessibleId(tree_.Selected()); }
    long SelectedChild() override { return tree_.AccessibleId(tree_.Selected()); }

private:
    bool Own() const { return !tree_.ControlNumbersItems(); }
    TreeView& tree_;
};

void TreeView::Create(HWND parent, const TreeViewParams& p) {
    EnsureCommonControls();
    DWORD style = WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                  (p.showSelAlways ? TVS_SHOWSELALWAYS : 0) | (p.visible ? WS_VISIBLE : 0);
    CreateControl(WC_TREEVIEWW, style, WS_EX_CLIENTEDGE, parent, p.bounds);
    SetIndent(p.indent);
    SetBackColor(p.backColor);
    changeTimer_.SetOwner(Handle());
    changeTimer_.SetInterval(p.changeDelay);
    changeTimer_.OnTimer = [this] {
        changeTimer_.SetEnabled(false);
        if (OnChange) OnChange();
    };
    dragEndTimer_.SetOwner(Handle());
    dragEndTimer_.SetInterval(USER_TIMER_MINIMUM);
    dragEndTimer_.OnTimer = [this] { EndDrag(); };
    SetAccessible(Handle(), std::make_unique<Accessible>(*this));
}

LRESULT TreeView::Send(UINT msg, WPARAM wp, LPARAM lp) const {
    ++traffic_.messages;
    ++ownMessages_;
    LRESULT r = ::SendMessageW(Handle(), msg, wp, lp);
    --ownMessages_;
    return r;
}

HTREEITEM TreeView::ToItem(Node n) {
    return n ? ItemOf(n)->handle : nullptr;
}

Node TreeView::ToNode(HTREEITEM h) const {
    if (!h || !Handle()) return nullptr;
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = h;
    if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<Node>(item.lParam);
}

TreeView::Item* TreeView::ItemFromNotify(const TVITEMW& item) const {
    // Our items carry their node in lParam; a notification without it names the item only.
    if (item.lParam) return reinterpret_cast<Item*>(item.lParam);
    return ItemOf(ToNode(item.hItem));
}

// --- the copy ---

TreeView::Item* TreeView::NewItem(const std::string& text) {
    auto item = std::make_unique<Item>();
    item->text = text;
    pending_.push_back(item.get());
    ++count_;
    return item.release();
}

void TreeView::Link(Item* item, Item* parent, Item* before) {
    core::forest::Link(firstTop_, lastTop_, item, parent, before);
}

void TreeView::Unlink(Item* item) {
    core::forest::Unlink(firstTop_, lastTop_, item);
}

int TreeView::FreeSubtree(Item* root) {
    return core::forest::DeleteSubtree(root);
}

bool TreeView::IsInSubtree(const Item* item, const Item* root) {
    return core::forest::IsInSubtree(item, root);
}

bool TreeView::HasCollapsedAncestor(const Item* item) {
    for (const Item* a = item->parent; a; a = a->parent)
        if (!a->expanded) return true;
    return false;
}

TreeView::Item* TreeView::NextInOrder(const Item* item, const Item* root) {
    if (item->first) return item->first;
    while (item != root && !item->next)
        item = item->parent;
    return item && item != root ? item->next : nullptr;
}

TreeView::Item* TreeView::PrevVisible(const Item* item) {
    Item* p = item->prev;
    if (!p) return item->parent;
    while (p->expanded && p->last)
        p = p->last;
    return p;
}

TreeView::Item* TreeView::NextVisible(const Item* item) {
    if (item->expanded && item->first) return item->first;
    while (item && !item->next)
        item = item->parent;
    return item ? item->next : nullptr;
}

bool TreeView::ShownVisible(const Item* item) {
    for (const Item* a = item->parent; a; a = a->parent)
        if (!a->handle || !a->shownExpanded) return false;
    return true;
}

void TreeView::ExpandAncestors(Item* item) {
    // Queued from the top down, as the control is best told (see SendChanges).
    std::vector<Item*> collapsed;
    for (Item* a = item->parent; a; a = a->parent)
        if (!a->expanded) collapsed.push_back(a);
    for (auto it = collapsed.rbegin(); it != collapsed.rend(); ++it) {
        (*it)->expanded = true;
        Queue(*it);
    }
}

// --- core::ItemTree ---

Node TreeView::First() const {
    return NodeOf(firstTop_);
}
Node TreeView::Parent(Node n) const {
    return n ? NodeOf(ItemOf(n)->parent) : nullptr;
}
Node TreeView::FirstChild(Node n) const {
    return n ? NodeOf(ItemOf(n)->first) : nullptr;
}
Node TreeView::NextSibling(Node n) const {
    return n ? NodeOf(ItemOf(n)->next) : nullptr;
}
Node TreeView::PrevSibling(Node n) const {
    return n ? NodeOf(ItemOf(n)->prev) : nullptr;
}

int TreeView::Level(Node n) const {
    int level = 0;
    for (Item* a = n ? ItemOf(n)->parent : nullptr; a; a = a->parent)
        ++level;
    return level;
}

std::string TreeView::Text(Node n) const {
    return n ? ItemOf(n)->text : std::string();
}

void TreeView::AppendText(Node n, std::string& out) const {
    if (n) out += ItemOf(n)->text;
}

bool TreeView::TextEquals(Node n, std::string_view text) const {
    return n ? ItemOf(n)->text == text : text.empty();
}

void TreeView::SetText(Node n, const std::string& text) {
    Item* item = ItemOf(n);
    if (!item || item->text == text) return;
    item->text = text;
    if (item->handle) {
        item->textChanged = true;
        Queue(item);
    }
    if (item == selected_) QueueAccessible(item, kAccessibleName);
    Changed();
}

core::TItemRec* TreeView::Record(Node n) const {
    return n ? ItemOf(n)->record.get() : nullptr;
}

void TreeView::SetRecord(Node n, std::unique_ptr<core::TItemRec> rec) {
    if (n) ItemOf(n)->record = std::move(rec);
}

bool TreeView::Expanded(Node n) const {
    return n && ItemOf(n)->expanded && ItemOf(n)->first;
}

void TreeView::SetExpanded(Node n, bool expanded) {
    Item* item = ItemOf(n);
    if (!item || item->expanded == expanded) return;
    if (expanded && !item->first) return; // a node without children does not expand
    item->expanded = expanded;
    // A collapsed node hides its descendants; the selection does not stay hidden.
    if (!expanded && selected_ && selected_ != item && IsInSubtree(selected_, item)) {
        selected_ = item;
        selectionChanged_ = true;
    }
    Queue(item);
    Changed();
}

Node TreeView::Selected() const {
    return NodeOf(selected_);
}

void TreeView::Select(Node n) {
    selected_ = ItemOf(n);
    selectionChanged_ = true;
    if (selected_) ExpandAncestors(selected_);
    Changed();
}

bool TreeView::CutMark(Node n) const {
    return n && ItemOf(n)->cut;
}

void TreeView::SetCutMark(Node n, bool cut) {
    Item* item = ItemOf(n);
    if (!item || item->cut == cut) return;
    item->cut = cut;
    // The control is not told: the items are drawn faded by the custom draw, and only a repaint
    // is needed.
    if (item->handle) repaintCut_ = true;
    QueueAccessible(item, kAccessibleDescription);
    Changed();
}

void TreeView::BeginUpdate() {
    ++updateCount_;
}

void TreeView::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) Flush();
}

void TreeView::ViewAsRebuilt() {
    viewReset_ = true;
    Changed();
}

Node TreeView::DoAddChild(Node parent, const std::string& text) {
    Item* p = ItemOf(parent);
    Item* item = NewItem(text);
    Link(item, p, nullptr);
    // The parent in the control may show no button yet.
    if (p && p->handle) Queue(p);
    Changed();
    return NodeOf(item);
}

Node TreeView::DoInsertBefore(Node sibling, const std::string& text) {
    Item* before = ItemOf(sibling);
    Item* parent = before ? before->parent : nullptr;
    Item* item = NewItem(text);
    Link(item, parent, before);
    if (parent && parent->handle) Queue(parent);
    Changed();
    return NodeOf(item);
}

void TreeView::DoMove(Node n, Node target, core::AttachMode mode) {
    using core::AttachMode;
    Item* x = ItemOf(n);
    Item* d = ItemOf(target);
    if (!x || !d) return;
    if (IsInSubtree(d, x)) return; // onto itself or into its own subtree

    Item* parent = nullptr;
    Item* before = nullptr;
    switch (mode) {
    case AttachMode::Add:
        parent = d->parent;
        break;
    case AttachMode::AddFirst:
        parent = d->parent;
        before = parent ? parent->first : firstTop_;
        break;
    case AttachMode::AddChild:
        parent = d;
        break;
    case AttachMode::AddChildFirst:
        parent = d;
        before = d->first;
        break;
    case AttachMode::Insert:
        parent = d->parent;
        before = d;
        break;
    }
    if (x->parent == parent && (before == x || x->next == before)) return; // already there

    // The control cannot move an item: the subtree leaves it and goes in again at its new place.
    if (x->handle) DeleteFromControl(x, true);
    if (x->parent && x->parent->handle) Queue(x->parent); // it may have lost its last child
    Unlink(x);

    // The moved node is a new node (the control's item of it is new too); its sub-items stay.
    auto moved = std::make_unique<Item>();
    moved->text = std::move(x->text);
    moved->record = std::move(x->record);
    moved->cut = x->cut;
    moved->first = x->first;
    moved->last = x->last;
    for (Item* c = moved->first; c; c = c->next)
        c->parent = moved.get();
    std::replace(pending_.begin(), pending_.end(), x, moved.get());
    std::replace(accessible_.begin(), accessible_.end(), x, moved.get());
    moved->accessible = x->accessible;
    std::erase(changed_, x);
    if (selected_ == x) selected_ = moved.get();
    delete x;
    Item* m = moved.release();
    Link(m, parent, before);

    // The moved subtree comes out collapsed, as freshly inserted items do; a selection inside it
    // moves up to the moved node so that it does not stay hidden.
    for (Item* i = m; i; i = NextInOrder(i, m))
        i->expanded = false;
    if (selected_ && IsInSubtree(selected_, m)) {
        selected_ = m;
        selectionChanged_ = true;
    }
    if (parent) {
        parent->expanded = true;
        Queue(parent);
    }
    Changed();
}

void TreeView::DoRemove(Node n) {
    Item* item = ItemOf(n);
    if (!item) return;
    if (selected_ && IsInSubtree(selected_, item)) {
        // Alone, the selection goes where the control puts it when it deletes its selected item.
        // Within an update (a restore, say) the selection is settled at its end: the control is
        // spared choosing (and scrolling to) one now, and the neighbour it would choose is taken,
        // the next sibling, else the parent, else the previous sibling.
        Item* shown = nullptr;
        if (item->handle) {
            auto caret = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0));
            shown = ItemOf(ToNode(caret));
            if (shown && IsInSubtree(shown, item) && updateCount_ > 0) {
                Send(TVM_SELECTITEM, TVGN_CARET, 0);
                shown = nullptr;
            }
        }
        if (shown && IsInSubtree(shown, item)) {
            RedrawOff();
            InsertPending(); // the control chooses among every item it should show
            DeleteFromControl(item, false);
            selected_ =
                ItemOf(ToNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0))));
        } else {
            selected_ = item->next ? item->next : item->parent ? item->parent : item->prev;
        }
        selectionChanged_ = true;
    }
    if (item->handle) DeleteFromControl(item, false);
    std::erase_if(pending_, [item](Item* i) { return IsInSubtree(i, item); });
    std::erase_if(changed_, [item](Item* i) { return IsInSubtree(i, item); });
    std::erase_if(accessible_, [item](Item* i) { return IsInSubtree(i, item); });
    if (item->parent && item->parent->handle) Queue(item->parent); // it may have lost its button
    Unlink(item);
    count_ -= FreeSubtree(item);
    Changed();
}

void TreeView::DoClear() {
    if (Handle() && count_ > 0) DeleteAllFromControl();
    pending_.clear();
    changed_.clear();
    accessible_.clear();
    for (Item* top = firstTop_; top;) {
        Item* next = top->next;
        FreeSubtree(top);
        top = next;
    }
    firstTop_ = lastTop_ = nullptr;
    selected_ = nullptr;
    count_ = 0;
    selectionChanged_ = true;
    viewReset_ = true; // whatever is added next shows from the top, as a new list does
    Changed();
}

// --- telling the control ---

void TreeView::Queue(Item* item) {
    if (item->queued) return;
    item->queued = true;
    changed_.push_back(item);
}

void TreeView::Changed() {
    if (updateCount_ == 0) Flush();
}

void TreeView::Flush() {
    if (flushing_ || !Handle()) return;
    flushing_ = true;
    try {
        // A notification handler may change the tree again while the control is told.
        for (int round = 0; round < 4; ++round) {
            // Many changes at once fill the control afresh; otherwise new items go in with drawing
            // off (the control would repaint every row below each one), and a changed text or
            // cut mark alone is told as it is.
            if (!pending_.empty() || !changed_.empty()) {
                if (RefillIsCheaper()) {
                    Refill();
                } else {
                    InsertPending();
                    SendChanges();
                }
            }
            if (redrawOff_) RedrawOn();
            if (selectionChanged_) {
                selectionChanged_ = false;
                SyncSelection();
            }
            if (viewReset_) {
                viewReset_ = false;
                ResetTop();
            }
            if (pending_.empty() && changed_.empty() && !selectionChanged_ && !viewReset_) break;
        }
        if (repaintCut_) {
            repaintCut_ = false;
            ::InvalidateRect(Handle(), nullptr, FALSE);
        }
        SendAccessibleChanges();
    } catch (...) {
        // Only memory can run out here; the control then shows less than the list holds.
    }
    flushing_ = false;
}

void TreeView::RedrawOff() {
    if (redrawOff_) return;
    redrawOff_ = true;
    Send(WM_SETREDRAW, FALSE);
    // Wine's tree view keeps WM_SETREDRAW to itself; the default handling also stops the frame
    // (the scroll bars) from being painted at every change.
    hiddenForRedraw_ = (::GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (hiddenForRedraw_) ::DefWindowProcW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TreeView::RedrawOn() {
    redrawOff_ = false;
    Send(WM_SETREDRAW, TRUE); // the control lays out its rows
    if (hiddenForRedraw_) ::DefWindowProcW(Handle(), WM_SETREDRAW, TRUE, 0);
    hiddenForRedraw_ = false;
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

HTREEITEM TreeView::InsertItem(Item* item, HTREEITEM after) {
    if (item->parent && !item->parent->handle) return nullptr; // the parent could not go in
    // An expanded item goes in with its children after it (InsertShown); a collapsed one shows
    // its button without them.
    const bool expanded = item->expanded && item->first;
    TVINSERTSTRUCTW ins{};
    ins.hParent = item->parent ? item->parent->handle : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
    ToUtf16(item->text, wideText_); // the control keeps its own copy
    ins.item.pszText = wideText_.data();
    ins.item.lParam = reinterpret_cast<LPARAM>(item);
    ins.item.state = expanded ? TVIS_EXPANDED : 0;
    ins.item.stateMask = TVIS_EXPANDED;
    ins.item.cChildren = item->first ? 1 : 0;
    item->handle =
        reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    item->shownExpanded = expanded;
    item->shownChildren = item->first != nullptr;
    item->childrenIn = expanded || !item->first;
    item->textChanged = false;
    return item->handle;
}

bool TreeView::Belongs(const Item* item) {
    return !item->parent || (item->parent->handle && item->parent->childrenIn);
}

TreeView::Item* TreeView::NextShown(const Item* item, const Item* root) {
    if (item->expanded && item->first) return item->first;
    while (item != root && !item->next)
        item = item->parent;
    return item && item != root ? item->next : nullptr;
}

void TreeView::InsertShown(Item* top, HTREEITEM after) {
    RedrawOff();
    if (!InsertItem(top, after)) return;
    // Its shown part follows in pre-order, each item as the last child of its parent so far.
    for (Item* i = NextShown(top, top); i; i = NextShown(i, top))
        InsertItem(i, TVI_LAST);
}

void TreeView::InsertChildren(Item* item) {
    if (item->childrenIn) return;
    // None of them is in the control yet: each goes in after the one before.
    for (Item* c = item->first; c; c = c->next)
        InsertShown(c, TVI_LAST);
    item->childrenIn = true;
}

void TreeView::InsertPending() {
    if (pending_.empty()) return;
    std::vector<Item*> pending;
    pending.swap(pending_);
    for (Item* i : pending) {
        // Under a collapsed item that holds none of its children in the control, an item waits
        // for its parent to be expanded.
        if (i->handle || !Belongs(i)) continue;
        HTREEITEM after = TVI_LAST;
        if (i->next) { // after the nearest elder sibling in the control, or first
            after = TVI_FIRST;
            for (Item* s = i->prev; s; s = s->prev)
                if (s->handle) {
                    after = s->handle;
                    break;
                }
        }
        InsertShown(i, after);
    }
}

bool TreeView::RefillIsCheaper() const {
    // An empty control (a list being loaded) is filled in one pass.
    if (!pending_.empty() && firstTop_ && !firstTop_->handle && !firstTop_->next) return true;
    size_t changes = 0;
    for (const Item* i : pending_)
        if (!i->handle && Belongs(i) && ++changes > kRefillChanges) return true;
    for (const Item* i : changed_) {
        if (!i->handle) continue;
        if (i->textChanged || (i->first != nullptr) != i->shownChildren ||
            (i->first && i->expanded != i->shownExpanded && ShownVisible(i)))
            if (++changes > kRefillChanges) return true;
    }
    return false;
}

void TreeView::Refill() {
    // The items that can be seen go in afresh with their states, and the item at the top stays
    // there.
    Item* top = nullptr;
    if (firstTop_ && firstTop_->handle)
        top = ItemOf(
            ToNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0))));
    DeleteAllFromControl();
    for (Item* i : changed_)
        i->queued = false;
    changed_.clear();
    pending_.clear();
    for (Item* i = firstTop_; i; i = i->next)
        InsertShown(i, TVI_LAST);
    selectionChanged_ = true;
    if (top && !HasCollapsedAncestor(top)) keepTop_ = top;
}

void TreeView::SendChanges() {
    if (changed_.empty()) return;
    // (The control lays out every shown row again at each change of an item it shows: many
    // changes at once were sent as a refill instead, see RefillIsCheaper.)
    std::vector<Item*> changed;
    changed.swap(changed_);
    for (Item* i : changed) {
        i->queued = false;
        if (!i->handle) continue;
        if (i->textChanged) {
            TVITEMW tv{};
            tv.mask = TVIF_TEXT;
            tv.hItem = i->handle;
            ToUtf16(i->text, wideText_);
            tv.pszText = wideText_.data();
            Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            i->textChanged = false;
        }
        if ((i->first != nullptr) != i->shownChildren) { // its button comes or goes
            TVITEMW tv{};
            tv.mask = TVIF_CHILDREN;
            tv.hItem = i->handle;
            tv.cChildren = i->first ? 1 : 0;
            Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            i->shownChildren = i->first != nullptr;
        }
    }
    bool expandedChanges = false;
    for (Item* i : changed)
        expandedChanges =
            expandedChanges || (i->handle && i->first && i->expanded != i->shownExpanded);
    if (!expandedChanges) return;
    RedrawOff();
    // Collapses from the top down and expansions from the bottom up: each one then hides or
    // shows the most rows at once, and the others fall on rows that are not shown.
    for (Item* i : changed)
        if (i->handle && i->first && !i->expanded && i->shownExpanded) SendExpanded(i, false);
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        Item* i = *it;
        if (i->handle && i->first && i->expanded && !i->shownExpanded) {
            InsertChildren(i);
            SendExpanded(i, true);
        }
    }
}

void TreeView::SendExpanded(Item* item, bool expanded) {
    if (ShownVisible(item)) {
        Send(TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE,
             reinterpret_cast<LPARAM>(item->handle));
    } else {
        // A row that is not shown needs only its mark.
        TVITEMW tv{};
        tv.mask = TVIF_STATE;
        tv.hItem = item->handle;
        tv.state = expanded ? TVIS_EXPANDED : 0;
        tv.stateMask = TVIS_EXPANDED;
        Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    }
    item->shownExpanded = expanded;
}

void TreeView::SyncSelection() {
    HTREEITEM want = selected_ ? selected_->handle : nullptr;
    auto caret = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (caret != want) Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(want));
    if (keepTop_) {
        Item* top = keepTop_;
        keepTop_ = nullptr;
        if (top->handle)
            Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(top->handle));
    }
}

int TreeView::RowsBefore(const Item* item) const {
    // The control's rows: an item stands its row's height below the row above it.
    auto rowTop = [this](const Item* i, LONG& top) {
        RECT r{};
        HTREEITEM h = i->handle;
        std::memcpy(&r, &h, sizeof h);
        if (!h || !Send(TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r))) return false;
        top = r.top;
        return true;
    };
    const auto height = static_cast<LONG>(Send(TVM_GETITEMHEIGHT));
    LONG first = 0, top = 0;
    if (height > 0 && rowTop(firstTop_, first) && rowTop(item, top))
        return static_cast<int>((top - first) / height);
    int rows = 0;
    for (const Item* i = firstTop_; i && i != item; i = NextVisible(i))
        ++rows;
    return rows;
}

void TreeView::ResetTop() {
    if (!firstTop_) return;
    // A tree built afresh shows its first item at the top, then scrolls the selection into
    // view: when it lies below the first page, onto the last full row.
    Item* top = firstTop_;
    if (selected_ && !HasCollapsedAncestor(selected_)) {
        const int rows = static_cast<int>(Send(TVM_GETVISIBLECOUNT));
        const int pos = RowsBefore(selected_);
        if (pos >= rows && pos > 0) {
            top = selected_; // rows - 1 rows above it (a window without rows: the row below)
            if (rows == 0 && NextVisible(top)) top = NextVisible(top);
            for (int row = 1; row < rows; ++row)
                top = PrevVisible(top);
        }
    }
    if (top->handle &&
        reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)) != top->handle)
        Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(top->handle));
    // The selection of a tree built afresh is new, and reported.
    if (selected_) StartChangeTimer();
}

TreeView::Item* TreeView::NextInControl(const Item* item, const Item* root) {
    if (item->handle && item->childrenIn && item->first) return item->first;
    while (item != root && !item->next)
        item = item->parent;
    return item && item != root ? item->next : nullptr;
}

void TreeView::Forget(Item* root) {
    // The items of root's subtree that are in the control: their children are in it only where
    // the item holds them.
    for (Item* i = root; i;) {
        Item* next = NextInControl(i, root);
        i->handle = nullptr;
        i->shownExpanded = i->shownChildren = i->textChanged = false;
        i->childrenIn = false;
        i = next;
    }
}

void TreeView::DeleteFromControl(Item* root, bool again) {
    RedrawOff();
    DeleteDeepSlices(root);
    Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root->handle));
    Forget(root);
    // A moved item goes in again collapsed: its sub-items wait until it is expanded.
    if (again) pending_.push_back(root);
}

void TreeView::DeleteAllFromControl() {
    RedrawOff();
    DeleteDeepSlices(nullptr);
    Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (Item* top = firstTop_; top; top = top->next)
        Forget(top);
}

void TreeView::DeleteDeepSlices(Item* root) {
    std::vector<Item*> slices; // in pre-order: each one after its ancestors
    int depth = 0;             // of i below root (below the top level for the whole tree)
    // Through the items in the control only.
    for (Item* i = root ? root : firstTop_; i && i->handle;) {
        if (depth > 0 && depth % kDeleteDepth == 0) slices.push_back(i);
        if (i->childrenIn && i->first) {
            i = i->first;
            ++depth;
            continue;
        }
        while (i != root && !i->next && i->parent) {
            i = i->parent;
            --depth;
        }
        i = i == root ? nullptr : i->next;
    }
    for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
        RedrawOff();
        Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>((*it)->handle));
        Forget(*it);
    }
}

void TreeView::StartChangeTimer() {
    if (changeTimer_.Interval() == 0)
        Fire(OnChange);
    else {
        changeTimer_.SetEnabled(true);
        changeTimer_.Restart();
    }
}

// --- view ---

int TreeView::Indent() const {
    return static_cast<int>(::SendMessageW(Handle(), TVM_GETINDENT, 0, 0));
}

void TreeView::SetIndent(int pixels) {
    indent_ = pixels;
    ::SendMessageW(Handle(), TVM_SETINDENT, pixels, 0);
}

void TreeView::SetDpi(int dpi) {
    const int old = Dpi();
    if (dpi == old) return;
    Control::SetDpi(dpi);
    SetIndent(Rescale(indent_, old, dpi));
}

COLORREF TreeView::BackColor() const {
    auto c = static_cast<COLORREF>(::SendMessageW(Handle(), TVM_GETBKCOLOR, 0, 0));
    return c == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_WINDOW) : c;
}

void TreeView::SetTextColor(COLORREF color) {
    ::SendMessageW(Handle(), TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color));
}

void TreeView::SetBackColor(COLORREF color) {
    ::SendMessageW(Handle(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
}

Node TreeView::TopItem() const {
    return ToNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TreeView::SetTopItem(Node n) {
    Item* item = ItemOf(n);
    if (!item) return;
    ExpandAncestors(item);
    Changed();
    Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item->handle));
}

void TreeView::EnsureVisible(Node n) {
    Item* item = ItemOf(n);
    if (!item) return;
    ExpandAncestors(item);
    Changed();
    Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item->handle));
}

RECT TreeView::TextRect(Node n) const {
    Item* item = ItemOf(n);
    if (!item || !item->handle || HasCollapsedAncestor(item)) return {};
    RECT r{};
    HTREEITEM h = item->handle;
    std::memcpy(&r, &h, sizeof h); // the message takes the item in the rectangle's first bytes
    if (!Send(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return {};
    return r;
}

HitInfo TreeView::HitTest(POINT pt) const {
    TVHITTESTINFO info{};
    info.pt = pt;
    Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    HitInfo hit;
    hit.node = ToNode(info.hItem);
    UINT f = info.flags;
    if (f & (TVHT_ABOVE | TVHT_BELOW | TVHT_TOLEFT | TVHT_TORIGHT))
        hit.area = HitArea::Outside;
    else if (f & TVHT_ONITEM)
        hit.area = HitArea::Item;
    else if (f & TVHT_ONITEMBUTTON)
        hit.area = HitArea::Button;
    else if (f & TVHT_ONITEMINDENT)
        hit.area = HitArea::Indent;
    else if (f & TVHT_ONITEMRIGHT)
        hit.area = HitArea::Right;
    else if (f & TVHT_NOWHERE)
        hit.area = HitArea::Below;
    if (hit.area == HitArea::Outside || hit.area == HitArea::Below) hit.node = nullptr;
    return hit;
}

Node TreeView::LastInOrder() const {
    Node n = First();
    if (!n) return nullptr;
    for (;;) {
        while (Node s = NextSibling(n))
            n = s;
        Node c = FirstChild(n);
        if (!c) return n;
        n = c;
    }
}

Node TreeView::LastVisible() const {
    Item* n = lastTop_;
    while (n && n->expanded && n->last)
        n = n->last;
    return NodeOf(n);
}

// --- notifications ---

bool TreeView::OnReflectNotify(NMHDR* hdr, LRESULT& result) {
    result = 0;
    switch (hdr->code) {
    case TVN_SELCHANGEDW:
        // The user (or the control on the user's behalf) moved the selection.
        if (ownMessages_ == 0)
            selected_ = ItemFromNotify(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew);
        // The item that has the focus now (a moved item is a new one), unless the control tells
        // of its own items.
        if (selected_ && !ControlNumbersItems()) {
            if (long id = AccessibleId(NodeOf(selected_))) {
                if (::GetFocus() == Handle()) Notify(EVENT_OBJECT_FOCUS, id);
                Notify(EVENT_OBJECT_SELECTION, id);
            }
        }
        StartChangeTimer();
        return true;
    case TVN_ITEMEXPANDINGW: {
        // The user expands an item whose sub-items are not in the control yet: they go in now.
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
        Item* item = ItemFromNotify(nm->itemNew);
        if (item && (nm->action & (TVE_EXPAND | TVE_COLLAPSE)) == TVE_EXPAND) InsertChildren(item);
        return true; // result 0: the control goes on
    }
    case TVN_ITEMEXPANDEDW: {
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
        Item* item = ItemFromNotify(nm->itemNew);
        if (!item) return true;
        const bool expanded = (nm->action & (TVE_EXPAND | TVE_COLLAPSE)) == TVE_EXPAND;
        item->shownExpanded = expanded;
        // Of our own changes assistive technology learns at the end of the operation, all at once.
        if (ownMessages_ > 0)
            QueueAccessible(item, kAccessibleState);
        else if (!ControlNumbersItems())
            NotifyAccessible(EVENT_OBJECT_STATECHANGE, NodeOf(item));
        if (ownMessages_ == 0) { // the user expanded or collapsed it
            item->expanded = expanded && item->first;
            if (!expanded && selected_ && selected_ != item && IsInSubtree(selected_, item))
                selected_ = item; // the control moves a hidden selection up, as we do
        }
        return true;
    }
    case TVN_DELETEITEMW:
        return true; // the records belong to the nodes, which we free ourselves
    case TVN_BEGINLABELEDITW:
        result = TRUE; // label editing is always refused: items are edited by the program
        return true;
    case TVN_BEGINDRAGW:
        if (OnDragDrop) RunDrag(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.hItem);
        return true;
    case NM_DBLCLK:
        Fire(OnDblClick);
        return true;
    case NM_SETFOCUS:
        Fire(OnEnter);
        return true;
    case NM_RCLICK:
        if (OnRightClick) {
            POINT pt;
            ::GetCursorPos(&pt);
            ::ScreenToClient(Handle(), &pt);
            Fire(OnRightClick, pt);
        }
        return true; // result 0: the control goes on with WM_CONTEXTMENU
    case NM_CUSTOMDRAW:
        if (!OnCustomDraw) return false;
        result = CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(hdr));
        return true;
    default:
        return false;
    }
}

LRESULT TreeView::CustomDraw(NMTVCUSTOMDRAW* cd) {
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
    case CDDS_ITEMPOSTPAINT: {
        ItemDrawArgs args;
        auto h = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
        args.node = cd->nmcd.lItemlParam ? reinterpret_cast<Node>(cd->nmcd.lItemlParam) : ToNode(h);
        args.dc = cd->nmcd.hdc;
        args.rowRect = cd->nmcd.rc;
        args.stage =
            cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT ? DrawStage::PrePaint : DrawStage::PostPaint;
        args.selected = (cd->nmcd.uItemState & CDIS_SELECTED) != 0;
        args.focused = (cd->nmcd.uItemState & CDIS_FOCUS) != 0;
        args.textColor = cd->clrText;
        args.backColor = cd->clrTextBk;
        Guard([&] { OnCustomDraw(args); });
        if (args.stage == DrawStage::PostPaint) return CDRF_DODEFAULT;
        if (!args.defaultDraw) return CDRF_SKIPDEFAULT;
        cd->clrText = args.textColor;
        cd->clrTextBk = args.backColor;
        LRESULT r = CDRF_NOTIFYPOSTPAINT;
        if (args.font) {
            ::SelectObject(cd->nmcd.hdc, args.font);
            r |= CDRF_NEWFONT;
        }
        return r;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void TreeView::RunDrag(HTREEITEM item) {
    HWND hwnd = Handle();
    // The press that began the drag focuses the tree (an editor over it loses the focus) and
    // selects the dragged item.
    if (::GetFocus() != hwnd) ::SetFocus(hwnd);
    Select(ToNode(item));
    ::SetCapture(hwnd);
    bool dropped = false;
    POINT dropPoint{};
    MSG msg;
    while (::GetCapture() == hwnd) {
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        if (r <= 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) {
            ShowDragFeedback(item, {static_cast<short>(LOWORD(msg.lParam)),
                                    static_cast<short>(HIWORD(msg.lParam))});
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            dropPoint = {static_cast<short>(LOWORD(msg.lParam)),
                         static_cast<short>(HIWORD(msg.lParam))};
            if (msg.hwnd != hwnd) ::MapWindowPoints(msg.hwnd, hwnd, &dropPoint, 1);
            dropped = true;
            break;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) ||
            msg.message == WM_RBUTTONDOWN || msg.message == WM_CANCELMODE)
            break;
        // Other keys do nothing while the mouse drags: an arrow key would select another item
        // of the tree, and the drop would move that one.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (msg.message == WM_PAINT && msg.hwnd == hwnd) PaintDragMark();
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    SetDragMark(nullptr, false);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    finishedDrag_ = {item, dropPoint, dropped};
    dragEndTimer_.SetEnabled(true);
}

void TreeView::ShowDragFeedback(HTREEITEM item, POINT pt) {
    DragFeedback f;
    if (OnDragOver) Guard([&] { f = OnDragOver(ToNode(item), pt); });
    SetDragMark(ToItem(f.mark), f.markAfter);
    ::SetCursor(::LoadCursor(nullptr, f.dropsNothing ? IDC_NO : IDC_ARROW));
}

void TreeView::SetDragMark(HTREEITEM item, bool after) {
    RECT mark{};
    RECT label = item ? TextRect(ToNode(item)) : RECT{};
    if (!::IsRectEmpty(&label)) {
        const int y = after ? label.bottom : label.top;
        mark = {label.left - 2, y - 3, label.right + 2, y + 3};
    }
    if (::EqualRect(&mark, &dragMark_)) return;
    if (!::IsRectEmpty(&dragMark_)) {
        ::InvalidateRect(Handle(), &dragMark_, TRUE);
        ::UpdateWindow(Handle());
    }
    dragMark_ = mark;
    PaintDragMark();
}

void TreeView::PaintDragMark() {
    const RECT& m = dragMark_;
    if (::IsRectEmpty(&m)) return;
    HDC dc = ::GetDC(Handle());
    if (!dc) return;
    HBRUSH brush = ::GetSysColorBrush(COLOR_WINDOWTEXT);
    // A line with short upright ends, like the mark of the platform's list controls.
    const RECT parts[] = {{m.left, m.top + 2, m.right, m.bottom - 2},
                          {m.left, m.top, m.left + 2, m.bottom},
                          {m.right - 2, m.top, m.right, m.bottom}};
    for (const RECT& r : parts)
        ::FillRect(dc, &r, brush);
    ::ReleaseDC(Handle(), dc);
}

void TreeView::EndDrag() {
    dragEndTimer_.SetEnabled(false);
    FinishedDrag drag = std::exchange(finishedDrag_, {});
    // After a drag the control marks the pressed item as a drop target: take the mark off.
    ::SendMessageW(Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    if (drag.dropped) Fire(OnDragDrop, ToNode(drag.item), drag.point);
}

} // namespace winui

namespace winui {

// --- assistive technology ---

bool TreeView::ControlNumbersItems() const {
    Item* first = ItemOf(First());
    return first && first->handle &&
           Send(TVM_MAPHTREEITEMTOACCID, reinterpret_cast<WPARAM>(first->handle), 0) != 0;
}

long TreeView::AccessibleId(Node n) const {
    Item* item = ItemOf(n);
    if (!item) return 0;
    if (!ControlNumbersItems()) return IndexOf(n) + 1;
    return item->handle ? static_cast<long>(Send(TVM_MAPHTREEITEMTOACCID,
                                                 reinterpret_cast<WPARAM>(item->handle), 0))
                        : 0;
}

Node TreeView::FromAccessibleId(long id) const {
    if (id <= 0) return nullptr;
    if (!ControlNumbersItems()) return id <= Count() ? NodeAt(id - 1) : nullptr;
    return ToNode(reinterpret_cast<HTREEITEM>(Send(TVM_MAPACCIDTOHTREEITEM, id, 0)));
}

void TreeView::NotifyAccessible(DWORD event, Node n) const {
    if (long id = AccessibleId(n)) Notify(event, id);
}

void TreeView::Notify(DWORD event, long id) const {
    ++traffic_.events;
    winui::NotifyAccessible(event, Handle(), id);
}

void TreeView::QueueAccessible(Item* item, uint8_t changes) {
    if (!item->accessible) accessible_.push_back(item);
    item->accessible |= changes;
}

void TreeView::SendAccessibleChanges() {
    if (accessible_.empty()) return;
    std::vector<Item*> items;
    items.swap(accessible_);
    if (items.size() > kAccessibleEachUpTo) {
        // A change of many items is told once: the outline's items changed, read them again.
        for (Item* i : items)
            i->accessible = 0;
        Notify(EVENT_OBJECT_REORDER, CHILDID_SELF);
        return;
    }
    const bool controlNumbers = ControlNumbersItems();
    // The items' numbers: the control's, or their places in the list, found in one walk.
    std::vector<long> ids(items.size(), 0);
    if (controlNumbers) {
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k]->handle)
                ids[k] = static_cast<long>(
                    Send(TVM_MAPHTREEITEMTOACCID, reinterpret_cast<WPARAM>(items[k]->handle), 0));
    } else {
        size_t left = items.size();
        long index = 0;
        for (Item* i = firstTop_; i && left > 0; i = NextInOrder(i), ++index) {
            if (!i->accessible) continue;
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k] == i) {
                    ids[k] = index + 1;
                    --left;
                }
        }
    }
    for (size_t k = 0; k < items.size(); ++k) {
        const uint8_t changes = std::exchange(items[k]->accessible, uint8_t{0});
        if (!ids[k]) continue;
        // Where the control numbers its items, it tells of their names and states itself.
        if ((changes & kAccessibleName) && !controlNumbers) Notify(EVENT_OBJECT_NAMECHANGE, ids[k]);
        if ((changes & kAccessibleState) && !controlNumbers)
            Notify(EVENT_OBJECT_STATECHANGE, ids[k]);
        if (changes & kAccessibleDescription) Notify(EVENT_OBJECT_DESCRIPTIONCHANGE, ids[k]);
    }
}

} // namespace winui
