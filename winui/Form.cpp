/*
 * Wraps a top-level Win32 window in a Form object. Create passes `this` through CreateWindowExW;
 * StaticWndProc stores it in GWLP_USERDATA at WM_NCCREATE and routes later messages to WndProc.
 * WndProc turns those messages into the virtual On… handlers, themed colors, menu clicks and DPI
 * relayout. ShowModal runs its own message loop with the thread's other windows disabled, until
 * EndModal or WM_CLOSE sets modalResult_. WindowProcHook subclasses an existing window, and
 * StaticHookProc finds each hook through a process-wide map keyed by window handle.
 */
#include "winui/Form.h"

#include "core/Error.h"
#include "winui/Application.h"
#include "winui/Clipboard.h"
#include "winui/Control.h"
#include "winui/Dpi.h"
#include "winui/Menu.h"
#include "winui/Theme.h"
#include "winui/Utf16.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace winui {

namespace {
// The class name is also what FromHandle checks before trusting GWLP_USERDATA, so only windows
// made by Form::Create are read as Forms.
const wchar_t kFormClass[] = L"WinuiForm";
// The hook of each hooked window, looked up at every message the window gets: kept here rather
// than in a window property, which costs a round trip to the window server under Wine.
std::unordered_map<HWND, WindowProcHook*>& Hooks() {
    // The map is never deleted, so a hook destroyed during static teardown still finds a live map
    // in Uninstall.
    static auto* hooks = new std::unordered_map<HWND, WindowProcHook*>; // outlives every hook
    return *hooks;
}

// The modal window is skipped while disabling. Only the windows recorded in `disabled` are enabled
// again afterwards; ones that were already disabled stay so.
struct ModalState {
    HWND self;
    std::vector<HWND> disabled;
};

// EnumChildWindows callback: it appends each window to the vector passed in lp, and returning TRUE
// lets the enumeration continue.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

// The class name is compared without regard to letter case. Names longer than 31 characters are
// cut short by GetClassNameW and so never match.
bool IsClass(HWND hwnd, const wchar_t* name) {
    wchar_t cls[32] = {};
    ::GetClassNameW(hwnd, cls, 32);
    return ::lstrcmpiW(cls, name) == 0;
}

// Every window inside `top`, its bounds in its parent scaled from one DPI to another and its font
// and pictures made at the new one. A combo box's own parts are the combo box's business.
void ScaleChildren(HWND top, int oldDpi, int newDpi) {
    // EnumChildWindows also reaches nested children, and each one is placed relative to its own
    // parent.
    std::vector<HWND> children;
    ::EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&children));
    auto scale = [&](LONG v) { return Rescale(static_cast<int>(v), oldDpi, newDpi); };
    for (HWND h : children) {
        HWND parent = ::GetParent(h);
        // The inner windows of a combo box (its edit and list) are skipped.
        if (IsClass(parent, L"ComboBox")) continue;
        RECT r{};
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        if (IsClass(h, L"ComboBox")) {
            // The height a combo box is given includes its dropped-down list.
            RECT dropped{};
            ::SendMessageW(h, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            // The height only ever grows here. For example, a combo box 24 px tall whose dropped
            // list spans 200 px is scaled as 200 px, so its list keeps its length.
            if (dropped.bottom - dropped.top > r.bottom - r.top)
                r.bottom = r.top + (dropped.bottom - dropped.top);
        }
        // The edges are scaled, not the sizes: controls side by side stay side by side.
        ::SetWindowPos(h, nullptr, scale(r.left), scale(r.top), scale(r.right) - scale(r.left),
                       scale(r.bottom) - scale(r.top), SWP_NOZORDER | SWP_NOACTIVATE);
        // Windows without a Control object are moved, but their font and pictures are left as they
        // were.
        if (Control* c = Control::FromHandle(h)) c->SetDpi(newDpi);
    }
}

// EnumThreadWindows callback: it disables each visible, enabled top-level window of the thread
// other than the modal one, and records it.
BOOL CALLBACK DisableOthers(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<ModalState*>(lp);
    if (hwnd != s->self && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd)) {
        ::EnableWindow(hwnd, FALSE);
        s->disabled.push_back(hwnd);
    }
    return TRUE;
}
} // namespace

