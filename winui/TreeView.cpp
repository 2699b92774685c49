#include "winui/TreeView.h"

#include "core/Error.h"
#include "winui/Application.h"

#include <cstring>
#include <utility>
#include <vector>

namespace winui {

using core::Node;

namespace {
template <class Fn, class... Args> void Fire(const Fn& fn, Args&&... args) {
    if (fn) Guard([&] { fn(std::forward<Args>(args)...); });
}
} // namespace

TreeView::~TreeView() {
    changeTimer_.SetEnabled(false);
    if (Handle() && ::IsWindow(Handle()))
        for (HTREEITEM h = GetNext(nullptr, TVGN_ROOT); h; h = GetNext(h, TVGN_NEXT))
            ReleaseRecords(h);
}

void TreeView::Create(HWND parent, const TreeViewParams& p) {
    EnsureCommonControls();
    DWORD style = WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                  (p.showSelAlways ? TVS_SHOWSELALWAYS : 0) | (p.visible ? WS_VISIBLE : 0);
    CreateControl(WC_TREEVIEWA, style, WS_EX_CLIENTEDGE, parent, p.bounds);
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
}

// --- item access ---

HTREEITEM TreeView::GetNext(HTREEITEM h, UINT code) const {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageA(Handle(), TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(h)));
}

UINT TreeView::State(HTREEITEM h, UINT mask) const {
    return static_cast<UINT>(
        ::SendMessageA(Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), mask));
}

