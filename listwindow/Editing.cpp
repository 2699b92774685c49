// Item editing: new item and sub-item, in-place edit, delete, duplicate, and opening an item's text.
#include "listwindow/Unit1.h"

#include "core/ItemText.h"
#include "winui/Shell.h"

#include <windows.h>

using winui::dialogs;

core::Node TForm1::InsertAfter(core::Node sel, const std::string& text) {
    // After the selected item's own sub-items: before its next sibling, or as its last sibling.
    if (core::Node next = TV.NextSibling(sel)) return TV.InsertBefore(next, text);
    return TV.AddLastSibling(sel, text);
}

void TForm1::AttachNewRecord(core::Node n, int category) {
    auto rec = std::make_unique<core::TItemRec>();
    rec->Category = category;
    TV.SetRecord(n, std::move(rec));
}

void TForm1::NewBtnClick() {
    Edit1Exit();
    History.TakeSnapshot();
    TV.SetFocus();
    core::Node sel = TV.Selected();
    core::Node n = TV.Count() == 0 || !sel ? TV.AddChild(nullptr, Settings.NewItemText)
                                           : InsertAfter(sel, Settings.NewItemText);
    TV.Select(n);
    AttachNewRecord(n, Settings.NewItemPriority);
    JustCreated = true;
    EditBtnClick();
}

void TForm1::NewSubBtnClick() {
    Edit1Exit();
    History.TakeSnapshot();
    TV.SetFocus();
    core::Node sel = TV.Selected();
    // Selecting the new child opens its parent when that was collapsed.
    core::Node n = TV.Count() == 0 || !sel ? TV.AddChild(nullptr, Settings.NewItemText)
                                           : TV.AddChild(sel, Settings.NewItemText);
    TV.Select(n);
    AttachNewRecord(n, Settings.NewItemPriority);
    JustCreated = true;
    EditBtnClick();
}

void TForm1::EditBtnClick() {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel) {
        JustCreated = false;
        return;
    }
    TV.EnsureVisible(sel);
    if (!JustCreated) History.TakeSnapshot();
    JustCreated = false;

    Edit1.SetFont(TV.GetFont());
    Edit1.SetText(TV.Text(sel));
    // Erase the label, so nothing shows beside or under the editor.
    RECT r = TV.TextRect(sel);
    if (HDC dc = ::GetDC(TV.Handle())) {
        HBRUSH brush = ::CreateSolidBrush(TV.BackColor());
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(TV.Handle(), dc);
    }
    // The editor belongs to the window: the tree's coordinates move down by the toolbar.
    winui::Rect tree = TV.Bounds();
    winui::Rect e = Edit1.Bounds();
    e.top = r.top + tree.top;
    e.left = r.left + tree.left;
    e.width = tree.width - r.left - 20;
    Edit1.SetBounds(e);

    Editing = true;
    EditIndex = TV.IndexOf(sel);
    Edit1.SetVisible(true);
    Edit1.SetFocus();
}

void TForm1::Edit1Exit() {
    bool commit = Editing;
    // The flag goes first: hiding the editor moves the focus, which calls us again.
    Editing = false;
    if (commit && EditIndex >= 0 && EditIndex < TV.Count())
        TV.SetText(TV.NodeAt(EditIndex), core::CleanItemText(Edit1.Text()));
    Edit1.SetVisible(false);
}

void TForm1::CancelEdit() {
    // Cleared before the focus moves, so the focus change commits nothing.
    Editing = false;
    Edit1.SetVisible(false);
    TV.SetFocus();
}

void TForm1::CommitEditByEnter() {
    Edit1Exit();
    TV.SetFocus();
}

void TForm1::TVEnter() { Edit1.SetVisible(false); }

void TForm1::DelBtnClick() {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel) return;
    History.TakeSnapshot();
    if (TV.HasChildren(sel)) {
        std::string question = "OK to delete \"" + TV.Text(sel) + "\" and all sub-items?";
        if (dialogs().MessageDlg(question, "Confirm", winui::MsgType::Confirmation,
                                 winui::MsgButtons::OKCancel) != winui::MsgResult::OK)
            return;
    }
    TV.Remove(sel);
}

void TForm1::DuplicateItem1Click() {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel) return;
    std::string text = TV.Text(sel);
    int category = core::CategoryOf(TV, sel, Settings.NewItemPriority);
    History.TakeSnapshot();
    core::Node n = InsertAfter(sel, "");
    TV.Select(n);
    AttachNewRecord(n, category);
    TV.SetText(n, text);
    TV.Invalidate();
}

void TForm1::TVDblClick() {
    Edit1Exit();
    core::Node sel = TV.Selected();
    if (!sel) return;
    std::string text = TV.Text(sel);
    bool mail = text.find('@') != std::string::npos && text.find('.') != std::string::npos;
    // The text is the thing to open, never a command line: the shell opens it with its default
    // action, and a failure shows nothing.
    winui::shell().Open(Handle(), mail ? "mailto:" + text : text);
}