// User data is cleared and hwnd_ nulled before DestroyWindow. StaticWndProc then sends the destroy
// messages to DefWindowProcW, and no handler runs on a Form being torn down.
Form::~Form() {
    if (hwnd_ && ::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        HWND h = hwnd_;
        hwnd_ = nullptr;
        ::DestroyWindow(h);
    }
}

// The flags are stored before creation because messages arrive during CreateWindowExW. WS_VISIBLE
// is stripped so the window stays hidden until Show.
void Form::Create(const FormParams& p) {
    RegisterWindowClass(kFormClass, StaticWndProc);
    keyPreview_ = p.keyPreview;
    dialogKeys_ = p.dialogKeys;
    HWND h = ::CreateWindowExW(p.exStyle, kFormClass, ToUtf16(p.caption).c_str(),
                               p.style & ~WS_VISIBLE, p.bounds.left, p.bounds.top, p.bounds.width,
                               p.bounds.height, p.owner, nullptr, App().InstanceHandle(), this);
    if (!h) throw core::Error("Cannot create window \"" + p.caption + "\"");
    // The same icon serves both the title bar and the Alt+Tab sizes.
    if (p.icon) {
        ::SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(p.icon));
        ::SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(p.icon));
    }
}

namespace {

BOOL CALLBACK TellControl(HWND child, LPARAM) {
    if (Control* c = Control::FromHandle(child)) c->OnThemeChanged();
    return TRUE;
}

} // namespace