void TreeView::SetState(HTREEITEM h, UINT state, UINT mask) {
    TVITEMA item{};
    item.mask = TVIF_STATE;
    item.hItem = h;
    item.state = state;
    item.stateMask = mask;
    ::SendMessageA(Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

LPARAM TreeView::Param(HTREEITEM h) const {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = h;
    if (!::SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

void TreeView::SetParam(HTREEITEM h, LPARAM lp) {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = h;
    item.lParam = lp;
    ::SendMessageA(Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

HTREEITEM TreeView::Insert(HTREEITEM parent, HTREEITEM after, const std::string& text, LPARAM rec) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = rec;
    auto h = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (!h) throw core::Error("Cannot insert an item into the tree");
    return h;
}

// --- core::ItemTree ---

int TreeView::Count() const {
    return static_cast<int>(::SendMessageA(Handle(), TVM_GETCOUNT, 0, 0));
}

Node TreeView::First() const {
    return ToNode(GetNext(nullptr, TVGN_ROOT));
}
Node TreeView::Parent(Node n) const {
    return ToNode(GetNext(ToItem(n), TVGN_PARENT));
}
Node TreeView::FirstChild(Node n) const {
    return ToNode(GetNext(ToItem(n), TVGN_CHILD));
}
Node TreeView::NextSibling(Node n) const {
    return ToNode(GetNext(ToItem(n), TVGN_NEXT));
}
Node TreeView::PrevSibling(Node n) const {
    return ToNode(GetNext(ToItem(n), TVGN_PREVIOUS));
}

int TreeView::Level(Node n) const {
    int level = 0;
    for (HTREEITEM h = GetNext(ToItem(n), TVGN_PARENT); h; h = GetNext(h, TVGN_PARENT))
        ++level;
    return level;
}

std::string TreeView::Text(Node n) const {
    std::vector<char> buf(256);
    for (;;) {
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = ToItem(n);
        item.pszText = buf.data();
        item.cchTextMax = static_cast<int>(buf.size());
        buf[0] = '\0';
        if (!::SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return {};
        // The control may hand back its own buffer instead of filling ours.
        std::string text(item.pszText ? item.pszText : "");
        if (text.size() + 1 < buf.size() || buf.size() >= (1u << 20)) return text;
        buf.resize(buf.size() * 4);
    }
}

void TreeView::SetText(Node n, const std::string& text) {
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = ToItem(n);
    item.pszText = const_cast<char*>(text.c_str());
    ::SendMessageA(Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

core::TItemRec* TreeView::Record(Node n) const {
    return reinterpret_cast<core::TItemRec*>(Param(ToItem(n)));
}

void TreeView::SetRecord(Node n, std::unique_ptr<core::TItemRec> rec) {
    delete Record(n);
    SetParam(ToItem(n), reinterpret_cast<LPARAM>(rec.release()));
}

bool TreeView::Expanded(Node n) const {
    HTREEITEM h = ToItem(n);
    return (State(h, TVIS_EXPANDED) & TVIS_EXPANDED) && GetNext(h, TVGN_CHILD);
}

void TreeView::SetExpanded(Node n, bool expanded) {
    ::SendMessageA(Handle(), TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE,
                   reinterpret_cast<LPARAM>(ToItem(n)));
}

Node TreeView::Selected() const {
    return ToNode(GetNext(nullptr, TVGN_CARET));
}

void TreeView::Select(Node n) {
    ::SendMessageA(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(ToItem(n)));
}

bool TreeView::CutMark(Node n) const {
    return State(ToItem(n), TVIS_CUT) & TVIS_CUT;
}

void TreeView::SetCutMark(Node n, bool cut) {
    SetState(ToItem(n), cut ? TVIS_CUT : 0, TVIS_CUT);
}

void TreeView::BeginUpdate() {
    if (updateCount_++ == 0) ::SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TreeView::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) {
        ::SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(Handle(), nullptr, TRUE);
    }
}

Node TreeView::DoAddChild(Node parent, const std::string& text) {
    return ToNode(Insert(ToItem(parent), TVI_LAST, text, 0));
}

Node TreeView::DoInsertBefore(Node sibling, const std::string& text) {
    HTREEITEM prev = GetNext(ToItem(sibling), TVGN_PREVIOUS);
    return ToNode(Insert(GetNext(ToItem(sibling), TVGN_PARENT), prev ? prev : TVI_FIRST, text, 0));
}

void TreeView::ReleaseRecords(HTREEITEM root) {
    // Pre-order walk of root's subtree without recursion.
    HTREEITEM h = root;
    while (h) {
        if (LPARAM lp = Param(h)) {
            delete reinterpret_cast<core::TItemRec*>(lp);
            SetParam(h, 0);
        }
        if (HTREEITEM c = GetNext(h, TVGN_CHILD)) {
            h = c;
            continue;
        }
        while (h && h != root && !GetNext(h, TVGN_NEXT))
            h = GetNext(h, TVGN_PARENT);
        h = (h && h != root) ? GetNext(h, TVGN_NEXT) : nullptr;
    }
}

// Copies src's subtree (texts, records, cut marks; collapsed) to parent after `after`.
HTREEITEM TreeView::CopySubtree(HTREEITEM src, HTREEITEM parent, HTREEITEM after) {
    HTREEITEM dst = Insert(parent, after, Text(ToNode(src)), Param(src));
    if (State(src, TVIS_CUT) & TVIS_CUT) SetState(dst, TVIS_CUT, TVIS_CUT);
    for (HTREEITEM c = GetNext(src, TVGN_CHILD); c; c = GetNext(c, TVGN_NEXT))
        CopySubtree(c, dst, TVI_LAST);
    return dst;
}

void TreeView::DoMove(Node n, Node target, core::AttachMode mode) {
    using core::AttachMode;
    HTREEITEM item = ToItem(n), tgt = ToItem(target);
    if (!item || !tgt) return;
    for (HTREEITEM h = tgt; h; h = GetNext(h, TVGN_PARENT))
        if (h == item) return; // onto itself or into its own subtree

    HTREEITEM oldParent = GetNext(item, TVGN_PARENT);
    HTREEITEM parent = nullptr, after = TVI_LAST;
    bool inPlace = false;
    switch (mode) {
    case AttachMode::Add:
        parent = GetNext(tgt, TVGN_PARENT);
        inPlace = parent == oldParent && !GetNext(item, TVGN_NEXT);
        break;
    case AttachMode::AddFirst:
        parent = GetNext(tgt, TVGN_PARENT);
        after = TVI_FIRST;
        inPlace = parent == oldParent && !GetNext(item, TVGN_PREVIOUS);
        break;
    case AttachMode::AddChild:
        parent = tgt;
        inPlace = parent == oldParent && !GetNext(item, TVGN_NEXT);
        break;
    case AttachMode::AddChildFirst:
        parent = tgt;
        after = TVI_FIRST;
        inPlace = parent == oldParent && !GetNext(item, TVGN_PREVIOUS);
        break;
    case AttachMode::Insert: {
        parent = GetNext(tgt, TVGN_PARENT);
        HTREEITEM prev = GetNext(tgt, TVGN_PREVIOUS);
        after = prev ? prev : TVI_FIRST;
        inPlace = GetNext(item, TVGN_NEXT) == tgt;
        break;
    }
    }
    if (inPlace) return;

    core::UpdateGuard update(*this);
    HTREEITEM selected = GetNext(nullptr, TVGN_CARET);
    bool wasSelected = selected == item;
    bool selectionInside = false;
    for (HTREEITEM h = selected; h && !wasSelected; h = GetNext(h, TVGN_PARENT))
        if (h == item) selectionInside = true;

    HTREEITEM copy = CopySubtree(item, parent, after);
    // The copy holds the records now: the old items must not release them.
    for (HTREEITEM h = item; h;) {
        SetParam(h, 0);
        if (HTREEITEM c = GetNext(h, TVGN_CHILD)) {
            h = c;
            continue;
        }
        while (h && h != item && !GetNext(h, TVGN_NEXT))
            h = GetNext(h, TVGN_PARENT);
        h = (h && h != item) ? GetNext(h, TVGN_NEXT) : nullptr;
    }
    if (wasSelected || selectionInside) Select(ToNode(copy)); // before the old one goes
    ::SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    if (oldParent && !GetNext(oldParent, TVGN_CHILD))
        SetState(oldParent, 0, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    if (parent) ::SendMessageA(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
}

void TreeView::DoRemove(Node n) {
    HTREEITEM item = ToItem(n);
    if (!item) return;
    HTREEITEM parent = GetNext(item, TVGN_PARENT);
    ReleaseRecords(item);
    ::SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    if (parent && !GetNext(parent, TVGN_CHILD))
        SetState(parent, 0, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
}

void TreeView::DoClear() {
    core::UpdateGuard update(*this);
    for (HTREEITEM h = GetNext(nullptr, TVGN_ROOT); h; h = GetNext(h, TVGN_NEXT))
        ReleaseRecords(h);
    ::SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

// --- view ---

int TreeView::Indent() const {
    return static_cast<int>(::SendMessageA(Handle(), TVM_GETINDENT, 0, 0));
}

void TreeView::SetIndent(int pixels) {
    ::SendMessageA(Handle(), TVM_SETINDENT, pixels, 0);
}

COLORREF TreeView::BackColor() const {
    auto c = static_cast<COLORREF>(::SendMessageA(Handle(), TVM_GETBKCOLOR, 0, 0));
    return c == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_WINDOW) : c;
}

void TreeView::SetBackColor(COLORREF color) {
    ::SendMessageA(Handle(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
}

Node TreeView::TopItem() const {
    return ToNode(GetNext(nullptr, TVGN_FIRSTVISIBLE));
}

void TreeView::SetTopItem(Node n) {
    ::SendMessageA(Handle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                   reinterpret_cast<LPARAM>(ToItem(n)));
}

void TreeView::EnsureVisible(Node n) {
    ::SendMessageA(Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(ToItem(n)));
}

RECT TreeView::TextRect(Node n) const {
    RECT r{};
    HTREEITEM h = ToItem(n);
    std::memcpy(&r, &h, sizeof h); // the message takes the item in the rectangle's first bytes
    if (!::SendMessageA(Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return {};
    return r;
}

HitInfo TreeView::HitTest(POINT pt) const {
    TVHITTESTINFO info{};
    info.pt = pt;
    ::SendMessageA(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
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
    return ToNode(GetNext(nullptr, TVGN_LASTVISIBLE));
}

// --- notifications ---

bool TreeView::OnReflectNotify(NMHDR* hdr, LRESULT& result) {
    result = 0;
    switch (hdr->code) {
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
        if (changeTimer_.Interval() == 0)
            Fire(OnChange);
        else {
            changeTimer_.SetEnabled(true);
            changeTimer_.Restart();
        }
        return true;
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW: {
        // Items removed by the control itself (the window going away): release their records.
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
        delete reinterpret_cast<core::TItemRec*>(nm->itemOld.lParam);
        InvalidateLookup();
        return true;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW:
        result = TRUE; // label editing is always refused: items are edited by the program
        return true;
    case TVN_BEGINDRAGA:
    case TVN_BEGINDRAGW:
        if (OnDragDrop) RunDrag(reinterpret_cast<NMTREEVIEWA*>(hdr)->itemNew.hItem);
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
        args.node = ToNode(h);
        args.dc = cd->nmcd.hdc;
        args.rowRect = cd->nmcd.rc;
        args.stage =
            cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT ? DrawStage::PrePaint : DrawStage::PostPaint;
        args.selected = (State(h, TVIS_SELECTED) & TVIS_SELECTED) != 0;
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
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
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
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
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
    ::SendMessageA(Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    if (drag.dropped) Fire(OnDragDrop, ToNode(drag.item), drag.point);
}

} // namespace winui
