// The list window's keys: the shortcut hook, which sees every key before the menus whatever
// modifiers are held, and the key preview, which sees what the hook and the menus left.
#include "listwindow/ListWindow.h"

#include <windows.h>

void ListWindow::OnShortCut(UINT key, bool& handled) {
    if (Editing && key == VK_ESCAPE) {
        CancelEdit();
        handled = true;
    } else if (Editing && key == VK_RETURN) {
        CommitEditByEnter();
        handled = true;
    } else if (!Editing && (key == VK_SPACE || key == VK_RETURN)) {
        EditItemClick();
        handled = true;
    } else if (key == VK_ESCAPE) {
        // A pending cut or copy first; then, when the user asked for it, the window goes to the
        // notification area. Otherwise Escape does nothing.
        if (CancelCutOrCopy()) {
            handled = true;
        } else if (Settings.Escape) {
            Hide();
            handled = true;
        }
    } else if (key == VK_F1) {
        // Help, also while an edit is open: the help file at its contents, as "Help File...".
        HelpContentsClick();
        handled = true;
    }
}

void ListWindow::FormKeyDown(UINT key, unsigned shift) {
    // In the editor these keys are the editor's: Ctrl+X, Ctrl+C and Ctrl+V cut, copy and paste
    // text there.
    if (Editing || shift != winui::kCtrl) return;
    // Ctrl+keypad 1..9 as Ctrl+1..9; with Num Lock off the keypad sends other keys.
    if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9)
        CategoryMenuClick(*CategoryMenu[static_cast<size_t>(key - VK_NUMPAD0)]);
    else if (key == 'X')
        CutItemClick();
    else if (key == 'C')
        CopyItemClick();
    else if (key == 'V')
        PasteItemClick();
}
