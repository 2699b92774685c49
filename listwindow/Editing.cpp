// Item editing: new item and sub-item, in-place edit, delete, duplicate, and opening an item's
// text.
#include "listwindow/ListWindow.h"

#include "core/ItemText.h"
#include "winui/Shell.h"

#include <windows.h>

using winui::dialogs;

core::Node ListWindow::InsertAfter(core::Node sel, const std::string& text) {
    // After the selected item's own sub-items: before its next sibling, or as its last sibling.
    if (core::Node next = Tree.NextSibling(sel)) return Tree.InsertBefore(next, text);
    return Tree.AddLastSibling(sel, text);
}

void ListWindow::AttachNewRecord(core::Node n, int category) {
    auto rec = std::make_unique<core::TItemRec>();
    rec->Category = category;
    Tree.SetRecord(n, std::move(rec));
}

void ListWindow::NewItemClick() {
    CommitEdit();
    History.TakeSnapshot();
    Tree.SetFocus();
    core::Node sel = Tree.Selected();
    const std::string text = core::CleanItemText(Settings.NewItemText);
    core::Node n =
        Tree.Count() == 0 || !sel ? Tree.AddChild(nullptr, text) : InsertAfter(sel, text);
    Tree.Select(n);
    AttachNewRecord(n, Settings.NewItemPriority);
    JustCreated = true;
    EditItemClick();
}

void ListWindow::NewSubItemClick() {
    CommitEdit();
    History.TakeSnapshot();
    Tree.SetFocus();
    core::Node sel = Tree.Selected();
    // Selecting the new child opens its parent when that was collapsed.
    const std::string text = core::CleanItemText(Settings.NewItemText);
    core::Node n =
        Tree.Count() == 0 || !sel ? Tree.AddChild(nullptr, text) : Tree.AddChild(sel, text);
    Tree.Select(n);
    AttachNewRecord(n, Settings.NewItemPriority);
    JustCreated = true;
    EditItemClick();
}

void ListWindow::EditItemClick() {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel) {
        JustCreated = false;
        return;
    }
    Tree.EnsureVisible(sel);
    if (!JustCreated) History.TakeSnapshot();
    JustCreated = false;

    ItemEditor.SetFont(Tree.GetFont());
    ItemEditor.SetText(Tree.Text(sel));
    // Erase the label, so nothing shows beside or under the editor.
    RECT r = Tree.TextRect(sel);
    if (HDC dc = ::GetDC(Tree.Handle())) {
        HBRUSH brush = ::CreateSolidBrush(Tree.BackColor());
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(Tree.Handle(), dc);
    }
    Editing = true;
    EditIndex = Tree.IndexOf(sel);
    PlaceItemEditor();
    ItemEditor.SetVisible(true);
    ItemEditor.SetFocus();
}

void ListWindow::PlaceItemEditor() {
    if (EditIndex < 0 || EditIndex >= Tree.Count()) return;
    const RECT r = Tree.TextRect(Tree.NodeAt(EditIndex));
    // The editor belongs to the window: the tree's coordinates move down by the toolbar.
    const winui::Rect tree = Tree.Bounds();
    winui::Rect e = ItemEditor.Bounds();
    e.top = r.top + tree.top;
    e.left = r.left + tree.left;
    e.width = tree.width - r.left - Scale(20);
    ItemEditor.SetBounds(e);
}

void ListWindow::CommitEdit() {
    bool commit = Editing;
    // The flag goes first: hiding the editor moves the focus, which calls us again.
    Editing = false;
    if (commit && EditIndex >= 0 && EditIndex < Tree.Count()) {
        Tree.SetText(Tree.NodeAt(EditIndex), core::CleanItemText(ItemEditor.Text()));
        ListChanged();
    }
    ItemEditor.SetVisible(false);
}

void ListWindow::CancelEdit() {
    // Cleared before the focus moves, so the focus change commits nothing.
    Editing = false;
    ItemEditor.SetVisible(false);
    Tree.SetFocus();
}

void ListWindow::CommitEditByEnter() {
    CommitEdit();
    Tree.SetFocus();
}

void ListWindow::TreeEnter() {
    ItemEditor.SetVisible(false);
}

void ListWindow::DeleteItemClick() {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel) return;
    History.TakeSnapshot();
    if (Tree.HasChildren(sel)) {
        std::string question = "OK to delete \"" + Tree.Text(sel) + "\" and all sub-items?";
        if (dialogs().MessageDlg(question, "Confirm", winui::MsgType::Confirmation,
                                 winui::MsgButtons::OKCancel) != winui::MsgResult::OK)
            return;
    }
    Tree.Remove(sel);
}

void ListWindow::DuplicateItemClick() {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel) return;
    std::string text = core::CleanItemText(Tree.Text(sel));
    int category = core::CategoryOf(Tree, sel, Settings.NewItemPriority);
    History.TakeSnapshot();
    core::Node n = InsertAfter(sel, "");
    Tree.Select(n);
    AttachNewRecord(n, category);
    Tree.SetText(n, text);
    Tree.Invalidate();
}

void ListWindow::TreeDblClick() {
    CommitEdit();
    core::Node sel = Tree.Selected();
    if (!sel) return;
    std::string text = Tree.Text(sel);
    bool mail = text.find('@') != std::string::npos && text.find('.') != std::string::npos;
    // The text is the thing to open, never a command line: the shell opens it with its default
    // action, and a failure shows nothing.
    winui::shell().Open(Handle(), mail ? "mailto:" + text : text);
}
