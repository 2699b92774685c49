// Child controls as thin wrappers over an HWND: Control, Edit, Memo, ToolButton, Button, Panel,
// Label. The dialog controls (list and combo boxes, check boxes, ...) are in DialogControls.h.
#pragma once

#include "winui/Common.h"
#include "winui/Theme.h"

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
    // The control keeps its own copy of the font, made at the control's DPI.
    void SetFont(const FontSpec& spec);
    const FontSpec& GetFont() const { return font_.Spec(); }
    // The control's own font; nullptr while it shows the GUI font.
    HFONT FontHandle() const { return font_.Handle(); }
    // The font the control shows: its own, else the GUI font at its DPI.
    HFONT ShownFont() const;
    // The DPI the control is laid out at: its window's when it was made, then as SetDpi says.
    int Dpi() const { return dpi_; }
    // Makes the control's font again at dpi. Sizes are the window's business (Form::ApplyDpi).
    virtual void SetDpi(int dpi);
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
    // WM_DRAWITEM of an owner-drawn control. Return true when drawn.
    virtual bool OnReflectDrawItem(const DRAWITEMSTRUCT& dis) {
        (void)dis;
        return false;
    }
    // WM_CTLCOLOR*: the parent has set up dc and offers the brush it paints its own background
    // with; the control may change the colours and return a brush of its own.
    virtual HBRUSH OnReflectColor(HDC dc, HBRUSH parentBrush) {
        (void)dc;
        return parentBrush;
    }
    // The theme in force changed (winui/Theme.h); the window is painted again after.
    virtual void OnThemeChanged() {}

protected:
    // Creates the window and attaches it to this wrapper.
    void CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                       const Rect& r, const std::string& text = {});
    void Attach(HWND hwnd);

private:
    HWND hwnd_ = nullptr;
    Font font_;
    int dpi_ = 96;
    PopupMenu* contextMenu_ = nullptr;
};

// Loads the common controls (tree view, tooltips) once.
void EnsureCommonControls();

// For the window procedure of any parent: sends WM_COMMAND from a control, WM_NOTIFY and
// WM_DRAWITEM to the control's wrapper. Returns true when the wrapper handled it (result set).
bool ReflectToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// True for the WM_CTLCOLOR* messages a parent receives from its controls.
bool IsCtlColorMessage(UINT msg);
// For a parent's WM_CTLCOLOR*: the brush the control's wrapper chooses, given the parent's.
HBRUSH ReflectColor(WPARAM wp, LPARAM lp, HBRUSH parentBrush);

struct EditParams {
    Rect bounds{0, 0, 100, 21};
    bool visible = true;
    bool border = true;
    bool selectAllOnFocus = true; // the whole text is selected whenever the edit gets the focus
    bool readOnly = false;
    bool tabStop = true;
};

// Single-line edit box.
class Edit : public Control {
public:
    ~Edit() override;
    void Create(HWND parent, const EditParams& params = {});
    void SelectAll();
    // The background colour; CLR_INVALID (the default) is the system's.
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);
    std::function<void()> OnExit;  // the edit lost the focus
    std::function<void()> OnEnter; // the edit got the focus
    std::function<void()> OnChange;
    bool OnReflectCommand(int code) override;
    HBRUSH OnReflectColor(HDC dc, HBRUSH parentBrush) override;

private:
    bool selectAllOnFocus_ = true;
    COLORREF color_ = CLR_INVALID;
    HBRUSH brush_ = nullptr;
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
    const wchar_t* bitmapResource = nullptr; // a BITMAP resource of the program, or
    HBITMAP bitmap = nullptr;                // a bitmap the button takes ownership of
    std::string hint;                        // tooltip text
    std::string caption;                     // shown when there is no bitmap
};

// A flat picture push button with a tooltip.
class ToolButton : public Control {
public:
    ~ToolButton() override;
    void Create(HWND parent, const ToolButtonParams& params);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    void Click(); // as if clicked
    // The picture's size in pixels (0 x 0 without one).
    SIZE PictureSize() const;
    std::function<void()> OnClick;
    bool OnReflectCommand(int code) override;
    void SetDpi(int dpi) override;  // the picture drawn for the new DPI
    void OnThemeChanged() override; // the picture drawn for the theme

private:
    void SetBitmap(HBITMAP bitmap);
    const wchar_t* resource_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HWND tooltip_ = nullptr;
    std::string hint_;
};

// A plain push button (dialogs).
class Button : public Control {
public:
    void Create(HWND parent, const std::string& caption, const Rect& r, int id = 0,
                bool isDefault = false);
    void Click(); // as if clicked
    // The width the caption needs in the button's font, with the usual margins.
    virtual int IdealWidth() const;
    std::function<void()> OnClick;
    bool OnReflectCommand(int code) override;
};

struct PanelParams {
    Rect bounds{0, 0, 100, 30};
    bool visible = true;
    ThemeRole background = ThemeRole::Face; // from the theme in force
    bool lowered = false;                   // a sunken edge
    bool controlParent = false;             // Tab and the arrow keys go into its controls (dialogs)
};

// A plain child window that holds controls (the toolbar, a dialog page); reflects their
// notifications and paints its background, under its static controls too.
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
    ThemeRole background_ = ThemeRole::Face;
};

// Static text. Its parent colours it (WM_CTLCOLORSTATIC) with TextColor when one is set.
class Label : public Control {
public:
    // align: SS_LEFT, SS_CENTER, SS_RIGHT or SS_LEFTNOWORDWRAP.
    void Create(HWND parent, const std::string& text, const Rect& r, DWORD align = SS_LEFT);
    // The text colour; CLR_INVALID (the default) is the system's.
    void SetTextColor(COLORREF color);
    COLORREF TextColor() const { return textColor_; }
    // Makes the label exactly as large as its text in its font (from its top-left corner). Given
    // a width, the lines break between words to stay within it, and the label is that wide.
    void FitToText(int maxWidth = 0);
    HBRUSH OnReflectColor(HDC dc, HBRUSH parentBrush) override;

protected:
    DWORD extraStyle_ = 0;

private:
    COLORREF textColor_ = CLR_INVALID;
};

// A label that opens something: a hand cursor over it, a click or (once Tab has given it the
// focus, shown by a focus rectangle around its text) Enter or Space runs OnClick.
class LinkLabel : public Label {
public:
    LinkLabel();
    ~LinkLabel() override;
    void Create(HWND parent, const std::string& text, const Rect& r, DWORD align = SS_LEFT);
    void Click() const; // as if clicked
    std::function<void()> OnClick;
    bool OnReflectCommand(int code) override;

private:
    struct Hook;
    std::unique_ptr<Hook> hook_;
};

// A picture from the program's BITMAP resources (drawn for the window's DPI), shown at its own
// size.
class Image : public Control {
public:
    ~Image() override;
    void Create(HWND parent, const wchar_t* bitmapResource, POINT topLeft);
    SIZE PictureSize() const;
    void SetDpi(int dpi) override;
    // What the picture shows, as assistive technology names it (a graphic).
    void SetAccessibleName(const std::string& name);
    void OnThemeChanged() override;

private:
    void Load();
    const wchar_t* resource_ = nullptr;
    HBITMAP bitmap_ = nullptr;
};

} // namespace winui
