// The item tree conformance suite and the table of moves on the Windows tree view control
// (winui::TreeView). The tree view answers from its own copy of the list; after every change the
// control itself is read back item by item and must show exactly that copy.
#include "ItemTreeConformance.h"
#include "MovingRules.h"
#include "WinTestSupport.h"
#include "winui/TreeView.h"

#include <string>

namespace {

// What the control shows, read from the control with its own messages: "text[+][*][cut](...)".
std::string ControlShape(HWND tv, HTREEITEM first) {
    std::string out;
    for (HTREEITEM h = first; h;
         h = reinterpret_cast<HTREEITEM>(
             ::SendMessageA(tv, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(h)))) {
        char text[512] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
        item.hItem = h;
        item.stateMask = TVIS_EXPANDED | TVIS_CUT | TVIS_SELECTED;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        auto child = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tv, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(h)));
        if (!out.empty()) out += ' ';
        out += item.pszText;
        // A childless item may keep an expanded mark the control does not show.
        if (child && (item.state & TVIS_EXPANDED)) out += '+';
        if (item.state & TVIS_SELECTED) out += '*';
        if (item.state & TVIS_CUT) out += "cut";
        if (child) out += "(" + ControlShape(tv, child) + ")";
    }
    return out;
}

// The same, from the tree view's copy.
std::string CopyShape(const winui::TreeView& t, core::Node first) {
    std::string out;
    for (core::Node n = first; n; n = t.NextSibling(n)) {
        if (!out.empty()) out += ' ';
        out += t.Text(n);
        if (t.Expanded(n)) out += '+';
        if (t.IsSelected(n)) out += '*';
        if (t.CutMark(n)) out += "cut";
        if (core::Node c = t.FirstChild(n)) out += "(" + CopyShape(t, c) + ")";
    }
    return out;
}

// The tree view in a hidden parent form, which hands the control's notifications back to it;
// every change is followed by a look at the control.
class HostedTreeView : public winui::TreeView {
public:
    HostedTreeView() {
        tyvo_test::CreateHost(host_);
        Create(host_.Handle(), {});
    }

    void SetText(core::Node n, const std::string& text) override {
        TreeView::SetText(n, text);
        ExpectControlShowsCopy("SetText");
    }
    void SetExpanded(core::Node n, bool expanded) override {
        TreeView::SetExpanded(n, expanded);
        ExpectControlShowsCopy("SetExpanded");
    }
    void Select(core::Node n) override {
        TreeView::Select(n);
        ExpectControlShowsCopy("Select");
    }
    void SetCutMark(core::Node n, bool cut) override {
        TreeView::SetCutMark(n, cut);
        ExpectControlShowsCopy("SetCutMark");
    }
    // Within an update the control learns of the changes at its end.
    void BeginUpdate() override {
        ++updates_;
        TreeView::BeginUpdate();
    }
    void EndUpdate() override {
        TreeView::EndUpdate();
        if (--updates_ == 0) ExpectControlShowsCopy("EndUpdate");
    }

protected:
    core::Node DoAddChild(core::Node parent, const std::string& text) override {
        core::Node n = TreeView::DoAddChild(parent, text);
        ExpectControlShowsCopy("AddChild");
        return n;
    }
    core::Node DoInsertBefore(core::Node sibling, const std::string& text) override {
        core::Node n = TreeView::DoInsertBefore(sibling, text);
        ExpectControlShowsCopy("InsertBefore");
        return n;
    }
    void DoMove(core::Node n, core::Node target, core::AttachMode mode) override {
        TreeView::DoMove(n, target, mode);
        ExpectControlShowsCopy("Move");
    }
    void DoRemove(core::Node n) override {
        TreeView::DoRemove(n);
        ExpectControlShowsCopy("Remove");
    }
    void DoClear() override {
        TreeView::DoClear();
        ExpectControlShowsCopy("Clear");
    }

private:
    void ExpectControlShowsCopy(const char* after) {
        if (updates_ > 0) return;
        auto root =
            reinterpret_cast<HTREEITEM>(::SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
        EXPECT_EQ(ControlShape(Handle(), root), CopyShape(*this, First())) << "after " << after;
        EXPECT_EQ(::SendMessageA(Handle(), TVM_GETCOUNT, 0, 0), Count()) << "after " << after;
        // Every item of the control is its node's item.
        for (core::Node n = First(); n; n = Next(n))
            if (ToNode(ToItem(n)) != n) {
                ADD_FAILURE() << "after " << after << ": the item of " << Text(n);
                break;
            }
    }

    winui::Form host_;
    int updates_ = 0;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TreeView, ItemTreeConformance, ::testing::Types<HostedTreeView>);
INSTANTIATE_TYPED_TEST_SUITE_P(TreeView, MovingRules, ::testing::Types<HostedTreeView>);
