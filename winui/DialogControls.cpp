/*
 * Implements the dialog control wrappers: a list box and a combo box that share ItemList code
 * through a table of window messages, an owner-drawn button that shows a picture beside its
 * caption, a check box, a hot key field with its text form, and a page control that shows one
 * child panel at a time. Notifications reflected by the parent reach each wrapper's
 * OnReflectCommand or OnReflectDrawItem and call the matching handler through Fire. The list box
 * also describes its rows to assistive technology through RowsSource, and it can follow the
 * hovered row with a window subclass.
 */
#include "winui/DialogControls.h"

#include "winui/Dpi.h"

#include "winui/Accessible.h"
#include "winui/Application.h"
#include "winui/SystemLibrary.h"
#include "winui/Utf16.h"

#include <algorithm>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

namespace winui {

namespace {

// Calls fn only when it holds a callable (an empty std::function is skipped) and runs it inside
// Guard, forwarding the arguments.
template <class Fn, class... Args> void Fire(const Fn& fn, Args&&... args) {
    if (fn) Guard([&] { fn(std::forward<Args>(args)...); });
}

// Both tables give their messages in the same positions, so ItemList sends m_.add, m_.count and
// the rest without knowing whether it wraps a list box or a combo box.
const ListMessages kListBoxMessages{
    LB_RESETCONTENT, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING,    LB_GETCOUNT,     LB_GETTEXT,
    LB_GETTEXTLEN,   LB_GETCURSEL, LB_SETCURSEL,    LB_FINDSTRINGEXACT, LB_GETITEMHEIGHT};
const ListMessages kComboBoxMessages{CB_RESETCONTENT,    CB_ADDSTRING,    CB_INSERTSTRING,
                                     CB_DELETESTRING,    CB_GETCOUNT,     CB_GETLBTEXT,
                                     CB_GETLBTEXTLEN,    CB_GETCURSEL,    CB_SETCURSEL,
                                     CB_FINDSTRINGEXACT, CB_GETITEMHEIGHT};

// The visual styles' functions. uxtheme.dll is not one of Windows' known DLLs: looked up in the
// system folder, not imported.
namespace uxtheme {
// BitButton draws with these as it would with the imported functions; the visual-styles branch
// runs only when OpenThemeData returns a theme.
SystemFunction<decltype(&::OpenThemeData)> OpenThemeData{L"uxtheme.dll", "OpenThemeData"};
SystemFunction<decltype(&::DrawThemeParentBackground)> DrawThemeParentBackground{
    L"uxtheme.dll", "DrawThemeParentBackground"};
SystemFunction<decltype(&::DrawThemeBackground)> DrawThemeBackground{L"uxtheme.dll",
                                                                     "DrawThemeBackground"};
SystemFunction<decltype(&::CloseThemeData)> CloseThemeData{L"uxtheme.dll", "CloseThemeData"};
} // namespace uxtheme

} // namespace

// --- ItemList ---

void ItemList::Clear() {
    ::SendMessageW(Handle(), m_.reset, 0, 0);
}

// The UTF-16 temporary lives to the end of the full expression, so its pointer stays valid for the
// whole SendMessageW call.
void ItemList::AddItem(const std::string& text) {
    ::SendMessageW(Handle(), m_.add, 0, reinterpret_cast<LPARAM>(ToUtf16(text).c_str()));
}

// Redraw is off while the list is cleared and refilled so it does not repaint for each item;
// turning it back on does not repaint by itself, hence the Invalidate.
void ItemList::SetItems(const std::vector<std::string>& items) {
    ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    Clear();
    for (const std::string& item : items)
        AddItem(item);
    ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

void ItemList::SetItem(int index, const std::string& text) {
    // An index outside 0..Count()-1 is ignored.
    if (index < 0 || index >= Count()) return;
    // The row is replaced by a delete and an insert, which drops its selection; it is selected
    // again only if it was the selected row.
    int selected = ItemIndex();
    ::SendMessageW(Handle(), m_.remove, static_cast<WPARAM>(index), 0);
    ::SendMessageW(Handle(), m_.insert, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(ToUtf16(text).c_str()));
    if (selected == index) SetItemIndex(index);
}

int ItemList::Count() const {
    return static_cast<int>(::SendMessageW(Handle(), m_.count, 0, 0));
}

// Reads the length first so the buffer has room for the text and its terminator; for example, a
// length of 5 gives a buffer of 6, and the copy of 5 characters is then trimmed to 5. A negative
// length (an error, such as a bad index) gives an empty string.
std::string ItemList::Item(int index) const {
    LRESULT len = ::SendMessageW(Handle(), m_.getTextLen, static_cast<WPARAM>(index), 0);
    if (len < 0) return {};
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    len = ::SendMessageW(Handle(), m_.getText, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text.data()));
    text.resize(len > 0 ? static_cast<size_t>(len) : 0);
    return ToUtf8(text);
}

// -1 when no row is selected.
int ItemList::ItemIndex() const {
    return static_cast<int>(::SendMessageW(Handle(), m_.getCurSel, 0, 0));
}

// An index of -1 clears the selection.
void ItemList::SetItemIndex(int index) {
    ::SendMessageW(Handle(), m_.setCurSel, static_cast<WPARAM>(index), 0);
}

// A start index of -1 searches the whole list from the top; -1 comes back when no item matches.
int ItemList::FindExact(const std::string& text) const {
    return static_cast<int>(::SendMessageW(Handle(), m_.findExact, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(ToUtf16(text).c_str())));
}

// Index 0 asks for the height of the list rows (for a combo box, not its selection field).
int ItemList::ItemHeight() const {
    return static_cast<int>(::SendMessageW(Handle(), m_.getItemHeight, 0, 0));
}

// Without an OnDrawItem handler this returns false and the item is not drawn here.
bool ItemList::OnReflectDrawItem(const DRAWITEMSTRUCT& dis) {
    if (!OnDrawItem) return false;
    DrawItemArgs args;
    args.dc = dis.hDC;
    args.rect = dis.rcItem;
    // itemID is -1 as an unsigned value when there is no item (an empty list); the casts turn it
    // into index -1.
    args.index = static_cast<int>(static_cast<INT_PTR>(dis.itemID));
    args.selected = (dis.itemState & ODS_SELECTED) != 0;
    args.focused = (dis.itemState & ODS_FOCUS) != 0;
    args.comboEdit = (dis.itemState & ODS_COMBOBOXEDIT) != 0;
    // The handler draws on the control's own DC: leave it as it was found.
    int saved = ::SaveDC(dis.hDC);
    Fire(OnDrawItem, args);
    ::RestoreDC(dis.hDC, saved);
    return true;
}

// --- ListBox ---

ListBox::ListBox() : ItemList(kListBoxMessages) {}

// A list with its rows as elements: each row a list item named by its text, selected or not;
// the caret's row has the focus.
class ListBox::RowsSource : public AccessibleSource {
public:
    // Child ids are row + 1; CHILDID_SELF (0) is the list box itself.
    explicit RowsSource(ListBox& box) : box_(box) {}
    std::optional<long> Role(long child) override {
        return child == CHILDID_SELF ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    }
    std::optional<std::string> Name(long child) override {
        if (child == CHILDID_SELF) {
            // An empty accessible name returns no name.
            if (box_.accessibleName_.empty()) return {};
            return box_.accessibleName_;
        }
        return box_.Item(static_cast<int>(child - 1));
    }
    std::optional<std::string> Value(long child) override {
        if (child != CHILDID_SELF) return {};
        const int row = box_.ItemIndex();
        // The box's value is the selected row's text, or an empty string when nothing is selected.
        return row < 0 ? std::string() : box_.Item(row);
    }
    long State(long child, long systemState) override {
        HWND h = box_.Handle();
        if (child == CHILDID_SELF) return systemState | WindowAccessibleState(h);
        long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (child - 1 == box_.ItemIndex()) state |= STATE_SYSTEM_SELECTED;
        // A row is marked focused only while the list has the keyboard focus and the row is the
        // caret's.
        if (::GetFocus() == h && child == FocusedChild()) state |= STATE_SYSTEM_FOCUSED;
        RECT r{};
        // Rows scrolled out of the client area are reported as invisible and offscreen.
        if (!ChildLocation(child, r)) state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return state;
    }
    int ChildCount() override { return box_.Count(); }
    bool ChildLocation(long child, RECT& screen) override {
        HWND h = box_.Handle();
        RECT r{}, client{};
        // LB_GETITEMRECT gives client coordinates; a row counts as shown only if it overlaps the
        // client area, and its rectangle is then mapped to the screen as two points.
        if (::SendMessageW(h, LB_GETITEMRECT, static_cast<WPARAM>(child - 1),
                           reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return false;
        ::GetClientRect(h, &client);
        RECT shown{};
        if (!::IntersectRect(&shown, &r, &client)) return false;
        ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
        screen = r;
        return true;
    }
    long ChildAt(POINT screen) override {
        HWND h = box_.Handle();
        ::ScreenToClient(h, &screen);
        // A nonzero high word means the point lies outside the client area, giving 0 (the box);
        // otherwise the low word is the nearest row, so row 3 becomes child 4.
        const LRESULT hit = ::SendMessageW(h, LB_ITEMFROMPOINT, 0, MAKELPARAM(screen.x, screen.y));
        return HIWORD(hit) ? 0 : LOWORD(hit) + 1;
    }
    long FocusedChild() override {
        const LRESULT caret = ::SendMessageW(box_.Handle(), LB_GETCARETINDEX, 0, 0);
        // The caret index is turned into a child id only when it names an existing row; otherwise
        // the result is 0.
        return caret >= 0 && caret < box_.Count() ? static_cast<long>(caret) + 1 : 0;
    }
    // With nothing selected ItemIndex is -1, giving 0, the box itself.
    long SelectedChild() override { return box_.ItemIndex() + 1; }

private:
    ListBox& box_;
};

void ListBox::Create(HWND parent, const ListBoxParams& p) {
    // LBS_NOTIFY makes the list send LBN_SELCHANGE for OnReflectCommand; LBS_NOINTEGRALHEIGHT
    // keeps the height in the bounds instead of rounding it to whole rows.
    DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    // A positive itemHeight makes the rows owner-drawn at that fixed height; LBS_HASSTRINGS keeps
    // the texts in the control so Item still reads them.
    if (p.itemHeight > 0) style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    CreateControl(L"LISTBOX", style, p.border ? WS_EX_CLIENTEDGE : 0, parent, p.bounds);
    if (p.itemHeight > 0)
        ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(p.itemHeight, 0));
    // The subclass carries this wrapper as its data and removes itself on WM_NCDESTROY.
    if (p.hotTrack)
        ::SetWindowSubclass(Handle(), HotTrackProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetAccessible(Handle(), std::make_unique<RowsSource>(*this));
}

// The old DPI is read before Control::SetDpi changes it. Only fixed owner-drawn rows are given a
// rescaled height here.
void ListBox::SetDpi(int dpi) {
    const int old = Dpi();
    if (dpi == old) return;
    Control::SetDpi(dpi);
    if (::GetWindowLongPtrW(Handle(), GWL_STYLE) & LBS_OWNERDRAWFIXED)
        ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0,
                       MAKELPARAM(Rescale(ItemHeight(), old, dpi), 0));
}

// Repaints only when the hot row changes; -1 means no row.
void ListBox::SetHot(int row) {
    if (row == hot_) return;
    hot_ = row;
    Invalidate();
}

LRESULT CALLBACK ListBox::HotTrackProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                       DWORD_PTR data) {
    auto* self = reinterpret_cast<ListBox*>(data);
    switch (msg) {
    case WM_MOUSEMOVE: {
        // DefSubclassProc passes the query down the chain below this subclass, so it does not come
        // back through HotTrackProc.
        LRESULT hit = ::DefSubclassProc(hwnd, LB_ITEMFROMPOINT, 0,
                                        MAKELPARAM(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
        self->SetHot(HIWORD(hit) ? -1 : LOWORD(hit));
        // TME_LEAVE asks for one WM_MOUSELEAVE, so it is asked for again on every move; leaving
        // the list then clears the hot row.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
        ::TrackMouseEvent(&tme);
        break;
    }
    case WM_MOUSELEAVE:
        self->SetHot(-1);
        break;
    // The subclass is removed as the window goes away, and the message is still passed on.
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(hwnd, HotTrackProc, 1);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

bool ListBox::OnReflectCommand(int code) {
    if (code != LBN_SELCHANGE) return false;
    // row is the accessible child id (selected row + 1). Focus and selection events are sent only
    // when a row is selected, but OnClick runs on every selection change.
    const long row = ItemIndex() + 1;
    if (row > 0) {
        if (::GetFocus() == Handle()) NotifyAccessible(EVENT_OBJECT_FOCUS, Handle(), row);
        NotifyAccessible(EVENT_OBJECT_SELECTION, Handle(), row);
    }
    Fire(OnClick);
    return true;
}

// --- ComboBox ---

ComboBox::ComboBox() : ItemList(kComboBoxMessages) {}

void ComboBox::Create(HWND parent, const ComboBoxParams& p) {
    // DropDown gives an editable field that scrolls sideways as text is typed; any other style
    // gives a list-only drop-down.
    DWORD style =
        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL |
        (p.style == ComboStyle::DropDown ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
    if (p.ownerDraw) style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    CreateControl(L"COMBOBOX", style, 0, parent, p.bounds);
}

// Both heights are read at the old DPI before Control::SetDpi: index -1 is the selection field,
// index 0 the rows. Combo boxes without fixed owner-drawn rows keep the heights the control
// chooses.
void ComboBox::SetDpi(int dpi) {
    const int old = Dpi();
    if (dpi == old) return;
    const bool fixedRows = (::GetWindowLongPtrW(Handle(), GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
    const int rows = ItemHeight();
    const auto field =
        static_cast<int>(::SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    Control::SetDpi(dpi);
    if (!fixedRows) return;
    ::SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Rescale(field, old, dpi));
    ::SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, Rescale(rows, old, dpi));
}

// The selection field and the rows get the same height.
void ComboBox::SetItemHeight(int height) {
    ::SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    ::SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, height);
    Invalidate();
}

bool ComboBox::OnReflectCommand(int code) {
    // CBN_EDITCHANGE comes from the editable field of the DropDown style; both notifications run
    // OnChange.
    if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return false;
    Fire(OnChange);
    return true;
}

// --- BitButton ---

BitButton::~BitButton() {
    // Deletes the bitmap LoadPicture made.
    if (bitmap_) ::DeleteObject(bitmap_);
}

void BitButton::Create(HWND parent, const std::string& caption, const Rect& r,
                       const wchar_t* bitmapResource, int gap) {
    CreateControl(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, parent, r, caption);
    resource_ = bitmapResource;
    // The gap is given at 96 DPI; LoadPicture scales it to the button's DPI.
    gap96_ = gap;
    LoadPicture();
}

// Deletes the previous bitmap, then loads the picture again at the current DPI. picture_ stays 0 x
// 0 when no bitmap is returned.
void BitButton::LoadPicture() {
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = winui::LoadPicture(resource_, Dpi());
    picture_ = {0, 0};
    if (bitmap_) {
        BITMAP bm{};
        ::GetObjectW(bitmap_, sizeof bm, &bm);
        picture_ = {bm.bmWidth, bm.bmHeight};
    }
    gap_ = Scale(gap96_, Dpi());
    Invalidate();
}

void BitButton::OnThemeChanged() {
    LoadPicture();
}

void BitButton::SetDpi(int dpi) {
    if (dpi == Dpi()) return;
    Button::SetDpi(dpi);
    LoadPicture();
}

// The caption's width plus room for the picture and the gap between them.
int BitButton::IdealWidth() const {
    return Button::IdealWidth() + picture_.cx + gap_;
}

bool BitButton::OnReflectDrawItem(const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    const bool pressed = (dis.itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis.itemState & ODS_DISABLED) != 0;
    // In the dark theme the button is drawn by hand; pressed, its face takes the border colour.
    if (CurrentTheme() == core::ThemeKind::Dark) {
        // The system draws push buttons light: a face of the theme with a frame.
        ::FillRect(dc, &r, ThemeBrush(pressed ? ThemeRole::Border : ThemeRole::Face));
        ::FrameRect(dc, &r, ThemeBrush(ThemeRole::Border));
    } else if (HTHEME theme = uxtheme::OpenThemeData(Handle(), L"BUTTON")) {
        // Disabled takes precedence over pressed.
        int state = disabled ? PBS_DISABLED : pressed ? PBS_PRESSED : PBS_NORMAL;
        // The parent's background is painted first, under the parts of the themed button that do
        // not cover its rectangle.
        uxtheme::DrawThemeParentBackground(Handle(), dc, &r);
        uxtheme::DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &r, nullptr);
        uxtheme::CloseThemeData(theme);
    } else {
        ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    }

    const std::wstring text = ToUtf16(Text());
    ::SelectObject(dc, ShownFont());
    SIZE textSize{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &textSize);
    // Picture, gap and text are centred as one block, but never start closer than 4 pixels to the
    // left edge; for example, a button 0..100 with a 16 px picture, a 4 px gap and 40 px of text
    // gives block 60 and x = 20, while a block of 120 would give -10, so x = 4.
    const int block = picture_.cx + gap_ + textSize.cx;
    int x = std::max(static_cast<int>(r.left) + 4, static_cast<int>(r.left + r.right - block) / 2);
    // Pressed, the content shifts one pixel right and down.
    if (pressed) ::OffsetRect(&r, 1, 1), ++x;
    if (bitmap_) {
        int y = (r.top + r.bottom - picture_.cy) / 2;
        HDC mem = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(mem, bitmap_);
        // Disabled, the picture is drawn embossed by DrawState; otherwise magenta pixels are left
        // out as transparent.
        if (disabled)
            ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap_), 0, x, y,
                         picture_.cx, picture_.cy, DST_BITMAP | DSS_DISABLED);
        else
            ::GdiTransparentBlt(dc, x, y, picture_.cx, picture_.cy, mem, 0, 0, picture_.cx,
                                picture_.cy, RGB(255, 0, 255));
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    // The text starts after the picture and the gap, 2 px from the right edge, on one line centred
    // vertically; DT_NOPREFIX shows & as itself.
    RECT textRect{x + picture_.cx + gap_, r.top, r.right - 2, r.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ThemeColor(disabled ? ThemeRole::GrayText : ThemeRole::FaceText));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The focus rectangle uses the unshifted item rectangle, 3 px inside it.
    if (dis.itemState & ODS_FOCUS) {
        RECT focus = dis.rcItem;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(dc, &focus);
    }
    return true;
}

// --- CheckBox ---

void CheckBox::Create(HWND parent, const std::string& caption, const Rect& r) {
    CreateControl(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, r, caption);
}

// The indeterminate state counts as unchecked.
bool CheckBox::Checked() const {
    return ::SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    ::SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// BM_SETCHECK does not send BN_CLICKED, so OnClick runs here once, called directly rather than
// through Fire.
void CheckBox::Click() {
    SetChecked(!Checked());
    if (OnClick) OnClick();
}

bool CheckBox::OnReflectCommand(int code) {
    if (code != BN_CLICKED) return false;
    Fire(OnClick);
    return true;
}

// --- HotKey ---

void HotKey::Create(HWND parent, const Rect& r) {
    EnsureCommonControls();
    // Keys with no modifier or with Shift alone are not accepted; the field adds Alt to them
    // instead.
    CreateControl(HOTKEY_CLASSW, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, parent, r);
    ::SendMessageW(Handle(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_ALT, 0));
    AccessibleInfo info = StandardAccessibleInfo(Handle());
    // The accessible value is the shortcut's text, read from the field each time it is asked for.
    info.value = [this] { return HotKeyText(Value()); };
    SetAccessible(Handle(), std::move(info));
}

ShortCut HotKey::Value() const {
    // The low byte is the virtual key, the high byte the HOTKEYF flags; with no key the result is
    // empty whatever the flags. HOTKEYF_EXT is not turned into a modifier.
    auto word = static_cast<WORD>(::SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0));
    BYTE flags = HIBYTE(word);
    ShortCut sc{LOBYTE(word), kNoMods};
    if (sc.key == 0) return {};
    if (flags & HOTKEYF_SHIFT) sc.mods |= kShift;
    if (flags & HOTKEYF_CONTROL) sc.mods |= kCtrl;
    if (flags & HOTKEYF_ALT) sc.mods |= kAlt;
    return sc;
}

void HotKey::SetValue(ShortCut value) {
    BYTE flags = 0;
    if (value.mods & kShift) flags |= HOTKEYF_SHIFT;
    if (value.mods & kCtrl) flags |= HOTKEYF_CONTROL;
    if (value.mods & kAlt) flags |= HOTKEYF_ALT;
    // As the field marks the key when it is typed, so that it names the key typed (Page Down,
    // not the keypad's 3).
    if (IsExtendedKey(value.key)) flags |= HOTKEYF_EXT;
    // A key of 0 clears the field.
    WORD word = value.key == 0 ? 0 : MAKEWORD(static_cast<BYTE>(value.key), flags);
    ::SendMessageW(Handle(), HKM_SETHOTKEY, word, 0);
}

bool HotKey::OnReflectCommand(int code) {
    if (code != EN_CHANGE) return false;
    Fire(OnChange);
    return true;
}

namespace {

std::string KeyNameOf(UINT key) {
    // Builds the lParam GetKeyNameTextW reads: the scan code in bits 16 to 23 and the extended-key
    // flag in bit 24. A key with no scan code or no name gives "Key " and its code, for example
    // "Key 200".
    UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    LONG param = static_cast<LONG>(scan << 16);
    if (IsExtendedKey(key)) param |= 1L << 24;
    wchar_t name[64] = {};
    if (scan && ::GetKeyNameTextW(param, name, 64) > 0) return ToUtf8(name);
    // A key without a name on this keyboard: its code.
    return "Key " + std::to_string(key);
}

} // namespace

std::string HotKeyText(ShortCut key) {
    // An empty shortcut gives an empty string.
    if (key.empty()) return {};
    std::string text;
    // The field's order: Ctrl, Shift, Alt, then the key.
    const std::pair<unsigned, UINT> modifiers[] = {
        {kCtrl, VK_CONTROL}, {kShift, VK_SHIFT}, {kAlt, VK_MENU}};
    for (auto [bit, vk] : modifiers)
        if (key.mods & bit) text += KeyNameOf(vk) + " + ";
    return text + KeyNameOf(key.key);
}

// --- PageControl ---

void PageControl::Create(HWND parent, const PanelParams& p) {
    // The parameters are kept so that pages made later take the same background.
    params_ = p;
    Panel::Create(parent, p);
}

// A page fills the client area as it is when the page is added and stays hidden until it is made
// active; it is a control parent so Tab moves among its controls. The returned reference stays
// valid as more pages are added, since each page is held by its own unique_ptr.
Panel& PageControl::AddPage() {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    PanelParams p;
    p.bounds = {0, 0, client.right, client.bottom};
    p.visible = false;
    p.background = params_.background;
    p.controlParent = true;
    pages_.push_back(std::make_unique<Panel>());
    pages_.back()->Create(Handle(), p);
    return *pages_.back();
}

void PageControl::SetActivePageIndex(int index) {
    // An index outside the pages gives -1, which hides every page.
    active_ = index >= 0 && index < PageCount() ? index : -1;
    for (int i = 0; i < PageCount(); ++i)
        Page(i).SetVisible(i == active_);
}

} // namespace winui
