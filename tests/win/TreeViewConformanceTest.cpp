// The item tree conformance suite and the table of moves on the Windows tree view control
// (winui::TreeView). The tree view answers from its own copy of the list; after every change the
// control itself is read back item by item and must show exactly that copy.
#include "ItemTreeConformance.h"
#include "MovingRules.h"
#include "ControlShape.h"
#include "WinTestSupport.h"
#include "winui/TreeView.h"
#include "winui/Utf16.h"

#include <string>

namespace {

// The tree view in a hidden parent form, which hands the control's notifications back to it;
// every change is followed by a look at the control.
class HostedTreeView : public winui::TreeView {
public:
    HostedTreeView() {
        tyvo_test::CreateHost(host_);
        Create(host_.Handle(), {});
    }

    void ExpectControlShowsCopy(const char* after) {
        if (updates_ > 0) return;
        auto root =
            reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
        EXPECT_EQ(ControlShape(Handle(), root), CopyShape(*this, First())) << "after " << after;
        // The control holds every item that can be seen, and perhaps more; each one is its
        // node's item.
        int shown = 0, held = 0;
        for (core::Node n = First(); n; n = Next(n)) {
            if (ToItem(n)) ++held;
            bool seen = true;
            for (core::Node a = Parent(n); a; a = Parent(a))
                seen = seen && Expanded(a);
            if (seen) ++shown;
            if ((seen || ToItem(n)) && ToNode(ToItem(n)) != n) {
                ADD_FAILURE() << "after " << after << ": the item of " << Text(n);
                break;
            }
        }
        const auto inControl = ::SendMessageW(Handle(), TVM_GETCOUNT, 0, 0);
        EXPECT_EQ(inControl, held) << "after " << after;
        EXPECT_GE(inControl, shown) << "after " << after;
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
    winui::Form host_;
    int updates_ = 0;
};

// What the user changes in the control itself (keys, clicks) reaches the copy: the copy then
// writes what the control shows.
TEST(TreeViewCopy, FollowsWhatTheUserDoesInTheControl) {
    struct Case {
        const char* name;
        const char* select;                                // before the action
        std::function<void(HWND tv, const RECT& row)> act; // row: the selected item's row
        const char* expanded;                              // then: the expanded items
        const char* selected;
    };
    auto key = [](UINT vk) { return [vk](HWND tv, const RECT&) { tyvo_test::PressKey(tv, vk); }; };
    auto clickButton = [](HWND tv, const RECT& row) { // the +/- box left of the label
        const LPARAM at = MAKELPARAM(row.left - 10, (row.top + row.bottom) / 2);
        ::SendMessageW(tv, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(tv, WM_LBUTTONUP, 0, at);
    };
    const Case cases[] = {
        {"right arrow expands", "B", key(VK_RIGHT), "A A1 B", "B"},
        {"left arrow collapses", "A", key(VK_LEFT), "A1", "A"},
        {"down arrow selects the next row", "A2", key(VK_DOWN), "A A1", "B"},
        {"left arrow on a child selects its parent", "A12", key(VK_LEFT), "A A1", "A1"},
        {"a click on the button expands", "B", clickButton, "A A1 B", "B"},
        {"a click on the button collapses", "A", clickButton, "A1", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostedTreeView t;
        ::ShowWindow(::GetParent(t.Handle()), SW_SHOW);
        t.SetFocus();
        tyvo_test::Build(t, {"A", ".A1", "..A11", "..A12", ".A2", "B", ".B1", "C"});
        t.Select(tyvo_test::Find(t, "A11"));
        t.Select(tyvo_test::Find(t, c.select));
        tyvo_test::Pump();
        c.act(t.Handle(), t.TextRect(t.Selected()));
        tyvo_test::Pump();
        EXPECT_EQ(tyvo_test::ExpandedNodes(t), c.expanded);
        EXPECT_EQ(t.Text(t.Selected()), c.selected);
        t.ExpectControlShowsCopy("the action");
    }
}

// The control shows every character of the texts, whatever the script, as they go in and as they
// change; the copy keeps them byte for byte.
TEST(TreeViewCopy, TheControlShowsTextsOfAnyScriptWhole) {
    const struct {
        const char* name;
        std::string text;
        std::wstring shown;
    } cases[] = {
        {"ASCII", "Call the bank", L"Call the bank"},
        {"Latin letters of the ANSI code page", "caf\u00E9 \u00FC\u00DF",
         L"caf\u00E9 \u00FC\u00DF"},
        {"Polish", "\u017B\u00F3\u0142w i \u017Ad\u017Ab\u0142o",
         L"\u017B\u00F3\u0142w i \u017Ad\u017Ab\u0142o"},
        {"Greek", "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1",
         L"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1"},
        {"Japanese", "\u65E5\u672C\u8A9E", L"\u65E5\u672C\u8A9E"},
        {"emoji (surrogate pairs)", "Ready \U0001F680 \u2713", L"Ready \U0001F680 \u2713"},
        {"right to left", "\u05E9\u05DC\u05D5\u05DD", L"\u05E9\u05DC\u05D5\u05DD"},
        {"bytes that are no UTF-8", "caf\xE9 \xC3", L"caf\uFFFD \uFFFD"},
    };
    auto shown = [](const HostedTreeView& t, core::Node n) {
        wchar_t text[512] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = winui::TreeView::ToItem(n);
        item.pszText = text;
        item.cchTextMax = 512;
        ::SendMessageW(t.Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return std::wstring(text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostedTreeView t;
        core::Node added = t.AddChild(nullptr, c.text);
        core::Node changed = t.AddChild(added, "x");
        t.SetText(changed, c.text);
        t.SetExpanded(added, true);
        EXPECT_EQ(shown(t, added), c.shown) << "as it went in";
        EXPECT_EQ(shown(t, changed), c.shown) << "as it changed";
        EXPECT_EQ(t.Text(added), c.text);
        EXPECT_EQ(t.Text(changed), c.text);
    }
}

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TreeView, ItemTreeConformance, ::testing::Types<HostedTreeView>);
INSTANTIATE_TYPED_TEST_SUITE_P(TreeView, MovingRules, ::testing::Types<HostedTreeView>);
