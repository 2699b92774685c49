// Builds in-memory dialog templates for the small dialogs of our own (input box, print progress).
#pragma once

#include <windows.h>

#include <vector>

namespace winui {

// The predefined control classes a template names by number.
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;

// A modal-frame, centred dialog of `itemCount` controls, `cx` x `cy` dialog units, in the shell
// font at 8 points; its caption is set once the window is made.
std::vector<WORD> DialogTemplate(WORD itemCount, short cx, short cy);

// Adds a visible child control; its text is set once the window is made.
void AddDialogItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id,
                   WORD cls);

} // namespace winui
