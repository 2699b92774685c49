// Child controls as thin wrappers over an HWND: Control, Edit, Memo, ToolButton, Panel, Label.
#pragma once

#include "winui/Common.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winui {

class PopupMenu;

// Base of the control wrappers. The wrapper is found from its HWND (a window property), so the
// parent window hands WM_COMMAND and WM_NOTIFY back to it (ReflectToControl).
class Control {
public:
    Control() = default;
    virtual ~Control(); // destroys the window if it still exists
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return hwnd_; }
    static Control* FromHandle(HWND hwnd);

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetFocus();
    bool Focused() const;
    // Bounds in the parent's client coordinates.
    Rect Bounds() const;
    void SetBounds(const Rect& r);
    int Width() const { return Bounds().width; }
    int Height() const { return Bounds().height; }
    std::string Text() const;
    void SetText(const std::string& text);
    // The control keeps its own copy of the font.
    void SetFont(const FontSpec& spec);
    const FontSpec& GetFont() const { return font_.Spec(); }
    HFONT FontHandle() const { return font_.Handle(); }
    void Invalidate();
    void Update(); // paints now (UpdateWindow)
    // The menu a form opens on WM_CONTEXTMENU for this control (right click, menu key). Not owned.
    PopupMenu* ContextMenu() const { return contextMenu_; }
    void SetContextMenu(PopupMenu* menu) { contextMenu_ = menu; }

    // Handlers for the notifications reflected by the parent. Return true when handled.
    virtual bool OnReflectCommand(int code) {
        (void)code;
        return false;
    }
    virtual bool OnReflectNotify(NMHDR* hdr, LRESULT& result) {
        (void)hdr, (void)result;
        return false;
    }

protected:
    // Creates the window and attaches it to this wrapper.
    void CreateControl(const char* className, DWORD style, DWORD exStyle, HWND parent,
                       const Rect& r, const std::string& text = {});
    void Attach(HWND hwnd);

private:
    HWND hwnd_ = nullptr;
    Font font_;
    PopupMenu* contextMenu_ = nullptr;
};

// Loads the common controls (tree view, tooltips) once.
void EnsureCommonControls();

// For the window procedure of any parent: sends WM_COMMAND from a control and WM_NOTIFY to the
// control's wrapper. Returns true when the wrapper handled it (result set).
bool ReflectToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

struct EditParams {
    Rect bounds{0, 0, 100, 21};
    bool visible = true;
    bool border = true;
    bool selectAllOnFocus = true; // the whole text is selected whenever the edit gets the focus
};

// Single-line edit box.
class Edit : public Control {
public:
    void Create(HWND parent, const EditParams& params = {});
    void SelectAll();
    std::function<void()> OnExit;  // the edit lost the focus
    std::function<void()> OnEnter; // the edit got the focus
    std::function<void()> OnChange;
    bool OnReflectCommand(int code) override;

private:
    bool selectAllOnFocus_ = true;
};

struct MemoParams {
    Rect bounds{0, 0, 200, 100};
    bool visible = false;
    bool wordWrap = false;
};

// Multi-line edit box (lines separated by CR LF).
class Memo : public Control {
public:
    void Create(HWND parent, const MemoParams& params = {});
    void SelectAll();
    void CopyToClipboard(); // the selected text
};

struct ToolButtonParams {
    Rect bounds{0, 0, 30, 30};
    const char* bitmapResource = nullptr; // a BITMAP resource of the program, or
    HBITMAP bitmap = nullptr;             // a bitmap the button takes ownership of
    std::string hint;                     // tooltip text
    std::string caption;                  // shown when there is no bitmap
};

// A flat picture push button with a tooltip.
class ToolButton : public Control {
public:
    ~ToolButton() override;
    void Create(HWND parent, const ToolButtonParams& params);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    void Click(); // as if clicked
    std::function<void()> OnClick;
    bool OnReflectCommand(int code) override;

private:
    HBITMAP bitmap_ = nullptr;
    HWND tooltip_ = nullptr;
    std::string hint_;
};

// A plain push button (dialogs).
class Button : public Control {
public:
    void Create(HWND parent, const std::string& caption, const Rect& r, int id = 0,
                bool isDefault = false);
    std::function<void()> OnClick;
    bool OnReflectCommand(int code) override;
};

struct PanelParams {
    Rect bounds{0, 0, 100, 30};
    bool visible = true;
};

// A plain child window that holds controls (the toolbar); reflects their notifications.
// AddButton and AddSeparator place items left to right.
class Panel : public Control {
public:
    void Create(HWND parent, const PanelParams& params = {});
    ToolButton& AddButton(ToolButtonParams params); // params.bounds.left/top are ignored
    void AddSeparator(int width = 8);               // a thin vertical line
    const std::vector<std::unique_ptr<ToolButton>>& Buttons() const { return buttons_; }

private:
    static LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    std::vector<std::unique_ptr<ToolButton>> buttons_;
    std::vector<HWND> separators_;
    int nextLeft_ = 0;
};

// Static text.
class Label : public Control {
public:
    void Create(HWND parent, const std::string& text, const Rect& r);
};

} // namespace winui
