// The item tree conformance suite and the table of moves on the Windows tree view control
// (winui::TreeView).
#include "ItemTreeConformance.h"
#include "MovingRules.h"
#include "WinTestSupport.h"
#include "winui/TreeView.h"

namespace {

// The tree view in a hidden parent form, which hands the control's notifications back to it.
class HostedTreeView : public winui::TreeView {
public:
    HostedTreeView() {
        tyvo_test::CreateHost(host_);
        Create(host_.Handle(), {});
    }

private:
    winui::Form host_;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TreeView, ItemTreeConformance, ::testing::Types<HostedTreeView>);
INSTANTIATE_TYPED_TEST_SUITE_P(TreeView, MovingRules, ::testing::Types<HostedTreeView>);
