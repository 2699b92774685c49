/*
 * Builds Win32 menus from a tree of MenuItem objects. Each item owns its children and, once it has
 * any, a popup HMENU that lists the visible ones. Every item takes a command id from a
 * program-wide registry when it is made and gives it back when it is destroyed, so WM_COMMAND and
 * WM_MENUCHAR can map ids back to objects. A change to caption, check, enabled or shortcut patches
 * the item's own entry in its parent's HMENU. A change of type, visibility or default rebuilds the
 * parent's whole submenu, and either way the root Menu's window redraws its menu bar.
 */
#include "winui/Menu.h"

#include "winui/Application.h"
#include "winui/Utf16.h"

#include <unordered_map>

namespace winui {

namespace {
std::unordered_map<UINT, MenuItem*>& Registry() {
    static std::unordered_map<UINT, MenuItem*> items;
    return items;
}
UINT NextCommandId() {
    static UINT next = 1000; // below 0x8000: WM_COMMAND ids are 16 bits
    // Ids run from 1000 to 0x7FFE and then wrap back to 1000; ids still held by live items are
    // skipped.
    if (next >= 0x7FFF) next = 1000;
    while (Registry().count(next))
        ++next;
    return next++;
}
} // namespace

// OnClick is declared before p_, so it is initialized first and takes params.onClick before params
// is moved into p_.
MenuItem::MenuItem(MenuItemParams params)
    : OnClick(std::move(params.onClick)), p_(std::move(params)) {
    id_ = NextCommandId();
    Registry()[id_] = this;
}

MenuItem::~MenuItem() {
    Registry().erase(id_);
    // Take the children's entries out of our submenu first, so that destroying it leaves their
    // submenus to them.
    if (submenu_)
        while (::GetMenuItemCount(submenu_) > 0)
            ::RemoveMenu(submenu_, 0, MF_BYPOSITION);
    for (auto& item : items_)
        item->parent_ = nullptr;
    // Clearing destroys the children, which unregister their ids and destroy their own submenus.
    items_.clear();
    // By now the submenu is empty, so DestroyMenu frees only this HMENU.
    if (submenu_) ::DestroyMenu(submenu_);
}

MenuItem* MenuItem::FromCommandId(UINT id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

LRESULT MenuItem::MenuChar(HMENU menu, wchar_t key) {
    // Every entry carries its item's command id: the first one tells whose menu this is.
    MENUITEMINFOW first{};
    first.cbSize = sizeof first;
    first.fMask = MIIM_ID;
    // An empty or unreadable menu gives 0 (MNC_IGNORE).
    if (!menu || !::GetMenuItemInfoW(menu, 0, TRUE, &first)) return 0;
    MenuItem* item = FromCommandId(first.wID);
    MenuItem* owner = item ? item->parent_ : nullptr;
    // The menu counts as ours only when a registered item's parent owns this very HMENU.
    if (!owner || owner->submenu_ != menu) return 0;
    // Letters of any script, in lower case as the system folds them.
    auto lower = [](wchar_t c) {
        ::CharLowerBuffW(&c, 1);
        return c;
    };
    std::vector<WORD> matches;
    int highlighted = -1;
    // pos counts only visible items, which matches their positions in the HMENU that
    // RebuildSubMenu fills.
    WORD pos = 0;
    for (const auto& sib : owner->items_) {
        if (!sib->p_.visible) continue;
        const std::string& caption = sib->p_.caption;
        // Captions with an & are left to the system's own mnemonics, and separators and empty
        // captions never match.
        if (caption != "-" && !caption.empty() && caption.find('&') == std::string::npos &&
            lower(ToUtf16(caption)[0]) == lower(key))
            matches.push_back(pos);
        if (::GetMenuState(menu, pos, MF_BYPOSITION) & MF_HILITE) highlighted = pos;
        ++pos;
    }
    if (matches.empty()) return 0;
    if (matches.size() == 1) return MAKELRESULT(matches[0], MNC_EXECUTE);
    // With several matches, the first one after the highlighted item is selected, wrapping to the
    // first; e.g. with matches at 1 and 4, highlighted 1 selects 4 and highlighted 4 selects 1.
    for (WORD m : matches)
        if (m > highlighted) return MAKELRESULT(m, MNC_SELECT);
    return MAKELRESULT(matches[0], MNC_SELECT);
}

HMENU MenuItem::ParentMenu() const {
    return parent_ ? parent_->submenu_ : nullptr;
}

int MenuItem::VisiblePosition() const {
    int pos = 0;
    // A root item sits at 0; otherwise the result is the number of visible siblings before this
    // item.
    if (!parent_) return 0;
    for (const auto& sib : parent_->items_) {
        if (sib.get() == this) return pos;
        if (sib->p_.visible) ++pos;
    }
    return pos;
}

MenuItem& MenuItem::Add(MenuItemParams params) {
    auto item = std::make_unique<MenuItem>(std::move(params));
    item->parent_ = this;
    items_.push_back(std::move(item));
    // The first child creates the submenu; the rebuild then inserts every visible child into it.
    EnsureSubMenu();
    RebuildSubMenu();
    return *items_.back();
}

void MenuItem::EnsureSubMenu() {
    if (submenu_) return;
    submenu_ = ::CreatePopupMenu();
    // The parent's HMENU is rebuilt so that its entry for this item carries hSubMenu.
    if (parent_) parent_->RebuildSubMenu(); // our entry now opens the submenu
}

MenuItem* MenuItem::Find(UINT commandId) {
    if (id_ == commandId) return this;
    for (auto& item : items_)
        if (MenuItem* found = item->Find(commandId)) return found;
    return nullptr;
}

MenuItem* MenuItem::FindShortCut(ShortCut sc) {
    // An empty shortcut matches nothing, including items that have no shortcut.
    if (sc.empty()) return nullptr;
    if (p_.shortcut == sc) return this;
    for (auto& item : items_)
        if (MenuItem* found = item->FindShortCut(sc)) return found;
    return nullptr;
}

std::string MenuItem::MenuText() const {
    if (p_.shortcut.empty()) return p_.caption;
    return p_.caption + "\t" + ShortCutText(p_.shortcut);
}

namespace {
// Fills mii with an item's type, state, text (and id and submenu when `full`).
void Describe(const MenuItem& item, MENUITEMINFOW& mii, std::wstring& text, bool full) {
    mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    // A separator carries no string, but its state bits are still set.
    if (item.Caption() == "-") {
        mii.fType = MFT_SEPARATOR;
    } else {
        mii.fMask |= MIIM_STRING;
        mii.fType = MFT_STRING | (item.RadioItem() ? MFT_RADIOCHECK : 0);
        text = ToUtf16(item.MenuText());
        mii.dwTypeData = text.data();
        mii.cch = static_cast<UINT>(text.size());
    }
    mii.fState = (item.Checked() ? MFS_CHECKED : MFS_UNCHECKED) |
                 (item.Enabled() ? MFS_ENABLED : MFS_DISABLED) |
                 (item.IsDefault() ? MFS_DEFAULT : 0);
    // Id and submenu are set only on insertion; UpdateEntry leaves them as they were inserted.
    if (full) {
        mii.fMask |= MIIM_ID | MIIM_SUBMENU;
        mii.wID = item.CommandId();
        mii.hSubMenu = item.SubMenu();
    }
}
} // namespace

void MenuItem::RebuildSubMenu() {
    if (!submenu_) return;
    // RemoveMenu detaches the child submenus without destroying them; the submenu is then refilled
    // in item order.
    while (::GetMenuItemCount(submenu_) > 0)
        ::RemoveMenu(submenu_, 0, MF_BYPOSITION);
    UINT pos = 0;
    for (const auto& item : items_) {
        if (!item->p_.visible) continue;
        MENUITEMINFOW mii;
        std::wstring text;
        Describe(*item, mii, text, true);
        ::InsertMenuItemW(submenu_, pos++, TRUE, &mii);
    }
    RefreshMenuBar();
}

void MenuItem::UpdateEntry() {
    HMENU pm = ParentMenu();
    // A hidden item has no entry to patch, but the bar is still redrawn.
    if (pm && p_.visible) {
        MENUITEMINFOW mii;
        std::wstring text;
        Describe(*this, mii, text, false);
        ::SetMenuItemInfoW(pm, static_cast<UINT>(VisiblePosition()), TRUE, &mii);
    }
    RefreshMenuBar();
}

void MenuItem::RefreshMenuBar() {
    if (HWND w = BarWindow(); w && ::IsWindow(w)) ::DrawMenuBar(w);
}

void MenuItem::SetCaption(const std::string& caption) {
    // Switching between separator and text changes the entry's type, which is done by rebuilding
    // the parent, e.g. from "-" to "Open".
    bool typeChanges = (caption == "-") != (p_.caption == "-");
    p_.caption = caption;
    if (typeChanges && parent_)
        parent_->RebuildSubMenu();
    else
        UpdateEntry();
}

void MenuItem::SetChecked(bool checked) {
    // Checking a radio item unchecks every checked radio sibling with the same groupIndex;
    // unchecking touches only this item.
    if (checked && p_.radioItem && parent_) {
        for (auto& sib : parent_->items_) {
            if (sib.get() != this && sib->p_.radioItem && sib->p_.groupIndex == p_.groupIndex &&
                sib->p_.checked) {
                sib->p_.checked = false;
                sib->UpdateEntry();
            }
        }
    }
    p_.checked = checked;
    UpdateEntry();
}

void MenuItem::SetEnabled(bool enabled) {
    p_.enabled = enabled;
    UpdateEntry();
}

void MenuItem::SetVisible(bool visible) {
    if (visible == p_.visible) return;
    p_.visible = visible;
    if (parent_) parent_->RebuildSubMenu();
}

void MenuItem::SetDefault(bool isDefault) {
    // This keeps at most one default per menu: every sibling, this one included, is cleared first.
    if (parent_)
        for (auto& sib : parent_->items_)
            sib->default_ = false;
    default_ = isDefault;
    if (parent_) {
        parent_->RebuildSubMenu();
        if (parent_->submenu_)
            ::SetMenuDefaultItem(parent_->submenu_, isDefault ? id_ : static_cast<UINT>(-1), FALSE);
    }
}

void MenuItem::SetShortCut(ShortCut sc) {
    p_.shortcut = sc;
    UpdateEntry();
}

void MenuItem::Click() {
    // Auto-check always checks a radio item and toggles a plain one.
    if (p_.autoCheck) SetChecked(p_.radioItem ? true : !p_.checked);
    if (OnClick) OnClick(*this);
}

// --- Menu, MainMenu, PopupMenu ---

Menu::Menu(bool bar) {
    // The root keeps its HMENU in submenu_, so the item-tree code treats it as the parent of the
    // top-level items.
    submenu_ = bar ? ::CreateMenu() : ::CreatePopupMenu();
}

Menu::~Menu() {
    // The menu is detached only while the window still shows this very HMENU; ~MenuItem then
    // destroys it.
    if (window_ && ::IsWindow(window_) && ::GetMenu(window_) == submenu_)
        ::SetMenu(window_, nullptr);
}

bool MainMenu::DispatchShortCut(ShortCut sc) {
    MenuItem* item = FindShortCut(sc);
    if (!item) return false;
    // A disabled item still returns true, so its key is swallowed.
    if (item->Enabled()) item->Click();
    return true;
}

MenuItem* PopupMenu::Popup(HWND owner, POINT pt) {
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means
    // nothing was chosen.
    UINT cmd = static_cast<UINT>(
        ::TrackPopupMenu(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                         pt.x, pt.y, 0, owner, nullptr));
    ::PostMessageW(owner, WM_NULL, 0, 0);
    // Find searches only this menu's tree.
    MenuItem* item = cmd ? Find(cmd) : nullptr;
    if (item) item->Click();
    return item;
}

} // namespace winui
