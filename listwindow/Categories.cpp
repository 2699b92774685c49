// Category commands: the two category menus (main menu and the tree's context menu), their
// captions and check marks, and the right button in the tree.
#include "listwindow/Unit1.h"

using winui::MenuItem;

void TForm1::SetPriorityMenuItem(MenuItem& item, int n) {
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

bool TForm1::SetSelectedCategory(MenuItem& sender) {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel || !TV.Record(sel)) return false;
    // One undo step per choice, also when the item has that category already.
    History.TakeSnapshot();
    sender.SetChecked(true);
    TV.Record(sel)->Category = sender.Tag();
    return true;
}

void TForm1::Priority11Click(MenuItem& sender) {
    if (SetSelectedCategory(sender)) TV.Invalidate();
}

void TForm1::PopPriority11Click(MenuItem& sender) {
    if (!SetSelectedCategory(sender)) return;
    TVChange(); // the main menu's mark follows the new category
    TV.Invalidate();
}

void TForm1::CheckCategoryOf(core::Node n, const std::array<MenuItem*, 10>& items) {
    const core::TItemRec* rec = n ? TV.Record(n) : nullptr;
    if (rec && core::ValidCategory(rec->Category)) items[rec->Category]->SetChecked(true);
}

void TForm1::TVChange() {
    CheckCategoryOf(TV.Selected(), Priority);
}

void TForm1::TVMouseDown(winui::MouseButton button, int x, int y) {
    if (button != winui::MouseButton::Right) return;
    if (core::Node at = TV.HitTest({x, y}).node) {
        TV.Select(at);
    } else if (core::Node last = TV.LastInOrder()) {
        // Below the items: the last one in tree order. Selecting opens its collapsed ancestors
        // and scrolls it into view.
        TV.Select(last);
    }
    CheckCategoryOf(TV.Selected(), PopPriority);
}
