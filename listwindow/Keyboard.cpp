// The list window's keys: the shortcut hook, which sees every key before the menus whatever
// modifiers are held, and the key preview, which sees what the hook and the menus left.
#include "listwindow/Unit1.h"

#include <windows.h>

void TForm1::OnShortCut(UINT key, bool& handled) {
    if (Editing && key == VK_ESCAPE) {
        CancelEdit();
        handled = true;
    } else if (Editing && key == VK_RETURN) {
        CommitEditByEnter();
        handled = true;
    } else if (!Editing && (key == VK_SPACE || key == VK_RETURN)) {
        EditBtnClick();
        handled = true;
    } else if (key == VK_F1) {
        // Help, also while an edit is open: the help file at its contents, as "Help File...".
        Documentation1Click();
        handled = true;
    }
}

void TForm1::FormKeyDown(UINT key, unsigned shift) {
    if (Editing || shift != winui::kCtrl) return;
    // Ctrl+keypad 1..9 as Ctrl+1..9; with Num Lock off the keypad sends other keys.
    if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9)
        Priority11Click(*Priority[static_cast<size_t>(key - VK_NUMPAD0)]);
}
