// What a tree view control shows, read back from the control with its own messages, and what
// winui::TreeView's copy of the list says it should show, in one notation.
#pragma once

#include "core/ItemTree.h"
#include "winui/TreeView.h"
#include "winui/Utf16.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

// What the control shows, read from the control with its own messages: "text[*]", then
// "+(...)" with the children of an expanded item, or "(..)" for a collapsed item with children
// (whose children the control need not hold yet).
inline std::string ControlShape(HWND tv, HTREEITEM first) {
    std::string out;
    for (HTREEITEM h = first; h;
         h = reinterpret_cast<HTREEITEM>(
             ::SendMessageW(tv, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(h)))) {
        wchar_t text[512] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
        item.hItem = h;
        item.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
        item.pszText = text;
        item.cchTextMax = 512;
        ::SendMessageW(tv, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        auto child = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(h)));
        if (!out.empty()) out += ' ';
        out += winui::ToUtf8(item.pszText);
        if (item.state & TVIS_SELECTED) out += '*';
        // An item shows its button when it says it has children or holds some.
        const bool button = item.cChildren != 0 || child;
        if (button && (item.state & TVIS_EXPANDED))
            out += "+(" + ControlShape(tv, child) + ")";
        else if (button)
            out += "(..)";
    }
    return out;
}

// The same, from the tree view's copy. A text is shown as the control is given it: its UTF-16
// (here back in UTF-8), in which bytes that are no UTF-8 became U+FFFD.
inline std::string CopyShape(const winui::TreeView& t, core::Node first) {
    std::string out;
    for (core::Node n = first; n; n = t.NextSibling(n)) {
        if (!out.empty()) out += ' ';
        out += winui::ToUtf8(winui::ToUtf16(t.Text(n)));
        if (t.IsSelected(n)) out += '*';
        if (core::Node c = t.FirstChild(n))
            out += t.Expanded(n) ? "+(" + CopyShape(t, c) + ")" : "(..)";
    }
    return out;
}

// The whole control against the whole copy.
inline std::string ControlShape(const winui::TreeView& t) {
    return ControlShape(t.Handle(), reinterpret_cast<HTREEITEM>(
                                        ::SendMessageW(t.Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}
inline std::string CopyShape(const winui::TreeView& t) {
    return CopyShape(t, t.First());
}

} // namespace
