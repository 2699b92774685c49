// The controls of dialogs: owner-drawn list and combo boxes, check boxes, the hot key field and
// page switching.
#pragma once

#include "winui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winui {

// One row of an owner-drawn list or combo box to be painted.
struct DrawItemArgs {
    HDC dc = nullptr;
    RECT rect{};
    int index = -1;         // -1: the box is empty (only a focus rectangle may be drawn)
    bool selected = false;  // drawn as the selected row
    bool focused = false;   // the row has the keyboard focus
    bool comboEdit = false; // the closed combo box's field, not a row of its list
};

// The rows of a list or combo box, by message: shared by ListBox and ComboBox.
struct ListMessages {
    UINT reset, add, insert, remove, count, getText, getTextLen, getCurSel, setCurSel, findExact,
        getItemHeight;
};

// Rows of text in a list or combo box; one message per call.
class ItemList : public Control {
public:
    void Clear();
    void AddItem(const std::string& text);
    void SetItems(const std::vector<std::string>& items); // replaces every row
    void SetItem(int index, const std::string& text);     // keeps the selection
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const; // the selected row, -1 for none
    void SetItemIndex(int index);
    int FindExact(const std::string& text) const; // the row with exactly this text, -1 for none
    int ItemHeight() const;

    std::function<void(const DrawItemArgs&)> OnDrawItem;
    bool OnReflectDrawItem(const DRAWITEMSTRUCT& dis) override;

protected:
    explicit ItemList(const ListMessages& m) : m_(m) {}
    ListMessages m_;
};

struct ListBoxParams {
    Rect bounds{0, 0, 120, 200};
    int itemHeight = 0;    // > 0: rows of this fixed height, drawn by OnDrawItem
    bool border = true;    // a sunken edge
    bool hotTrack = false; // keeps HotIndex: the row under the pointer
};

class ListBox : public ItemList {
public:
    ListBox();
    void Create(HWND parent, const ListBoxParams& params);
    // The row under the pointer (hotTrack), -1 when the pointer is elsewhere.
    int HotIndex() const { return hot_; }
    std::function<void()> OnClick; // the user chose another row (mouse or keys)
    bool OnReflectCommand(int code) override;
    void SetDpi(int dpi) override; // rows of a fixed height scale with it
    // The list's name for assistive technology (its rows are named by their texts); empty: the
    // system's (the label before it).
    void SetAccessibleName(const std::string& name) { accessibleName_ = name; }

private:
    class RowsSource;
    std::string accessibleName_;
    static LRESULT CALLBACK HotTrackProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR data);
    void SetHot(int row);
    int hot_ = -1;
};

enum class ComboStyle {
    DropDown,     // an edit field with a list: text can be typed
    DropDownList, // a fixed list: only its rows can be chosen
};

struct ComboBoxParams {
    Rect bounds{0, 0, 150, 200}; // the height includes the dropped-down list
    ComboStyle style = ComboStyle::DropDownList;
    bool ownerDraw = false; // rows of a fixed height (SetItemHeight), drawn by OnDrawItem
};

class ComboBox : public ItemList {
public:
    ComboBox();
    void Create(HWND parent, const ComboBoxParams& params);
    // The height of the rows and of the closed box's field.
    void SetItemHeight(int height);
    std::function<void()> OnChange; // the user chose a row or typed into the field
    bool OnReflectCommand(int code) override;
    void SetDpi(int dpi) override; // rows of a fixed height scale with it
};

// A push button with a picture left of its caption (a bitmap button): the picture and the text
// are centred together, `gap` pixels apart. Drawn by the program, in the theme's look when one
// is active.
class BitButton : public Button {
public:
    ~BitButton() override;
    // bitmapResource: a BITMAP resource of the program; magenta pixels are transparent.
    void Create(HWND parent, const std::string& caption, const Rect& r,
                const wchar_t* bitmapResource, int gap);
    int IdealWidth() const override;
    // The picture's size in pixels, as drawn for the button's DPI.
    SIZE PictureSize() const { return picture_; }
    bool OnReflectDrawItem(const DRAWITEMSTRUCT& dis) override;
    void SetDpi(int dpi) override;
    void OnThemeChanged() override; // the picture drawn for the theme

private:
    void LoadPicture();
    const wchar_t* resource_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    SIZE picture_{0, 0};
    int gap96_ = 0; // at 96 DPI
    int gap_ = 0;   // at the button's DPI
};

// A check box with its caption.
class CheckBox : public Control {
public:
    void Create(HWND parent, const std::string& caption, const Rect& r);
    bool Checked() const;
    void SetChecked(bool checked); // does not run OnClick
    void Click();                  // as if clicked: toggles, then OnClick
    std::function<void()> OnClick;
    bool OnReflectCommand(int code) override;
};

// A hot key field: a key with modifiers. It refuses a key without modifier and a key with Shift
// alone and makes either Alt plus that key.
class HotKey : public Control {
public:
    void Create(HWND parent, const Rect& r);
    // The key and its modifiers (kShift, kCtrl, kAlt); key 0 when the field is empty. The
    // extended-key marker of the field is dropped.
    ShortCut Value() const;
    void SetValue(ShortCut value); // key 0: an empty field
    std::function<void()> OnChange;
    bool OnReflectCommand(int code) override;
};

// A key with its modifiers as the hot key field writes it: "Ctrl + /", "Ctrl + Shift + Alt + F9",
// each name as the keyboard layout gives it.
std::string HotKeyText(ShortCut key);

// Pages that fill the control, one shown at a time; nothing but the program chooses the page.
class PageControl : public Panel {
public:
    void Create(HWND parent, const PanelParams& params);
    // A new page (hidden) with the page control's colour.
    Panel& AddPage();
    int PageCount() const { return static_cast<int>(pages_.size()); }
    Panel& Page(int index) { return *pages_.at(static_cast<size_t>(index)); }
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int index); // an index that is no page shows none

private:
    PanelParams params_;
    std::vector<std::unique_ptr<Panel>> pages_;
    int active_ = -1;
};

} // namespace winui