// The window is themed first, then its controls, then the form's own handler. A redraw with frame
// and children follows, so every part repaints in the new colors.
void Form::ThemeChanged() {
    if (!hwnd_) return;
    ApplyThemeToWindow(hwnd_);
    ::EnumChildWindows(hwnd_, TellControl, 0);
    OnThemeChanged();
    ::RedrawWindow(hwnd_, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Any window that is not of the Form class gives nullptr, so a foreign window's user data is never
// cast to a Form.
Form* Form::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    wchar_t cls[32] = {};
    ::GetClassNameW(hwnd, cls, 32);
    if (::lstrcmpW(cls, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Form*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Form::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages sent before WM_NCCREATE find no Form in the user data and go to DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<Form*>(cs->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Form*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    Guard([&] { result = self->WndProc(msg, wp, lp); });
    // Unlinking here means a Form that outlives its window has hwnd_ null, and its destructor then
    // does nothing.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT Form::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Form::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    switch (msg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        if (App().MainForm() == this) App().Terminate();
        return 0;
    case WM_COMMAND:
        // A menu item sends lp 0 and notification code 0. An item id that MenuItem does not know
        // goes on to the steps below.
        if (lp == 0 && HIWORD(wp) == 0) { // a menu item
            if (MenuItem* item = MenuItem::FromCommandId(LOWORD(wp))) {
                item->Click();
                return 0;
            }
        }
        if (ReflectToControl(msg, wp, lp, result)) return result;
        if (OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp))) return 0;
        break;
    case WM_NOTIFY:
        if (ReflectToControl(msg, wp, lp, result)) return result;
        if (OnNotify(reinterpret_cast<NMHDR*>(lp), result)) return result;
        break;
    case WM_DRAWITEM:
        if (ReflectToControl(msg, wp, lp, result)) return result;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        // The theme's brush is used when the theme provides one, otherwise the default procedure's
        // brush; ReflectColor gets the last word either way.
        HBRUSH brush = ThemedControlColor(msg, reinterpret_cast<HDC>(wp));
        if (!brush) brush = reinterpret_cast<HBRUSH>(DefaultProc(msg, wp, lp));
        return reinterpret_cast<LRESULT>(ReflectColor(wp, lp, brush));
    }
    case WM_ERASEBKGND:
        // In the dark theme the client area is filled with the face brush, and 1 tells the system
        // the background is erased. In other themes DefWindowProcW erases it.
        if (CurrentTheme() == core::ThemeKind::Dark) {
            RECT rc;
            ::GetClientRect(hwnd_, &rc);
            ::FillRect(reinterpret_cast<HDC>(wp), &rc, ThemeBrush(ThemeRole::Face));
            return 1;
        }
        break;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // The app mode ("ImmersiveColorSet") or a contrast theme switched on or off.
        NoteSettingChange(msg, wp, lp);
        break;
    case WM_CONTEXTMENU:
        if (Control* c = Control::FromHandle(reinterpret_cast<HWND>(wp)); c && c->ContextMenu()) {
            // The coordinates are cast through short so positions on monitors left of or above the
            // primary one stay negative.
            POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            // An lp of -1 marks a menu asked for from the keyboard; the menu then opens 4 px
            // inside the control's corner, in screen coordinates.
            if (lp == -1) { // from the keyboard: the control's top-left corner
                pt = {4, 4};
                ::ClientToScreen(c->Handle(), &pt);
            }
            c->ContextMenu()->Popup(hwnd_, pt);
            return 0;
        }
        break;
    case WM_CLOSE:
        // A modal form is neither destroyed nor hidden here: setting modalResult_ ends the
        // ShowModal loop, and that loop hides the form.
        if (modal_) {
            modalResult_ = kModalCancel;
            return 0;
        }
        if (QueryClose()) {
            // By default the main form is destroyed, which ends the program through WM_DESTROY,
            // and other forms are hidden. OnClose may change the action; any value but Hide or
            // Destroy leaves the window open.
            CloseAction action =
                App().MainForm() == this ? CloseAction::Destroy : CloseAction::Hide;
            OnClose(action);
            if (action == CloseAction::Hide)
                Hide();
            else if (action == CloseAction::Destroy)
                ::DestroyWindow(hwnd_);
        }
        return 0;
    case WM_SIZE:
        OnSize(LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_SYSCOMMAND:
        if (OnSysCommand(wp)) return 0;
        break;
    case WM_MENUCHAR:
        if (LRESULT r =
                MenuItem::MenuChar(reinterpret_cast<HMENU>(lp), static_cast<wchar_t>(LOWORD(wp))))
            return r;
        break;
    case WM_TIMER:
        OnTimer(wp);
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale (or the scale changed): laid out again, then the
        // size the system suggests.
        ApplyDpi(LOWORD(wp));
        if (const auto* r = reinterpret_cast<const RECT*>(lp))
            ::SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_RENDERFORMAT:
    case WM_RENDERALLFORMATS:
    case WM_DESTROYCLIPBOARD:
        // A text this window put on the clipboard, written when asked for.
        if (HandleClipboardMessage(hwnd_, msg, wp)) return 0;
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) App().NoteActive(hwnd_);
        OnActivate(LOWORD(wp) != WA_INACTIVE);
        // WM_ACTIVATE still reaches DefaultProc, so the system moves the keyboard focus as usual.
        break;
    default:
        break;
    }
    return DefaultProc(msg, wp, lp);
}

void Form::Show() {
    // A window the system minimized (show desktop, say) comes back as it was before.
    if (::IsIconic(hwnd_))
        ::ShowWindow(hwnd_, SW_RESTORE);
    else
        ::ShowWindow(hwnd_, maximizeOnShow_ ? SW_SHOWMAXIMIZED : SW_SHOW);
    // The pending maximize is used once; a later Hide and Show restores normally unless
    // SetMaximized asks again.
    maximizeOnShow_ = false;
}

void Form::Hide() {
    ::ShowWindow(hwnd_, SW_HIDE);
}

bool Form::IsVisible() const {
    return hwnd_ && ::IsWindowVisible(hwnd_);
}

