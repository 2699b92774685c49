// Menus: MenuItem (caption, tag, check, radio group, default, shortcut, OnClick), MainMenu,
// PopupMenu.
#pragma once

#include "winui/Common.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winui {

class MenuItem;

// The settings a menu item is made with.
struct MenuItemParams {
    std::string caption; // with & accelerators; "-" is a separator line
    std::function<void(MenuItem&)> onClick;
    int tag = 0;
    ShortCut shortcut{};
    bool radioItem = false; // a radio item: checking it unchecks the items of its group
    int groupIndex = 0;     // radio group among the siblings
    bool autoCheck = false; // a click toggles the check mark before OnClick
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

// One menu item; it may hold sub-items (a submenu). Items get a command id of their own, unique in
// the program. A hidden item is taken out of its HMENU but keeps its shortcut.
class MenuItem {
public:
    explicit MenuItem(MenuItemParams params = {});
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    MenuItem& Add(MenuItemParams params);
    MenuItem* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
    MenuItem* Find(UINT commandId); // this or a descendant
    // The enabled-or-not item (this or a descendant) with this shortcut, or nullptr.
    MenuItem* FindShortCut(ShortCut sc);

    UINT CommandId() const { return id_; }
    HMENU SubMenu() const { return submenu_; } // nullptr while the item has no sub-items
    HMENU ParentMenu() const;                  // the HMENU the item sits in, if any

    const std::string& Caption() const { return p_.caption; }
    void SetCaption(const std::string& caption);
    int Tag() const { return p_.tag; }
    void SetTag(int tag) { p_.tag = tag; }
    bool Checked() const { return p_.checked; }
    void SetChecked(bool checked); // a radio item unchecks the others of its group
    bool RadioItem() const { return p_.radioItem; }
    int GroupIndex() const { return p_.groupIndex; }
    bool Enabled() const { return p_.enabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return p_.visible; }
    void SetVisible(bool visible);
    bool IsDefault() const { return default_; }
    void SetDefault(bool isDefault); // bold; at most one default item per menu
    ShortCut GetShortCut() const { return p_.shortcut; }
    void SetShortCut(ShortCut sc);
    bool AutoCheck() const { return p_.autoCheck; }
    // The text in the HMENU: caption, then a tab and the shortcut text when there is a shortcut.
    std::string MenuText() const;

    // As if chosen: auto-check, then OnClick (guarded).
    void Click();
    std::function<void(MenuItem&)> OnClick;

    // The program-wide item with this command id, or nullptr.
    static MenuItem* FromCommandId(UINT id);
    // The answer to WM_MENUCHAR for a key pressed in one of our menus that matched no "&"
    // letter: the items without one answer to their first letter, a single one is chosen, several
    // are stepped through. 0 (MNC_IGNORE) when nothing matches or the menu is not ours.
    static LRESULT MenuChar(HMENU menu, wchar_t key);

protected:
    void RebuildSubMenu(); // puts the visible sub-items into the submenu, in order
    void EnsureSubMenu();
    // The window whose menu bar shows this item (redrawn after changes), or nullptr.
    virtual HWND BarWindow() const { return parent_ ? parent_->BarWindow() : nullptr; }
    HMENU submenu_ = nullptr;
    MenuItem* parent_ = nullptr;

private:
    void UpdateEntry(); // caption, type and state of this item in its parent HMENU
    void RefreshMenuBar();
    int VisiblePosition() const; // position in the parent's HMENU
    MenuItemParams p_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    UINT id_ = 0;
    bool default_ = false;
};

// A menu root: holds the top-level items. The items of a MainMenu are the menu bar's entries.
class Menu : public MenuItem {
public:
    HMENU Handle() const { return submenu_; }
    // The form whose window shows this menu (MainMenu) — for redrawing the menu bar.
    HWND Window() const { return window_; }
    void SetWindow(HWND hwnd) { window_ = hwnd; }
    ~Menu() override;

protected:
    explicit Menu(bool bar);
    HWND BarWindow() const override { return window_; }

private:
    HWND window_ = nullptr;
};

class MainMenu : public Menu {
public:
    MainMenu() : Menu(true) {}
    // Runs the OnClick of the enabled item with this shortcut. Returns true when an item has the
    // shortcut at all: a disabled item's key does nothing and goes nowhere else.
    bool DispatchShortCut(ShortCut sc);
};

class PopupMenu : public Menu {
public:
    PopupMenu() : Menu(false) {}
    // Opens the menu at a screen point, owned by `owner`; runs the chosen item's OnClick after the
    // menu closed. Returns the chosen item or nullptr.
    MenuItem* Popup(HWND owner, POINT screenPoint);
};

} // namespace winui
