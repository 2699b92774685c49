// Category commands: the two category menus (main menu and the tree's context menu), their
// captions and check marks, and the right button in the tree.
#include "listwindow/ListWindow.h"

using winui::MenuItem;

void ListWindow::SetPriorityMenuItem(MenuItem& item, int n) {
    if (!core::ValidCategory(n)) return;
    const std::string& name = Settings.Categories[n].Name;
    // A name in parentheses hides the category from both menus; its keys still work.
    if (name.empty() || name[0] == '(') {
        item.SetVisible(false);
    } else {
        item.SetCaption(name);
        item.SetVisible(true);
    }
}

bool ListWindow::SetSelectedCategory(MenuItem& sender) {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel || !Tree.Record(sel)) return false;
    // One undo step per choice, also when the item has that category already.
    History.TakeSnapshot();
    sender.SetChecked(true);
    Tree.Record(sel)->Category = sender.Tag();
    Tree.NotifyAccessible(EVENT_OBJECT_DESCRIPTIONCHANGE, sel);
    return true;
}

std::string ListWindow::ItemDescription(core::Node n) const {
    const core::TItemRec* rec = n ? Tree.Record(n) : nullptr;
    std::string text;
    if (rec && core::ValidCategory(rec->Category)) text = Settings.Categories[rec->Category].Name;
    if (Tree.CutMark(n)) text += text.empty() ? "Cut" : ", cut";
    return text;
}

void ListWindow::CategoryMenuClick(MenuItem& sender) {
    if (SetSelectedCategory(sender)) Tree.Invalidate();
}

void ListWindow::ContextCategoryClick(MenuItem& sender) {
    if (!SetSelectedCategory(sender)) return;
    TreeSelectionChange(); // the main menu's mark follows the new category
    Tree.Invalidate();
}

void ListWindow::CheckCategoryOf(core::Node n, const std::array<MenuItem*, 10>& items) {
    const core::TItemRec* rec = n ? Tree.Record(n) : nullptr;
    if (rec && core::ValidCategory(rec->Category)) items[rec->Category]->SetChecked(true);
}

void ListWindow::TreeSelectionChange() {
    CheckCategoryOf(Tree.Selected(), CategoryMenu);
}

void ListWindow::TreeMouseDown(winui::MouseButton button, int x, int y) {
    if (button != winui::MouseButton::Right) return;
    if (core::Node at = Tree.HitTest({x, y}).node) {
        Tree.Select(at);
    } else if (core::Node last = Tree.LastInOrder()) {
        // Below the items: the last one in tree order. Selecting opens its collapsed ancestors
        // and scrolls it into view.
        Tree.Select(last);
    }
    CheckCategoryOf(Tree.Selected(), ContextCategoryMenu);
}