int Form::ShowModal() {
    // The loop below is not reentrant for one form, because modal_ and modalResult_ are single
    // fields.
    if (modal_) throw core::Error("The window is already shown modally");
    modal_ = true;
    modalResult_ = kModalNone;
    ModalState state{hwnd_, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableOthers, reinterpret_cast<LPARAM>(&state));
    Show();
    MSG msg;
    while (modalResult_ == kModalNone) {
        // A form that its own code hides or destroys ends the loop as a cancel.
        if (!::IsWindow(hwnd_) || !::IsWindowVisible(hwnd_)) {
            modalResult_ = kModalCancel;
            break;
        }
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW gives 0 on WM_QUIT, with the exit code in wParam, and -1 on error. The quit
        // is posted again so the outer loop ends too.
        if (r <= 0) { // WM_QUIT: leave it for the main loop
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult_ = kModalCancel;
            break;
        }
        if (!App().PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Only windows that still exist are enabled again, so ones destroyed during the modal loop are
    // skipped.
    for (HWND h : state.disabled)
        if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    if (::IsWindow(hwnd_)) Hide();
    modal_ = false;
    return modalResult_;
}

void Form::EndModal(int result) {
    // kModalNone would keep the loop running, so it is turned into a cancel.
    modalResult_ = result == kModalNone ? kModalCancel : result;
}

std::string Form::Caption() const {
    return WindowText(hwnd_);
}

void Form::SetCaption(const std::string& text) {
    ::SetWindowTextW(hwnd_, ToUtf16(text).c_str());
}

Rect Form::Bounds() const {
    RECT r{};
    // A maximized or minimized window reports its restored placement, so bounds saved from it
    // restore to the normal size.
    if (::IsZoomed(hwnd_) || ::IsIconic(hwnd_)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        ::GetWindowPlacement(hwnd_, &wp);
        r = wp.rcNormalPosition;
    } else {
        ::GetWindowRect(hwnd_, &r);
    }
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Form::SetBounds(const Rect& r) {
    // This changes the restored placement without leaving the maximized or minimized state.
    if (::IsZoomed(hwnd_) || ::IsIconic(hwnd_)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        ::GetWindowPlacement(hwnd_, &wp);
        wp.rcNormalPosition = {r.left, r.top, r.left + r.width, r.top + r.height};
        ::SetWindowPlacement(hwnd_, &wp);
    } else {
        ::MoveWindow(hwnd_, r.left, r.top, r.width, r.height, TRUE);
    }
}

void Form::KeepWithinReach() {
    const Rect b = Bounds();
    // Wide enough for the sums below, whatever the bounds.
    const int64_t left = b.left, top = b.top, width = b.width, height = b.height;
    // The right and bottom are clamped so that, for example, left INT_MAX−10 with width 100 does
    // not overflow LONG.
    RECT r{b.left, b.top, static_cast<LONG>(std::clamp<int64_t>(left + width, INT_MIN, INT_MAX)),
           static_cast<LONG>(std::clamp<int64_t>(top + height, INT_MIN, INT_MAX))};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return;
    const RECT& w = mi.rcWork;
    const int64_t across =
        std::min<int64_t>(left + width, w.right) - std::max<int64_t>(left, w.left);
    // The window counts as reachable when its top lies in the work area with room for a caption
    // below it, and at least 100 px of it (or its whole width, if narrower) lies over the work
    // area horizontally.
    const bool reachable = top >= w.top && top + ::GetSystemMetrics(SM_CYCAPTION) <= w.bottom &&
                           across >= std::min<int64_t>(width, 100);
    if (reachable) return;
    const int64_t fitWidth = std::min<int64_t>(width, w.right - w.left);
    const int64_t fitHeight = std::min<int64_t>(height, w.bottom - w.top);
    // Example: work area 0..1920 with left 1900 and width 800 gives across 20, which is under 100.
    // Then fitWidth is 800 and fitLeft = clamp(1900, 0, 1120) = 1120. A window wider than the work
    // area takes the work width at w.left.
    const int64_t fitLeft = std::clamp<int64_t>(left, w.left, w.right - fitWidth);
    const int64_t fitTop = std::clamp<int64_t>(top, w.top, w.bottom - fitHeight);
    SetBounds({static_cast<int>(fitLeft), static_cast<int>(fitTop), static_cast<int>(fitWidth),
               static_cast<int>(fitHeight)});
}

bool Form::IsMaximized() const {
    // While the form is hidden, a pending maximize counts as maximized.
    return ::IsZoomed(hwnd_) || (!IsVisible() && maximizeOnShow_);
}

void Form::SetMaximized(bool maximized) {
    if (IsVisible()) {
        if (maximized != bool(::IsZoomed(hwnd_)))
            ::ShowWindow(hwnd_, maximized ? SW_MAXIMIZE : SW_RESTORE);
    } else {
        maximizeOnShow_ = maximized;
    }
}

SIZE Form::ClientSize() const {
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    // The client rect's top-left is always 0,0, so right and bottom are the width and height.
    return {r.right, r.bottom};
}

void Form::Close() {
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool Form::QueryClose() {
    bool canClose = true;
    CloseQuery(canClose);
    return canClose;
}

int Form::Scale(int value) const {
    return winui::Scale(value, dpi_);
}

Rect Form::Scale(const Rect& r) const {
    return winui::Scale(r, dpi_);
}

void Form::ApplyDpi(int dpi) {
    // Non-positive or unchanged DPI values are ignored. dpi_ is set before the children are scaled
    // so that OnDpiChanged and Scale see the new value.
    if (dpi <= 0 || dpi == dpi_) return;
    const int old = dpi_;
    dpi_ = dpi;
    ScaleChildren(hwnd_, old, dpi);
    OnDpiChanged(old, dpi);
}

void Form::SetClientSize(int width, int height) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    // Only the size of the returned rect is used; SWP_NOMOVE keeps the window's position.
    RECT r = WindowRectForClient({0, 0, width, height}, style, ::GetMenu(hwnd_) != nullptr, exStyle,
                                 dpi_);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetMenu(MainMenu* menu) {
    menu_ = menu;
    ::SetMenu(hwnd_, menu ? menu->Handle() : nullptr);
    // DrawMenuBar is needed for the bar to repaint after the menu changes.
    if (menu) menu->SetWindow(hwnd_);
    ::DrawMenuBar(hwnd_);
}

// Order: OnShortCut, then the menu's shortcuts, then key preview. A preview handler consumes the
// key by setting it to 0; key is passed by reference so it may also change it for later handling.
bool Form::DispatchKey(UINT& key, unsigned mods) {
    bool handled = false;
    OnShortCut(key, handled);
    if (handled) return true;
    if (menu_ && menu_->DispatchShortCut({key, mods})) return true;
    if (keyPreview_) {
        OnKeyPreview(key, mods);
        if (key == 0) return true;
    }
    return false;
}

// --- WindowProcHook ---

WindowProcHook::~WindowProcHook() {
    Uninstall();
}

void WindowProcHook::Install(HWND hwnd) {
    if (hwnd_) throw core::Error("The window procedure hook is already installed");
    if (Hooks().count(hwnd)) throw core::Error("The window already has a procedure hook");
    // The map entry is made before the procedure is swapped, so the first message the new
    // procedure gets finds its hook.
    Hooks()[hwnd] = this;
    hwnd_ = hwnd;
    previous_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StaticHookProc)));
}

void WindowProcHook::Uninstall() {
    if (!hwnd_) return;
    // The previous procedure is put back only while this hook's procedure is still current. If
    // another subclass sits on top, restoring would cut it off.
    if (::IsWindow(hwnd_) &&
        ::GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&StaticHookProc))
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    // The map entry is removed only if it still names this hook.
    if (auto it = Hooks().find(hwnd_); it != Hooks().end() && it->second == this) Hooks().erase(it);
    hwnd_ = nullptr;
}

LRESULT WindowProcHook::CallPrevious(UINT msg, WPARAM wp, LPARAM lp) {
    return ::CallWindowProcW(previous_, hwnd_, msg, wp, lp);
}

LRESULT CALLBACK WindowProcHook::StaticHookProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Hooks().find(hwnd);
    WindowProcHook* self = it == Hooks().end() ? nullptr : it->second;
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    Guard([&] { result = self->HookProc(msg, wp, lp); });
    // The window is going away, so the entry is dropped and hwnd_ cleared; the later Uninstall
    // then has nothing to restore.
    if (msg == WM_NCDESTROY) {
        Hooks().erase(hwnd);
        self->hwnd_ = nullptr;
    }
    return result;
}

} // namespace winui
