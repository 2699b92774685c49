#include "winui/DialogTemplate.h"

namespace winui {

namespace {

// Every item starts on a DWORD boundary.
void Align4(std::vector<WORD>& t) {
    if (t.size() % 2) t.push_back(0);
}

template <class T> void PushStruct(std::vector<WORD>& t, const T& value) {
    const WORD* w = reinterpret_cast<const WORD*>(&value);
    t.insert(t.end(), w, w + sizeof value / sizeof(WORD));
}

} // namespace

std::vector<WORD> DialogTemplate(WORD itemCount, short cx, short cy) {
    std::vector<WORD> t;
    DLGTEMPLATE dt{};
    dt.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT | DS_CENTER;
    dt.cdit = itemCount;
    dt.cx = cx;
    dt.cy = cy;
    PushStruct(t, dt);
    t.push_back(0); // no menu
    t.push_back(0); // the dialog class
    t.push_back(0); // the caption comes later
    t.push_back(8); // font size
    for (char c : "MS Shell Dlg")
        t.push_back(static_cast<WORD>(c)); // with its terminating zero
    return t;
}

void AddDialogItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id,
                   WORD cls) {
    Align4(t);
    PushStruct(t, DLGITEMTEMPLATE{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id});
    t.push_back(0xFFFF);
    t.push_back(cls);
    t.push_back(0); // no text: set once the window is made
    t.push_back(0); // no creation data
}

} // namespace winui
