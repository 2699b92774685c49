// The list window's shortcut hook: sees every key before the menus, whatever modifiers are held.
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
    }
}
