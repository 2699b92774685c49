// Top-level windows: Form (window procedure routed to virtual handlers) and WindowProcHook.
#pragma once

#include "winui/Common.h"

#include <string>

namespace winui {

class MainMenu;

// How a form is created. Bounds use CW_USEDEFAULT for "let Windows choose".
struct FormParams {
    std::string caption;
    Rect bounds{static_cast<int>(CW_USEDEFAULT), static_cast<int>(CW_USEDEFAULT), 400, 300};
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    HWND owner = nullptr;    // owner window (dialogs)
    HICON icon = nullptr;    // big and small icon
    bool keyPreview = false; // OnKeyPreview sees keys before the focused control
    bool dialogKeys = false; // Tab and arrow navigation between controls (IsDialogMessage)
};

// What happens to a form when it closes.
enum class CloseAction { None, Hide, Destroy };

// Results of ShowModal.
enum ModalResult : int { kModalNone = 0, kModalOk = IDOK, kModalCancel = IDCANCEL };

// A top-level window. Create it with Create() once the derived object is complete; the static
// window procedure finds `this` in GWLP_USERDATA (stored at WM_NCCREATE) and calls WndProc, which
// routes messages to the virtual handlers below. Exceptions from handlers become the error box.
class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void Create(const FormParams& params);
    HWND Handle() const { return hwnd_; }
    // The Form whose window this is (top-level windows made by Form only), or nullptr.
    static Form* FromHandle(HWND hwnd);

    // Shows (maximized if SetMaximized(true) was called while hidden) and activates; a minimized
    // form is restored.
    void Show();
    void Hide();
    bool IsVisible() const;
    // Shows the form modally: other windows of the program are disabled until the form calls
    // EndModal or is closed (which gives kModalCancel). Returns the modal result.
    int ShowModal();
    void EndModal(int result);
    bool IsModal() const { return modal_; }

    std::string Caption() const;
    void SetCaption(const std::string& text);
    // Outer bounds in screen coordinates (the restored bounds while maximized).
    Rect Bounds() const;
    void SetBounds(const Rect& r);
    // A place a user cannot reach (the title bar off every monitor, or above the top of the work
    // area, as damaged stored bounds may give) becomes one on the nearest monitor, inside its
    // work area and no larger than it. Any other place is left as it is.
    void KeepWithinReach();
    bool IsMaximized() const;
    void SetMaximized(bool maximized);
    SIZE ClientSize() const;

    // Sends WM_CLOSE: CloseQuery, then OnClose decides (hide by default, destroy for the main
    // form).
    void Close();
    // Runs the close query alone (as "exit" commands do before ending the program).
    bool QueryClose();

    // The DPI the form and its controls are laid out at. A form is made at 96 DPI and then brought
    // to its window's DPI with ApplyDpi (the forms of the program do that as they are made).
    int Dpi() const { return dpi_; }
    // A 96-DPI length at the form's DPI.
    int Scale(int value) const;
    Rect Scale(const Rect& r) const;
    // Lays the form's controls out at dpi: every control's bounds scaled from the DPI they were
    // at, fonts and pictures made at dpi, then OnDpiChanged. The form's own size is left alone
    // (WM_DPICHANGED brings the system's suggestion; SetClientSize).
    void ApplyDpi(int dpi);
    // The outer size that gives a client area of this size (at the form's DPI); the top-left
    // corner stays.
    void SetClientSize(int width, int height);

