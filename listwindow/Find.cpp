// Find and Find Next: the first item, or the next one after the selected item, whose text holds
// the search text (A to Z in either case).
#include "listwindow/Unit1.h"

#include "core/Find.h"

using winui::dialogs;

namespace {
const char* const kNotFound = "End of list. Item not found";
constexpr int kFindLength = 255; // the most characters the search text can have
} // namespace

void TForm1::Find1Click() {
    Edit1Exit();
    // Cancel is an empty answer: the search text is gone, and Find Next asks again.
    FindText =
        core::LowerAZ(dialogs().InputBox("Find", "Search for:", "", kFindLength).value_or(""));
    if (FindText.empty()) return;
    SelectFoundFrom(0);
}

void TForm1::FindNext1Click() {
    Edit1Exit();
    if (FindText.empty()) {
        Find1Click();
        return;
    }
    // After the selected item, without wrapping; with no item selected, from the first item.
    SelectFoundFrom(TV.IndexOf(TV.Selected()) + 1);
}

void TForm1::SelectFoundFrom(int start) {
    const int found = core::FindItem(TV, start, FindText);
    if (found < 0) {
        dialogs().MessageDlg(kNotFound, "Error", winui::MsgType::Error, winui::MsgButtons::OK);
        return;
    }
    // Selecting opens the collapsed items above it; the tree scrolls it into view.
    core::Node n = TV.NodeAt(found);
    TV.Select(n);
    TV.EnsureVisible(n);
}
