// Find and Find Next: the first item, or the next one after the selected item, whose text holds
// the search text, letters of any script matched in either case.
#include "listwindow/ListWindow.h"

#include "core/Find.h"

using winui::dialogs;

namespace {
const char* const kNotFound = "End of list. Item not found";
constexpr int kFindLength = 255; // the most characters the search text can have
} // namespace

void ListWindow::FindClick() {
    CommitEdit();
    // Cancel is an empty answer: the search text is gone, and Find Next asks again.
    FindText =
        core::FindTextOf(dialogs().InputBox("Find", "Search for:", "", kFindLength).value_or(""));
    if (FindText.empty()) return;
    SelectFoundFrom(0);
}

void ListWindow::FindNextClick() {
    CommitEdit();
    if (FindText.empty()) {
        FindClick();
        return;
    }
    // After the selected item, without wrapping; with no item selected, from the first item.
    SelectFoundFrom(Tree.IndexOf(Tree.Selected()) + 1);
}

void ListWindow::SelectFoundFrom(int start) {
    const int found = core::FindItem(Tree, start, FindText);
    if (found < 0) {
        dialogs().MessageDlg(kNotFound, "Error", winui::MsgType::Error, winui::MsgButtons::OK);
        return;
    }
    // Selecting opens the collapsed items above it; the tree scrolls it into view.
    core::Node n = Tree.NodeAt(found);
    Tree.Select(n);
    Tree.EnsureVisible(n);
}