    void SetMenu(MainMenu* menu);
    MainMenu* Menu() const { return menu_; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    bool DialogKeys() const { return dialogKeys_; }

    // A key press for this form or one of its controls, in the order the program handles keys:
    // 1. OnShortCut (the hook), 2. the main menu's shortcuts (a disabled item's key is swallowed),
    // 3. OnKeyPreview when key preview is on. Returns true when the key was consumed.
    bool DispatchKey(UINT& key, unsigned mods);

    // The theme in force changed (winui/Theme.h): the title bar and the controls' system parts
    // follow it, every control wrapper hears of it (Control::OnThemeChanged), then the form
    // (OnThemeChanged), and everything is painted again.
    void ThemeChanged();

protected:
    // The window procedure of this form. The default routes to the handlers below and calls
    // DefaultProc for everything they leave alone. Override to take messages first.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);

    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    // Command from a control or menu not handled by its wrapper. Return true if handled.
    virtual bool OnCommand(int id, int code, HWND control) {
        (void)id, (void)code, (void)control;
        return false;
    }
    // Notification not handled by the control's wrapper. Return true (and set result) if handled.
    virtual bool OnNotify(NMHDR* hdr, LRESULT& result) {
        (void)hdr, (void)result;
        return false;
    }
    virtual void CloseQuery(bool& canClose) { (void)canClose; }
    // Called after CloseQuery allowed the close; may change the action.
    virtual void OnClose(CloseAction& action) { (void)action; }
    virtual void OnSize(int clientWidth, int clientHeight) {
        (void)clientWidth, (void)clientHeight;
    }
    // WM_SYSCOMMAND; return true to stop the default handling.
    virtual bool OnSysCommand(WPARAM cmd) {
        (void)cmd;
        return false;
    }
    virtual void OnActivate(bool active) { (void)active; }
    // After ApplyDpi scaled the controls: what the form lays out itself (measured sizes, row
    // heights, ...) again at the new DPI.
    virtual void OnDpiChanged(int oldDpi, int newDpi) { (void)oldDpi, (void)newDpi; }
    // WM_TIMER of timers set with SetTimer on this window without a timer procedure.
    virtual void OnTimer(UINT_PTR id) { (void)id; }
    // The shortcut hook: sees every key first; set handled to stop it there.
    virtual void OnShortCut(UINT key, bool& handled) { (void)key, (void)handled; }
    // Key preview: sees keys the hook and menus left; set key to 0 to consume it.
    virtual void OnKeyPreview(UINT& key, unsigned mods) { (void)key, (void)mods; }
    // The theme changed: colours the form set on its controls are set again from the theme.
    virtual void OnThemeChanged() {}

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
    MainMenu* menu_ = nullptr;
    bool keyPreview_ = false;
    bool dialogKeys_ = false;
    bool modal_ = false;
    bool maximizeOnShow_ = false;
    int modalResult_ = kModalNone;
    int dpi_ = 96;
};

// Replaces a window's procedure (SetWindowLongPtrW GWLP_WNDPROC) with HookProc, keeping the
// previous procedure to pass messages on with CallWindowProcW. One hook per window. (The "W"
// forms keep typed characters whole: an "A" procedure anywhere in the chain would turn those
// outside the ANSI code page into "?".)
class WindowProcHook {
public:
    WindowProcHook() = default;
    virtual ~WindowProcHook(); // uninstalls
    WindowProcHook(const WindowProcHook&) = delete;
    WindowProcHook& operator=(const WindowProcHook&) = delete;

    void Install(HWND hwnd);
    // Puts the previous procedure back (only when this hook is still the window's procedure).
    void Uninstall();
    HWND Hooked() const { return hwnd_; }

protected:
    // The replacement procedure; the default passes everything on.
    virtual LRESULT HookProc(UINT msg, WPARAM wp, LPARAM lp) { return CallPrevious(msg, wp, lp); }
    LRESULT CallPrevious(UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK StaticHookProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
    WNDPROC previous_ = nullptr;
};

// A WindowProcHook whose procedure is a member function of its owner,
//   LRESULT Owner::Proc(MemberProcHook<Owner>& hook, UINT msg, WPARAM wp, LPARAM lp),
// which passes messages on with hook.Previous(msg, wp, lp).
template <class Owner> class MemberProcHook : public WindowProcHook {
public:
    using Proc = LRESULT (Owner::*)(MemberProcHook& hook, UINT msg, WPARAM wp, LPARAM lp);
    MemberProcHook(Owner& owner, Proc proc) : owner_(owner), proc_(proc) {}
    LRESULT Previous(UINT msg, WPARAM wp, LPARAM lp) { return CallPrevious(msg, wp, lp); }

protected:
    LRESULT HookProc(UINT msg, WPARAM wp, LPARAM lp) override {
        return (owner_.*proc_)(*this, msg, wp, lp);
    }

private:
    Owner& owner_;
    Proc proc_;
};

} // namespace winui
